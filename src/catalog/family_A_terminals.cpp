// ARVO/BELTA/DELMA groups P4 (input terminals) and P5 (output terminals).
#include "catalog/family_A.h"

using namespace amask;
using namespace areg;

namespace {

// Makes the curve choice for one analog input. The values start at 1 to match the curve numbers,
// so there is no entry for 0. The texts quote the parameter numbers of the curve points in
// a_group_p4 and have to be changed with them if those rows are ever renumbered.
OptField curve_choice(const char* caption)
{
    return field(caption, {
        {1, "Curve 1 (2 points, see P4-13 to P4-16)"},
        {2, "Curve 2 (2 points, see P4-18 to P4-21)"},
        {3, "Curve 3 (2 points, see P4-23 to P4-26)"},
    });
}

// Supplies the fields of P4-33, one per analog input in the order AI1, AI2, AI3. The position
// tells which input a choice belongs to.
std::vector<OptField> curve_fields(AModel m)
{
    std::vector<OptField> f = {curve_choice("AI1 curve selection"), curve_choice("AI2 curve selection")};
    // DELMA ends up with two fields, the others with three. AI3 has to come last, so that leaving
    // it out does not move AI1 or AI2.
    if (m != AModel::DELMA)
        f.push_back(curve_choice("AI3 curve selection"));
    return f;
}

// Supplies the fields of P4-34. Value 0 applies the setting that belongs to the curve's minimum
// input, value 1 applies 0.0% instead. With a minimum input of 2.00 V set to correspond to 10.0%,
// an input of 1.00 V gives 10.0% under value 0 and 0.0% under value 1.
std::vector<OptField> below_minimum_fields(AModel m)
{
    // DELMA has no AI3 field here, in line with curve_fields. The list is written out once per
    // branch because a_digit_per_item takes an initializer_list, which cannot be extended step by
    // step, so a change to the AI1 or AI2 text must be made in both.
    if (m == AModel::DELMA)
        return a_digit_per_item({"AI1 is lower than the minimum input setting selection",
                               "AI2 is lower than the minimum input setting option"},
                              "Corresponding setting of minimum input", "0.0%");
    return a_digit_per_item({"AI1 is lower than the minimum input setting selection",
                           "AI2 is lower than the minimum input setting option",
                           "AI3 is lower than the minimum input setting"},
                          "Corresponding setting of minimum input", "0.0%");
}

// Fields of P4-38 for the AB models, one per terminal. Here 0 stands for active high and 1 for
// active low, so the first text passed must remain the one for the high level.
std::vector<OptField> di_mode_fields()
{
    return a_digit_per_item({"Di1", "Di2", "Di3", "Di4", "Di5"}, "High level valid", "Low level valid");
}

// The same five positions for the X terminals of DELMA. The sixth terminal, X6, does not fit in
// this row and has its own field in P4-39.
std::vector<OptField> x_mode_fields_1()
{
    return a_digit_per_item({"X1", "X2", "X3", "X4", "X5"}, "High level valid", "Low level valid");
}

} // namespace

