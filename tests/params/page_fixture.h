// The parameter page and the value editor built once on an offscreen window, for widget tests.
#pragma once

#include <QPoint>
#include <QString>

class QWidget;

// Builds (once) a main window with the page panel, the page and the editor, and shows it.
QWidget* parameter_page_window();
// Activates the fixture catalogue and rebuilds the list (all groups closed, editor hidden).
void reset_page_to_fixture();
// Double-click on the list viewport at x on visible row k (or at a y of its own).
void double_click_row(int k, int x);
void double_click_at(QPoint pos);
// The display text of the list's cell at (row, column) of the visible rows.
QString list_cell(int row, int column);
