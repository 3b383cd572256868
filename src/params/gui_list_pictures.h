// Pictures and picture widgets of the parameter page.
#pragma once

#include <QPixmap>

#include <array>

class QLabel;
class QWidget;

// The three 16 x 16 state images cut from the 48 x 16 strip: plus, minus, blank.
std::array<QPixmap, 3> state_images();
// The side panel's background picture.
QPixmap side_panel_picture();
// The link lamp (hidden until the poller shows it).
QLabel* new_link_lamp(QWidget* parent);
// An image button of the side panel (a QAbstractButton) showing the named picture; the caption is drawn in it.
QWidget* new_page_button(QWidget* parent, const char* picture, const char* caption);
