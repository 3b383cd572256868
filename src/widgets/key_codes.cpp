/*
 * Translates Qt key values and modifier flags into the plain integers that key preview handlers
 * receive.
 */
#include "widgets/key_codes.h"

#include <array>
#include <utility>

int virtual_key_code(int qt_key)
{
    // Several Qt keys may share one code, as Return and Enter do. The array size must grow with
    // the entries, or the initializer will not compile.
    static constexpr std::array<std::pair<int, int>, 27> table {{
        {Qt::Key_Backspace, 8}, {Qt::Key_Tab, 9}, {Qt::Key_Backtab, 9},
        {Qt::Key_Return, kKeyEnter}, {Qt::Key_Enter, kKeyEnter},
        {Qt::Key_Shift, 16}, {Qt::Key_Control, 17}, {Qt::Key_Alt, 18},
        {Qt::Key_Pause, 19}, {Qt::Key_CapsLock, 20}, {Qt::Key_Escape, kKeyEscape},
        {Qt::Key_Space, 32}, {Qt::Key_PageUp, 33}, {Qt::Key_PageDown, 34},
        {Qt::Key_End, 35}, {Qt::Key_Home, 36}, {Qt::Key_Left, 37}, {Qt::Key_Up, 38},
        {Qt::Key_Right, 39}, {Qt::Key_Down, 40}, {Qt::Key_Insert, 45}, {Qt::Key_Delete, 46},
        {Qt::Key_Meta, 91}, {Qt::Key_Menu, 93}, {Qt::Key_NumLock, 144},
        {Qt::Key_ScrollLock, 145}, {Qt::Key_Print, 44},
    }};
    for (const auto& [qt, vk] : table)
        if (qt == qt_key)
            return vk;
    // Qt numbers the function keys consecutively, so an offset is enough: F5 gives 112 + 4 = 116.
    if (qt_key >= Qt::Key_F1 && qt_key <= Qt::Key_F24)
        return 112 + (qt_key - Qt::Key_F1);
    // Digits and letters share their codes with Qt (0x30-0x39, 0x41-0x5A).
    return qt_key;
}

int modifier_set(Qt::KeyboardModifiers modifiers)
{
    // One bit per modifier, so combinations add up: Shift with Control gives 1 + 4 = 5. Other
    // modifiers, such as the keypad flag, are dropped.
    int set = 0;
    if (modifiers & Qt::ShiftModifier)
        set |= 1;
    if (modifiers & Qt::AltModifier)
        set |= 2;
    if (modifiers & Qt::ControlModifier)
        set |= 4;
    return set;
}
