// The parameter page's search box: typing filters the list to the matching parameter rows under
// their group headers; Escape or an empty box brings back the grouped list as it was.
#pragma once

#include <QString>

class QLineEdit;
class QWidget;

// The search box on the side panel.
extern QLineEdit* edit_Search;

// Makes the search box on the side panel at the given bounds.
QLineEdit* new_search_box(QWidget* side, int x, int y, int width);

// Filters the list to the rows matching text (an empty or blank text ends the search).
void Gui_list_search(const QString& text);
// Ends the search without touching the box (a rebuild of the list does this).
void Gui_list_search_clear();
