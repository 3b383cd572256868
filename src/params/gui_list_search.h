// The parameter page's search box: typing filters the list to the matching parameter rows under
// their group headers; Escape or an empty box brings back the grouped list as it was.
#pragma once

#include <QString>

#include <functional>

class QLineEdit;
class QWidget;

// Makes the search box on the side panel at the given bounds; after each change of the filter it
// calls show_filtered, which shows the list's new rows.
QLineEdit* new_search_box(QWidget* side, int x, int y, int width, std::function<void()> show_filtered);

// Filters the list to the rows matching text (an empty or blank text ends the search); false
// when the filter stays as it was (an empty text while no search is active, or no list yet).
bool Gui_list_search(const QString& text);
// Ends the search without touching the box (a rebuild of the list does this).
void Gui_list_search_clear();
