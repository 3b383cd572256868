// The control page's note beside the COM lamp: what the link is doing while the drive does not
// answer ("reconnecting to tcp://…", or what was tried and what to check).
#pragma once

class QLabel;
class QString;
class QWidget;

extern QLabel* lbl_LinkNote;  // "linkNote"; empty and hidden while the drive answers

// Creates the note on the control page, beside the COM lamp.
void build_link_note(QWidget* page);
// Shows the text ("" hides the note); does nothing before the page is built.
void show_link_note(const QString& text);
