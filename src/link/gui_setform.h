// The port settings dialog: serial port (or a typed Modbus TCP entry), line settings, slave
// address and drive model.
// Its OK action hands the choice, as one value, to the step that puts it into effect; that
// step is the only way the settings, the active catalogue and the connection change.
#pragma once

#include "link/serial_settings.h"

#include <QDialog>

#include <functional>
#include <string>

class QComboBox;
class QPushButton;

extern QDialog* PortSetForm;
extern QPushButton* btn_setform_OK;

// The dialog's selectors, in the order of its rows.
struct PortSetSelectors {
    QComboBox* port = nullptr;
    QComboBox* baud = nullptr;
    QComboBox* data_bits = nullptr;
    QComboBox* parity = nullptr;
    QComboBox* stop_bits = nullptr;
    QComboBox* flow_control = nullptr;
    QComboBox* slave = nullptr;
    QComboBox* model = nullptr;
};
extern PortSetSelectors setform_selectors;

// Builds the dialog (once, at start-up), shows it and keeps it on top. Its port selector stays
// empty until list_ports() fills it.
void Gui_setform();
// Fills the port selector: the ports the system has, the tool's own ports ("Simulated drive"),
// then the remembered Modbus TCP entries; the first is chosen. Listing the system's ports takes
// longer than building all the windows, so start-up does it once the main window is painted.
void list_ports();
// What the dialog's OK hands over: the serial settings and the name of the chosen drive model.
struct PortSettingsChoice {
    Modbusinis settings;
    std::string model;
};
// The choice the selectors hold now (the flow-control choice is not part of it).
PortSettingsChoice chosen_port_settings();
// The step OK hands the choice to; until one is set, OK only hides the dialog.
void set_port_settings_apply_step(std::function<void(const PortSettingsChoice&)> step);
// The OK action: hide; remember a typed Modbus TCP entry; hand the choice to the apply step.
void Gui_setform_apply();
// Key handler of the dialog: trace line, Enter applies, Escape hides.
// Returns true when the key was consumed.
bool Gui_setform_keydown(int key, int modifiers);
// Shows the dialog (not modal) and brings it to view.
void show_port_settings();

// The value part of a selector item: the text after its first "=", or the whole text.
QString item_value(const QString& item);

// Lists the remembered Modbus TCP entries after the serial ports in the port selector,
// keeping the port it holds. Done at start-up and after an apply that used a TCP entry.
void list_recent_tcp_ports();
