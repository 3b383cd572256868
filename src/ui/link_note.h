// The control page's note beside the COM lamp: what the link is doing while the drive does not
// answer ("reconnecting to tcp://…", or what was tried and what to check).
#pragma once

class QLabel;
class QString;
class QWidget;

// Creates the note ("linkNote") on the control page, beside the COM lamp: empty and hidden.
QLabel* build_link_note(QWidget* page);
// Shows the text in the note ("" hides it); does nothing without a note.
void show_link_note(QLabel* note, const QString& text);
