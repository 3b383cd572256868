// The parameter list page: grouped virtual list, side panel, transfers and files.
#pragma once

#include <QString>
#include <Qt>

#include <cstddef>
#include <cstdint>

class QCheckBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QObject;
class QPushButton;
class QTableView;
class QWidget;

// Builds the page on the page panel p, with the file dialogs owned by mainForm; ends with a rebuild.
void Gui_list(QWidget* mainForm, QWidget* p);
// Rebuilds tempData from the active catalogue and resets the list view.
void Gui_list_update();
// Repaints the list after values or expanded groups changed (item count follows the visible rows).
void Gui_list_redraw();

// The link lamp of the side panel (shown while the drive answers).
extern QLabel* img_Connect;
// The parameter list view and the "EEPROM" check box.
extern QTableView* lv1;
extern QCheckBox* chk;
// The side panel's own tools, which only this page uses: the search box, the transfer options
// ("Fast" block reads, "Changed only" UpLoad), the Compare button and the summary line of the
// last transfer. Each is null until Gui_list has built the page.
struct ListPageTools {
    QLineEdit* edit_Search = nullptr;
    QCheckBox* chk_Fast = nullptr;
    QCheckBox* chk_ChangedOnly = nullptr;
    QPushButton* btn_Compare = nullptr;
    QLabel* lbl_TransferSummary = nullptr;
};
const ListPageTools& list_page_tools();
// The side panel's file path box and the two file dialogs (none until first used).
extern QLineEdit* edit_FilePath;
extern QFileDialog* dlSave;
extern QFileDialog* dlgOpen;
// The save and open dialogs, built on first use with their titles, filters and folders.
QFileDialog* save_dialog();
QFileDialog* open_dialog();
// The file Save writes for the chosen name: ".txt" added when the text-file filter is chosen
// and the name has no extension.
QString save_path_for(const QString& chosen, bool text_filter);

// Mouse state of the list: x of the last press (viewport coordinates), catalogue index of the
// row it hit (-1: none) and that row's visible index.
extern int32_t OnListView1_x;
extern int OnListView1tempData_Index;
extern int32_t OnListView1idx;

// Mouse press and double-click of the list view (the double-click follows its press).
void OnListView1MouseDown(QTableView* lv, QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                          int32_t x, int32_t y);
void OnListView1DblClick(QTableView* lv);

// Reset: collapse every group and forget every value; asks first while some value has not been
// saved since it was read, loaded or typed.
void Gui_list_reset();
// The question before such a Reset; true for "Reset".
bool ask_before_reset(size_t unsaved);
// DownLoad and UpLoad with a modal progress dialog; the window keeps running meanwhile.
// DownLoad asks first while typed values would be lost; UpLoad asks before it writes anything.
void Gui_list_download();
void Gui_list_upload(QCheckBox* eeprom);
// Shows a transfer's summary (or what Save did) under the side panel's controls.
void show_transfer_summary(const QString& text, const QString& tooltip = QString());
// A new connection (the port dialog applied): every model forgets what earlier drives held
// (values stay), and the side panel forgets the last transfer's summary.
void Gui_list_new_connection();
// Save and Open File: ask for the file, then save or load it.
void Gui_list_save(QFileDialog* dialog);
void Gui_list_open(QFileDialog* dialog, QLineEdit* pathBox);
// The same without the dialogs, for a file already chosen; false when nothing was saved or
// loaded. Save asks first after a DownLoad of this connection while rows hold values not read
// from the drive, after a DownLoad that was stopped or cancelled while rows hold no value, and
// before it replaces a file that holds more values; the file it replaces is kept as NAME.bak.
// Open File asks first about a file of another model and about typed values it would replace.
bool Gui_list_save_file(const QString& path);
bool Gui_list_open_file(const QString& path, QLineEdit* pathBox);
