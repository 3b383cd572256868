// The parameter list page: grouped virtual list, side panel, transfers and files.
#pragma once

#include "params/gui_list_actions.h"
#include "params/gui_list_view.h"

#include <QString>

class QCheckBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QWidget;
struct Session;

// Builds the page on the page panel p, with the file dialogs owned by mainForm, for the session
// its commands work on; ends with a rebuild.
void Gui_list(Session& session, QWidget* mainForm, QWidget* p);

// The link lamp of the side panel (shown while the drive answers).
extern QLabel* img_Connect;
// The "EEPROM" check box.
extern QCheckBox* chk;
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

// Save and Open File: ask for the file, then save or load it.
void Gui_list_save(Session& session, QFileDialog* dialog);
void Gui_list_open(Session& session, QFileDialog* dialog, QLineEdit* pathBox);