// One table covers the DI terminals of AB and the X terminals of D, which share the numbers P4-00
// to P4-04. P4-05 exists for D alone, as X6. The same pairing returns for the filter time, the
// delay times and the active mode rows, so an edit to a terminal row usually concerns two lines.
// Each function row calls a_di_functions again and gets its own copy of the list.
GroupDef a_group_p4(AModel m)
{
    // Minimum and maximum of each curve point at each other, as in P4-13 and P4-15: with the
    // minimum at 200, or 2.00 V, the maximum ranges from 2.00 V to 10.00 V. Curves 1 and 2 and the
    // pulse input start at 0, while curve 3 starts at -1000, or -10.00 V, and therefore needs snum
    // for its minimum. The corresponding settings are signed for all curves. Filter steps differ:
    // 1000 is 1.000 s for the digital terminals in P4-10 but 10.00 s for the analog ones.
    return a_make_group(0xF4, "输入端子", " Input Terminals", a_pick(m, {
        {AB,  hex ( 0, "DI1端子功能选择",         "DI1 function selection",            a_di_functions(m))},
        {AB,  hex ( 1, "DI2端子功能选择",         "DI2 function selection",            a_di_functions(m))},
        {AB,  hex ( 2, "DI3端子功能选择",         "DI3 function selection",            a_di_functions(m))},
        {AB,  hex ( 3, "DI4端子功能选择",         "DI4 function selection",            a_di_functions(m))},
        {AB,  hex ( 4, "DI5端子功能选择",         "DI5 function selection",            a_di_functions(m))},
        {D,   hex ( 0, "X1端子功能选择",          "X1 terminal function selection",    a_di_functions(m))},
        {D,   hex ( 1, "X2端子功能选择",          "X2 terminal function selection",    a_di_functions(m))},
        {D,   hex ( 2, "X3端子功能选择",          "X3 terminal function selection",    a_di_functions(m))},
        {D,   hex ( 3, "X4端子功能选择",          "X4 terminal function selection",    a_di_functions(m))},
        {D,   hex ( 4, "X5端子功能选择",          "X5 terminal function selection",    a_di_functions(m))},
        {D,   hex ( 5, "X6端子功能选择",          "X6 terminal function selection",    a_di_functions(m))},
        {AB,  num (10, "DI滤波时间",              "DI filter time",                    0,              1000,           "s",    "0.001")},
        {D,   num (10, "X端子滤波时间",           "X terminal filter time",            0,              1000,           "s",    "0.001")},
        {ALL, hex (11, "端子命令方式",            "Terminal command mode",             options({
                  {0, "Two-line mode 1"}, {1, "Two-line mode 2"}, {2, "Three-line mode 1"}, {3, "Three-line mode 2"}}))},
        {ALL, num (12, "端子UP/DOWN变化率",       "Terminal UP/DOWN rate",             1,              65535,          "Hz/s", "0.001")},
        // AI curve 1
        {ALL, num (13, "AI曲线1最小输入",         "AI curve 1 minimum input",          0,              max_ref(P4_15), "V",    "0.01")},
        {ALL, snum(14, "AI曲线1最小输入对应设定", "Corresponding setting of Al curve1 minimum input", -1000,          1000,           "%",    "0.1")},
        {ALL, num (15, "AI曲线1最大输入",         "AI curve 1 maximum input",          min_ref(P4_13), 1000,           "V",    "0.01")},
        {ALL, snum(16, "AI曲线1最大输入对应设定", "Corresponding setting of AI curve 1 maximum input", -1000,          1000,           "%",    "0.1")},
        {ALL, num (17, "AI1滤波时间",             "AI1 filter time",                   0,              1000,           "s",    "0.01")},
        // AI curve 2
        {ALL, num (18, "AI曲线2最小输入",         "AI curve 2 minimum input",          0,              max_ref(P4_20), "V",    "0.01")},
        {ALL, snum(19, "AI曲线2最小输入对应设定", "Corresponding setting of AI curve 2 minimum input", -1000,          1000,           "%",    "0.1")},
        {ALL, num (20, "AI曲线2最大输入",         "AI curve 2 maximum input",          min_ref(P4_18), 1000,           "V",    "0.01")},
        {ALL, snum(21, "AI曲线2最大输入对应设定", "Corresponding setting of AI curve 2 maximum input", -1000,          1000,           "%",    "0.1")},
        {ALL, num (22, "AI2滤波时间",             "AI2 filter time",                   0,              1000,           "s",    "0.01")},
        // AI curve 3 (bipolar input)
        {ALL, snum(23, "AI曲线3最小输入",         "AI curve 3 minimum input",          -1000,          max_ref(P4_25), "V",    "0.01")},
        {ALL, snum(24, "AI曲线3最小输入对应设定", "Corresponding setting of AI curve 3 minimum input", -1000,          1000,           "%",    "0.1")},
        {AB,  num (25, "AI曲线3最大输入",         "AI curve 3 maximum input",          min_ref(P4_23), 1000,           "V",    "0.01")},
        {D,   snum(25, "AI曲线3最大输入",         "AI curve 3 maximum input",          min_ref(P4_23), 1000,           "V",    "0.01")},
        {ALL, snum(26, "AI曲线3最大输入对应设定", "Corresponding setting of AI curve 3 maximum input", -1000,          1000,           "%",    "0.1")},
        {AB,  num (27, "AI3滤波时间",             "AI3 filter time",                   0,              1000,           "s",    "0.01")},
        {D,   num (27, "保留",                    "Reserved",                          0,              1000,           "s",    "0.01")},
        // Pulse input
        {ALL, num (28, "PULSE最小输入",           "Pulse minimum input",               0,              max_ref(P4_30), "KHZ",  "0.01")},
        {ALL, snum(29, "PULSE最小输入对应设定",   "Corresponding setting of pulse minimum input", -1000,          1000,           "%",    "0.1")},
        {ALL, num (30, "PULSE最大输入",           "Pulse maximum input",               min_ref(P4_28), 10000,          "KHZ",  "0.01")},
        {ALL, snum(31, "PULSE最大输入对应设定",   "Corresponding setting of pulse maximum input", -1000,          1000,           "%",    "0.1")},
        {ALL, num (32, "PULSE滤波时间",           "Pulse filter time",                 0,              1000,           "s",    "0.01")},
        {ALL, dec (33, "AI曲线选择",              "AI curve selection",                curve_fields(m))},
        {ALL, dec (34, "AI低于最小输入设定选择",  "Setting for AI less than minimum input", below_minimum_fields(m))},
        {AB,  num (35, "DI1延迟时间",             "DI1 delay time",                    0,              36000,          "s",    "0.1")},
        {D,   num (35, "X1延迟时间",              "X1 delay time",                     0,              36000,          "s",    "0.1")},
        {AB,  num (36, "DI2延迟时间",             "DI2 delay time",                    0,              36000,          "s",    "0.1")},
        {D,   num (36, "X2延迟时间",              "X2 delay time",                     0,              36000,          "s",    "0.1")},
        {AB,  num (37, "DI3延迟时间",             "DI3 delay time",                    0,              36000,          "s",    "0.1")},
        {D,   num (37, "X3延迟时间",              "X3 delay time",                     0,              36000,          "s",    "0.1")},
        {AB,  dec (38, "DI端子有效模式选择1",     "DI active mode selection 1",        di_mode_fields())},
        {D,   dec (38, "数字输入端子X有效模式选择1", "Digital input terminal X valid mode selection 1", x_mode_fields_1())},
        {AB,  hex (39, "扩展DI端子有效模式",      "Expansion DI terminal active mode", options({
                  {0, "High level valid"}, {1, "Low level valid"}}))},
        {D,   dec (39, "数字输入端子X有效模式选择2", "Digital input terminal X valid mode selection 2",
                  a_digit_per_item({"X6"}, "High level valid", "Low level valid"))},
        {B,   hex (41, "AI1作为DI时功能选择",     "AI1 function selection when used as DI terminal", a_di_functions(m))},
        {B,   dec (44, "AI作为DI时有效模式选择",  "Select the valid mode when AI serves as the DI terminal",
                  a_digit_per_item({"AI1 as DI", "AI2 as DI", "AI3 as DI"}, "High level valid", "Low level valid"))},
    }));
}

