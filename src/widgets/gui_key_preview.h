// Keyboard preview for a dialog: every key pressed on the dialog or on any of its controls
// reaches the handler first, once per key press, as the key code and modifier set of
// key_codes.h. The handler returns true when it consumed the key; otherwise the control
// gets it as usual.
#pragma once

#include <functional>

class QWidget;

using KeyHandler = std::function<bool(int key, int modifiers)>;

// Installs the preview on the dialog and on every control it holds at that moment; not on the
// drop-down lists of its selectors, which are windows of their own.
void install_key_preview(QWidget* dialog, KeyHandler handler);
