// The control page: lamps, gauges, range selector, six monitor slots, seven command
// buttons and the speed set-point entry.
#pragma once

#include <QString>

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
extern QLabel* mainImg_0750;
extern QLabel* mainImg_1000;
extern QLabel* mainImg_1500;
extern QLabel* mainImg_3000;
extern QComboBox* RangeSet;
extern QLineEdit* editSpeed;
extern QLineEdit* edit_speed_entry;

// Set: the speed dial is repainted before the next speed-gauge update.
extern bool canvas_QC;

// Builds the page on the page panel p (once, at start-up).
void Gui_control(QWidget* p);
// Refills the six slot selectors from the active catalogue's monitor list.
void Gui_control_update();

// The speed set-point a typed text gives: the value to write and the text the box then shows.
struct SpeedEntry {
    int16_t value = 0;
    QString text;
};
// Decimal integer with optional sign within 32 bits signed, clamped to 16 bits signed;
// nothing for any other text.
std::optional<SpeedEntry> parse_speed_entry(const QString& typed);

// Writes one command word to the command register (nothing without a client), then sets canvas_QC.
void send_command(uint16_t word);