// Output functions come from two lists that must not be mixed up: switching outputs such as FMR,
// the relay and DO1 use a_do_functions, while FMP and the AO outputs use a_ao_functions. P5-00
// selects how the FM terminal works, which decides whether P5-06 (choice 0, FMP) or P5-01 (choice
// 1, FMR) names its function. Both rows stay in the list whatever is selected.
GroupDef a_group_p5(AModel m)
{
    // AO1 is adjusted in two different ways. AD rows use an offset of -100.0% to 100.0% and a gain
    // of -10.00 to 10.00, B rows use the two curve points in P5-27 to P5-30. In the curve only the
    // corresponding values are linked, so P5-27 cannot exceed P5-29; the voltages P5-28 and P5-30
    // each range from 0 to 10.00 V on their own. The delay rows count in steps of 0.1 s, which
    // makes 36000 one hour.
    return a_make_group(0xF5, "输出端子 ", "Output Terminals", a_pick(m, {
        {ALL, hex ( 0, "FM端子输出方式",         "FM terminal output mode",       options({
                  {0, "Pulse output (FMP)"}, {1, "Switch signal output (FMR)"}}))},
        {ALL, hex ( 1, "FMR输出功能选择",        "FMR function (open-collector output terminal)", a_do_functions())},
        {AB,  hex ( 2, "继电器输出功能选择",     "Relay function (T/A-T/B-T/C)",  a_do_functions())},
        {D,   hex ( 2, "继电器1输出功能选择",    "Relay output function selection (TA1-TB1-TC1)", a_do_functions())},
        {AB,  hex ( 4, "DO1输出功能选择",        "DO1 output function selection", a_do_functions())},
        {ALL, hex ( 6, "FMP输出功能选择",        "FMP output function selection", a_ao_functions(m))},
        {ALL, hex ( 7, "AO1输出功能选择",        "AO1 output function selection", a_ao_functions(m))},
        {D,   hex ( 8, "AO2输出功能选择",        "AO2 output function selection", a_ao_functions(m))},
        {ALL, num ( 9, "FMP输出最大频率",        "Maximum FMP output frequency",  1,              10000,          "KHZ", "0.01")},
        {AD,  snum(10, "AO1零偏系数",            "AO1 offset coefficient",        -1000,          1000,           "%",   "0.1")},
        {AD,  snum(11, "AO1增益",                "AO1 gain",                      -1000,          1000,           "",    "0.01")},
        {ALL, num (17, "FMR输出延迟时间",        "FMR output delay time",         0,              36000,          "s",   "0.1")},
        {ALL, num (18, "继电器1输出延迟时间",    "Relay 1 output delay time",     0,              36000,          "s",   "0.1")},
        {AB,  num (19, "继电器2输出延迟时间",    "Relay 2 output delay time",     0,              36000,          "s",   "0.1")},
        {D,   num (20, "DO1输出延迟时间",        "DO1 output delay time",         0,              36000,          "s",   "0.1")},
        {D,   dec (22, "DO输出端子有效状态选择", "DO output terminal valid state selection",
                  a_digit_per_item({"FMR", "Relay 1", "Relay 2", "DO1", "DO2"}, "Positive logic", "Negative logic"))},
        {AB,  num (23, "AO1输出滤波时间",        "AO1 output filter time",        0,              1000,           "s",   "0.01")},
        // AO1 output curve
        {B,   snum(27, "AO1最小输出对应设定",    "Corresponding value of AO1 minimum output", -1000,          max_ref(P5_29), "%",   "0.1")},
        {B,   num (28, "AO1最小输出",            "AO1 minimum output",            0,              1000,           "V",   "0.01")},
        {B,   snum(29, "AO1最大输出对应设定",    "Corresponding value of AO1 maximum output", min_ref(P5_27), 1000,           "%",   "0.1")},
        {B,   num (30, "AO1最大输出",            "AO1 maximum output",            0,              1000,           "V",   "0.01")},
    }));
}
