// Work that only a visible widget needs (a picture's pixels, a button's icon), done once just
// before the widget is first shown instead of while the window is built: pages that are not
// on screen at start-up then cost nothing for it. Work that can wait until a window is on
// screen is done right after its first paint.
#pragma once

#include <QWidget>

#include <functional>

// Runs `action` once, when `widget` is first shown: when show() is called on it (also while its
// page or window is not on screen yet) or when it becomes visible with its page or window.
void when_first_shown(QWidget* widget, std::function<void()> action);

// Runs `action` once from the event loop, as soon as the first paint of `widget` has been done.
void when_first_painted(QWidget* widget, std::function<void()> action);
