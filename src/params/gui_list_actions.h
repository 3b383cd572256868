// The parameter page's commands: Reset, DownLoad, UpLoad, Save and Open File for a chosen file,
// and what a new connection changes on the page.
#pragma once

#include <QString>

#include <cstddef>

class QCheckBox;
class QLineEdit;
struct Session;

// The commands work on the session the page was built with.

// Reset: collapse every group and forget every value; asks first while some value has not been
// saved since it was read, loaded or typed.
void Gui_list_reset(Session& session);
// The question before such a Reset; true for "Reset".
bool ask_before_reset(size_t unsaved);
// DownLoad and UpLoad with a modal progress dialog; the window keeps running meanwhile.
// DownLoad asks first while typed values would be lost; UpLoad asks before it writes anything.
void Gui_list_download(Session& session);
void Gui_list_upload(Session& session, QCheckBox* eeprom);
// A new connection (the port dialog applied): every model forgets what earlier drives held
// (values stay), and the side panel forgets the last transfer's summary.
void Gui_list_new_connection(Session& session);
// Save and Open File for a file already chosen; false when nothing was saved or loaded. Save asks
// first after a DownLoad of this connection while rows hold values not read from the drive, after
// a DownLoad that was stopped or cancelled while rows hold no value, and before it replaces a file
// that holds more values; the file it replaces is kept as NAME.bak. Open File asks first about a
// file of another model and about typed values it would replace.
bool Gui_list_save_file(Session& session, const QString& path);
bool Gui_list_open_file(Session& session, const QString& path, QLineEdit* pathBox);
