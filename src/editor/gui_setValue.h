// The value editor dialog: edits one parameter row of the active catalogue.
#pragma once

#include <array>
#include <functional>

struct ZOLT_code;
struct TTempItem;
class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;

// Builds the (hidden) dialog; once, on first use (calls after the first change nothing).
void Gui_setValue();
// Arranges the dialog for the row and its list item and shows it (building it the first time);
// returns at once.
void SetValue(ZOLT_code& row, TTempItem& item);
// `changed` is told each time OK or clean up has stored a new value in the row and its list
// item (the list redraws the row then).
void SetValue_on_row_changed(std::function<void()> changed);
// Hides the dialog and drops its binding to a row; the list calls it before replacing tempData.
void SetValue_release();

// One option field slot: the caption above and the pick-only list.
struct setValue_display {
    QComboBox* set = nullptr;
    QLabel* test = nullptr;
};

extern QDialog* ValueSetForm;
extern QLabel* err_text;
// Beside the status word: the range a value out of range was tested against ("allowed 50.00 … 320.00").
extern QLabel* err_range;
extern QPushButton* btn_OK;
extern QPushButton* btn_Cancel;
extern QPushButton* btn_clean_up;
extern QLineEdit* edit_text;
extern std::array<setValue_display, 16> setValue_display_s;
