// Where the tool's windows go on the screen, and how a window is brought back into view.
#pragma once

#include <QPoint>
#include <QRect>

class QWidget;

// The top-left corner for a window whose frame (title bar included) is `frame`: centred in
// `available`, but never above its top or left of its left edge, so that the title bar stays on
// the screen where the window is larger than the screen (a 1280 x 720 screen).
QPoint placed_on_screen(const QRect& frame, const QRect& available);

// Moves a top-level window there, on its screen (the primary screen before it has one).
void place_on_screen(QWidget* window);

// Shows the window, out of its minimised state if it was minimised, raised and active.
void bring_to_view(QWidget* window);
