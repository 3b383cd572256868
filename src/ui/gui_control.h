// The control page: lamps, gauges, range selector, six monitor slots, seven command
// buttons and the speed set-point entry.
#pragma once

#include "ui/stored_picture_view.h"

#include <QString>
#include <Qt>

#include <array>
#include <cstdint>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QTextEdit;
class QWidget;

// One monitor slot: the places holding its selector and its output box. The raw value a box
// shows last is kept by the poller, its only writer (link/poller.cpp).
struct data_display {
    QComboBox** set;
    QTextEdit** out;
};

extern QComboBox* data_display_set1;
extern QComboBox* data_display_set2;
extern QComboBox* data_display_set3;
extern QComboBox* data_display_set4;
extern QComboBox* data_display_set5;
extern QComboBox* data_display_set6;
extern QTextEdit* data_display_out1;
extern QTextEdit* data_display_out2;
extern QTextEdit* data_display_out3;
extern QTextEdit* data_display_out4;
extern QTextEdit* data_display_out5;
extern QTextEdit* data_display_out6;
// The six slots, bound to the places that hold the selectors and boxes of the same number.
extern std::array<data_display, 6> data_display_s;

// Status lamps (hidden until the poller shows them).
extern QLabel* img_RUN;
extern QLabel* img_F_R;
extern QLabel* img_ERR;
extern QLabel* img_STOP;
extern QLabel* img_COM;

// Speed dial pieces the speed gauge keeps in step with the range selector.
extern StoredPictureView* mainImg_0750;
extern StoredPictureView* mainImg_1000;
extern StoredPictureView* mainImg_1500;
extern StoredPictureView* mainImg_3000;
extern QComboBox* RangeSet;
extern QLineEdit* editSpeed;
extern QLineEdit* edit_speed_entry;

// Set: the speed dial is repainted before the next speed-gauge update.
extern bool canvas_QC;

// The page's own remarks, which only this page writes; each is null until Gui_control has built
// the page.
struct ControlPageRemarks {
    // Red text naming the last write the drive did not confirm ("STOP not confirmed by the
    // drive") or a run command a faulted drive does not carry out; empty once a later command is
    // confirmed, the drive answers again after a write it did not answer, the fault is gone, or
    // the port settings are applied.
    QLabel* lbl_CommandStatus = nullptr;
    // The fault code while the drive reports one ("Fault 14"); empty otherwise.
    QLabel* lbl_FaultCode = nullptr;
    // The running frequency beside the frequency gauge ("25.00 Hz"); empty while it is not known.
    QLabel* lbl_Frequency = nullptr;
    // Beside the set-point entry: the frequency the typed number means ("= 25.00 Hz"); below the
    // SET-POINT card, in red, why it is not sent (no whole number, above the drive's maximum
    // frequency), or that it is sent clamped to 16 bits.
    QLabel* lbl_SetpointMeaning = nullptr;
    QLabel* lbl_SetpointRemark = nullptr;
    // Beside the COM lamp: what the link is doing while the drive does not answer
    // (ui/link_note.h); empty and hidden while it answers.
    QLabel* lbl_LinkNote = nullptr;
};
const ControlPageRemarks& control_page_remarks();


// Builds the page on the page panel p (once, at start-up).
void Gui_control(QWidget* p);
// Refills the six slot selectors from the active catalogue's monitor list; selectors that
// already list the same items keep their choices.
void Gui_control_update();
// Nothing on the page is live any more (a new connection): lamps dark, monitor boxes and fault
// code empty, no needle on either dial, until the poller reads the drive again.
void Gui_control_show_unknown();
// Shows the drive's fault code (0: none).
void show_fault_code(uint16_t code);
// The drive answered a request: a write it did not answer before is no longer news.
void show_drive_answered();
// The port settings were applied: nothing shown is live (Gui_control_show_unknown), nothing said
// of the old connection's writes stands, and a set-point typed for another drive (another port
// or slave address) leaves the box.
void Gui_control_new_connection();
// Shows the running frequency in Hz; none blanks the readout.
void show_running_frequency(std::optional<double> hz);


// Queues one command word for the command register (nothing without a client), then sets
// canvas_QC. The write runs off the window thread, after the writes queued before it; a write
// the drive does not confirm is said on the page, and a STOP also in a message box.
void send_command(uint16_t word);
// True when every queued write of the page has been sent and its outcome reported.
bool commands_idle();

// What the lamps last said about the drive: whether it reported its run state at all (none
// before the first answer of a connection), whether it was running, whether it answers now.
struct DriveRunReport {
    bool known = false;
    bool running = false;
    bool answering = false;
};
DriveRunReport drive_run_report();
