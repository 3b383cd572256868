// The parameter list view: a virtual model over the visible rows of tempData, its mouse handlers,
// and the side panel's tools that the page's commands report to.
#pragma once

#include <QString>
#include <Qt>

#include <cstdint>
#include <functional>

struct TTempItem;
struct ZOLT_code;
class QCheckBox;
class QLabel;
class QLineEdit;
class QObject;
class QPushButton;
class QTableView;
class QWidget;

// The parameter list view.
extern QTableView* lv1;

// What the list asks of the value editor: to open on a row (a double-click on its value) and to
// let go of its row before the rows are rebuilt. The window set-up installs it; until then a
// double-click on a value opens nothing.
struct ListRowEditor {
    std::function<void(ZOLT_code& row, TTempItem& item)> open;
    std::function<void()> release;
};
void set_list_row_editor(ListRowEditor editor);

// Builds lv1 filling the list panel.
void build_list_view(QWidget* listPanel);
// Rebuilds tempData from the active catalogue and resets the list view.
void Gui_list_update();
// Repaints the list after values or expanded groups changed (item count follows the visible rows).
void Gui_list_redraw();
// Repaints the list and shows it from its top, after the search filter changed: the old position
// means nothing in the new rows.
void Gui_list_show_from_top();

// Mouse state of the list: x of the last press (viewport coordinates), catalogue index of the
// row it hit (-1: none) and that row's visible index.
extern int32_t OnListView1_x;
extern int OnListView1tempData_Index;
extern int32_t OnListView1idx;

// Mouse press and double-click of the list view (the double-click follows its press).
void OnListView1MouseDown(QTableView* lv, QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                          int32_t x, int32_t y);
void OnListView1DblClick(QTableView* lv);

// The side panel's own tools, which only this page uses: the search box, the transfer options
// ("Fast" block reads, "Changed only" UpLoad), the Compare button and the summary line of the
// last transfer. Gui_list fills them while it builds the side panel; each is null until then.
struct ListPageTools {
    QLineEdit* edit_Search = nullptr;
    QCheckBox* chk_Fast = nullptr;
    QCheckBox* chk_ChangedOnly = nullptr;
    QPushButton* btn_Compare = nullptr;
    QLabel* lbl_TransferSummary = nullptr;
};
ListPageTools& list_page_tools();

// Shows a transfer's summary (or what Save did) under the side panel's controls.
void show_transfer_summary(const QString& text, const QString& tooltip = QString());
