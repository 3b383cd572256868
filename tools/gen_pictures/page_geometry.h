// Where the pictures meet the widgets of the control page and the side bar, in page
// coordinates of the control page unless noted. The widgets are placed by the pages;
// the pictures must put their sockets, faces and scales under them.
#pragma once

#include <QPointF>
#include <QRectF>
#include <array>

namespace geo {
// Control page background picture, placed at (30, 30) on the page.
inline constexpr QPointF backgroundOrigin{30, 30};
inline constexpr int backgroundWidth = 1232;
inline constexpr int backgroundHeight = 576;

// Status lamps: left 87, one top per lamp, 37x36 each.
inline constexpr double lampLeft = 87;
inline constexpr std::array<double, 5> lampTops{59, 131, 205, 278, 351};

// Speed dial: centre under the speed paint box's (125, 125).
inline constexpr QPointF dialCentre{620, 240};
inline constexpr double dialFaceRadius = 124;   // white face, needle reaches 80
inline constexpr double dialBezelOuter = 130;
// Scale rings are placed with their top-left here; 256x254 each.
inline constexpr QPointF ringOrigin{491, 109};
inline constexpr int ringWidth = 256;
inline constexpr int ringHeight = 254;
// Speed scale: raw 0 at 111 degrees, full range 317 degrees further, in 15 steps.
inline constexpr double speedStartDeg = 111;
inline constexpr double speedSweepDeg = 317;
inline constexpr int speedSteps = 15;
// Range selector under the dial.
inline constexpr QRectF rangeSelector{585, 335, 60, 20};
// Speed readout box inside the dial.
inline constexpr QRectF speedReadout{590, 150, 50, 20};
// Hub picture, 46x46, placed so that its centre is the dial centre.
inline constexpr QPointF hubOrigin{597, 217};
inline constexpr int hubSize = 46;

// Frequency knob, 0..50 Hz: 132 degrees at 0 Hz, 5.5 degrees per hertz.
inline constexpr QPointF knobCentre{1155, 533};
inline constexpr double knobFaceRadius = 37;   // needle reaches 32 with a 3 px pen
inline constexpr double knobStartDeg = 132;
inline constexpr double knobDegPerHz = 5.5;

// Speed set-point widgets (label, entry, hint label).
inline constexpr QRectF speedControlArea{250, 186, 180, 104};

// Monitor slots: selector (200x40) at the slot's corner, output box 30 below it.
inline constexpr std::array<QPointF, 6> monitorSlots{
    QPointF{835, 80}, QPointF{1050, 80}, QPointF{835, 195},
    QPointF{1050, 195}, QPointF{835, 310}, QPointF{1050, 310}};

// Command buttons, 133x34 each.
inline constexpr int commandWidth = 133;
inline constexpr int commandHeight = 34;
inline constexpr int listButtonWidth = 120;
inline constexpr int listButtonHeight = 29;

// Side bar of the parameter page (coordinates within the 300x562 side picture).
inline constexpr int sidebarWidth = 300;
inline constexpr int sidebarHeight = 562;
inline constexpr QPointF sidebarLamp{254, 26};
inline constexpr QRectF filePathBox{15, 140, 190, 30};
inline constexpr QRectF noteUpload{16, 171, 269, 74};
inline constexpr QRectF noteEeprom{16, 292, 269, 56};
}  // namespace geo
