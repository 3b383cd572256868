// Key codes and modifier sets as the key traces print them: the common virtual-key numbering
// (Enter 13, Escape 27, letters and digits as their upper-case ASCII code) and the modifier
// bits Shift 1, Alt 2, Ctrl 4. Kept in one place so both key handlers print the same numbers.
#pragma once

#include <Qt>

inline constexpr int kKeyEnter = 13;
inline constexpr int kKeyEscape = 27;

int virtual_key_code(int qt_key);
int modifier_set(Qt::KeyboardModifiers modifiers);
