// The key that stops the drive from anywhere in the tool: every page, every window, and also
// while a modal question or the transfer window keeps the rest of the tool out of reach (a
// technician who sees the motor misbehave must not first have to answer a question).
#pragma once

#include <Qt>

#include <functional>

inline constexpr Qt::Key kStopEverywhereKey = Qt::Key_F12;

// Watches every key press of the application; a press of kStopEverywhereKey (not its auto-repeat)
// calls stop and goes no further. Installed once: a second call replaces what stop does.
void install_stop_key_everywhere(std::function<void()> stop);
