// ARVO/BELTA/DELMA groups P6 (start/stop), P7 (keypad and display) and P8 (auxiliary).
#include "catalog/family_A.h"

using namespace amask;
using namespace areg;

namespace {

// Display items that name input terminals. DELMA shows its X terminals, has no third analog
// input (its bit stays reserved) and takes pulses on X5 rather than on a separate HDI input.
const char* input_status(AModel m) { return m == AModel::DELMA ? "X input status" : "DI input status"; }
// Shared by running_display_2, as its third item, and stop_display, as its last, so a change of
// wording here reaches both registers. The Hz variant in running_display_2 has its own literals
// and must be edited separately to keep the two texts consistent.
const char* pulse_khz(AModel m)
{
    // Only DELMA is tested for, so ARVO and BELTA fall through to the HDI text, as would a model
    // added to AModel later. Both results are string literals, which last for the whole program,
    // so the pointer does not dangle after the return.
    return m == AModel::DELMA ? "Pulse input frequency (kHz)" : "HDI input pulse frequency (kHz)";
}

// Item list for P7-03. An item belongs to its bit by position alone, so inserting, removing or
// reordering an entry shifts the meaning of those after it. There are sixteen entries whatever the
// model, one for each bit of a 16-bit value.
std::vector<OptField> running_display_1(AModel m)
{
    // The model changes only the text of the eighth and twelfth items, not the length of the list.
    // For DELMA the twelfth becomes "Reserve" instead of being dropped, which keeps "Count value"
    // in thirteenth place. The fourteenth item is "Reserve" regardless of the model and holds its
    // place for the same reason.
    return {
        bit_field("operating frequency 1 (Hz)"),
        bit_field("set frequency (Hz)"),
        bit_field("bus voltage (V)"),
        bit_field("Output voltage (V)"),
        bit_field("Output current (A)"),
        bit_field("output power (kW)"),
        bit_field("Output torque (%)"),
        bit_field(input_status(m)),
        bit_field("DO output status"),
        bit_field("AI1 voltage (V)"),
        bit_field("AI2 voltage (V)"),
        bit_field(m == AModel::DELMA ? "Reserve" : "AI3 panel potentiometer voltage (V)"),
        bit_field("Count value"),
        bit_field("Reserve"),
        bit_field("Load speed display"),
        bit_field("PID setting"),
    };
}

// Item list for P7-04, with the same rule of one item per position and again sixteen entries. It
// belongs to a separate register from running_display_1, so moving an item between the two lists
// changes both the register and the bit that select it.
std::vector<OptField> running_display_2(AModel m)
{
    // The third, eighth and twelfth items depend on the model. The pulse frequency is listed twice
    // on purpose of unit: third in kHz and twelfth in Hz, so an input of 12.5 kHz reads 12.5 under
    // one item and 12500 under the other. The two labels must not be swapped.
    return {
        bit_field("PID feedback"),
        bit_field("PLC stage"),
        bit_field(pulse_khz(m)),
        bit_field("Operating frequency 2 (Hz)"),
        bit_field("Remaining running time"),
        bit_field("AI1 voltage before correction (V)"),
        bit_field("AI2 voltage before correction (V)"),
        bit_field(m == AModel::DELMA ? "Reserve" : "Voltage before correction of panel potentiometer (V)"),
        bit_field("Linear speed"),
        bit_field("Current power on time (Hour)"),
        bit_field("Current running time (Min)"),
        bit_field(m == AModel::DELMA ? "Pulse input frequency (Hz)" : "HDI input pulse frequency (Hz)"),
        bit_field("communication setting value"),
        bit_field("encoder feedback speed (Hz)"),
        bit_field("main frequency X display (Hz)"),
        bit_field("secondary frequency Y display (Hz)"),
    };
}

// Item list for P7-05, used while the drive is stopped. It shares many names with the running
// lists but not their positions: "bus voltage (V)" is second here and third in running_display_1.
// A bit pattern for one register therefore cannot be reused for another.
std::vector<OptField> stop_display(AModel m)
{
    // The third, seventh and thirteenth items depend on the model. The "Reserve" entry for DELMA
    // in seventh place keeps "Count value" eighth. With thirteen entries, the list leaves the last
    // three bit positions of a 16-bit value without a label.
    return {
        bit_field("set frequency (Hz)"),
        bit_field("bus voltage (V)"),
        bit_field(input_status(m)),
        bit_field("DO output status"),
        bit_field("AI1 voltage (V)"),
        bit_field("AI2 voltage (V)"),
        bit_field(m == AModel::DELMA ? "Reserve" : "panel potentiometer voltage (V)"),
        bit_field("Count value"),
        bit_field("Length value"),
        bit_field("PLC stage"),
        bit_field("load speed"),
        bit_field("PID setting"),
        bit_field(pulse_khz(m)),
    };
}

// Field list for P7-12. Unlike the display lists above, whose entries are single bits, each entry
// here is a set of choices for one part of the value. BELTA has one such part, while ARVO and
// DELMA have two.
std::vector<OptField> load_speed_decimals(AModel m)
{
    // The inner options call yields one field with four choices, so the outer braces make a vector
    // of one element, not four. This first field is common to the models and covers the values 0
    // to 3.
    std::vector<OptField> f = {options({
        {0, "0 decimal places"}, {1, "1 decimal place"}, {2, "2 decimal places"}, {3, "3 decimal places"}})};
    // ARVO and DELMA get a second field, which offers only 1 and 2, so 0 and 3 have no text there.
    // It has to be appended after the common field, because the order of the fields tells which
    // part of the value each one describes.
    if (m != AModel::BELTA)
        f.push_back(options({{1, "1 decimal place"}, {2, "2 decimal places"}}));
    // The vector holds two fields for ARVO and DELMA and one for BELTA. Code that walks the result
    // must go by its size and not assume a second field.
    return f;
}

} // namespace

// Each row pairs a model mask with a parameter, and a_pick uses the model to choose among them.
// ARVO and BELTA have the sixteen parameters 0 to 15; DELMA has these as well as 18 and 21. The
// number is written in the row, so gaps such as 16 and 17 need no filler.
GroupDef a_group_p6(AModel m)
{
    // Parameter 3 has two rows whose masks, AB and D, do not overlap, so a model matches one of
    // them. ARVO and BELTA take their upper limit from P0-08, while DELMA has a fixed 1000, which
    // at a step of 0.01 is 10.00 Hz. If the masks overlapped, a model would have two definitions
    // of the same number. Limits are counts of the step: 1000 at 0.1 s means 100.0 s, whereas the
    // rows without a step, such as the braking currents, run to a plain 100%.
    return a_make_group(0xF6, " 启停控制", "Start/Stop Control", a_pick(m, {
        {ALL, hex ( 0, "启动方式",             "Start mode",                             options({
                  {0, "Direct start"}, {1, "Rotational speed tracking restart"},
                  {2, "Pre-excited start (asynchronous motor)"}}))},
        {ALL, hex ( 1, "转速跟踪方式",         "Rotational speed tracking mode",         options({
                  {0, "From frequency at stop"}, {1, "From zero speed"}, {2, "From maximum frequency"}}))},
        {ALL, num ( 2, "转速跟踪快慢",         "Rotational speed tracking speed",        1,  100)},
        {AB,  num ( 3, "启动频率",             "Startup frequency",                      0,  max_ref(P0_08),    "Hz", "0.01")},
        {D,   num ( 3, "启动频率",             "Startup frequency",                      0,  1000,              "Hz", "0.01")},
        {ALL, num ( 4, "启动频率保持时间",     "Startup frequency holding time",         0,  1000,              "s",  "0.1")},
        {ALL, num ( 5, "启动直流制动电流/预励磁电流", "Startup DC braking current/Pre-excited current", 0,  100,               "%")},
        {ALL, num ( 6, "启动直流制动时间/预励磁时间", "Startup DC braking time/Pre-excited time", 0,  1000,              "s",  "0.1")},
        {ALL, hex ( 7, "加减速方式",           "Acceleration/Deceleration mode",         options({
                  {0, "Linear acceleration/deceleration"}, {1, "S-curve acceleration/deceleration A"},
                  {2, "S-curve acceleration/deceleration B"}}))},
        {ALL, num ( 8, "S曲线开始段时间比例",  "Time proportion of S-curve start segment", 0,  1000,              "%",  "0.1")},
        {ALL, num ( 9, "S曲线结束段时间比例",  "Time proportion of S-curve end segment", 0,  1000,              "%",  "0.1")},
        {ALL, hex (10, "停机方式",             "Stop mode",                              options({
                  {0, "Decelerate to stop"}, {1, "Coast to stop"}}))},
        {ALL, num (11, "停机直流制动起始频率", "Initial frequency of stop DC braking",   0,  kUpToMaxFrequency, "Hz", "0.01")},
        {ALL, num (12, "停机直流制动等待时间", "Waiting time of stop DC braking",        0,  1000,              "s",  "0.1")},
        {ALL, num (13, "停机直流制动电流",     "Stop DC braking current",                0,  100,               "%")},
        {ALL, num (14, "停机直流制动时间",     "Stop DC braking time",                   0,  1000,              "s",  "0.1")},
        {ALL, num (15, "制动使用率",           "Brake use ratio",                        0,  100,               "%")},
        {D,   num (18, "转速跟踪电流",         "Rotational speed tracking current",      30, 200,               "%")},
        {D,   num (21, "去磁时间",             "Demagnetization time",                   0,  50,                "S",  "0.1")},
    }));
}

// The three LED registers take their bit texts from the helper functions above, and parameter 12
// takes its fields from load_speed_decimals, so model differences there are settled inside the
// helpers and the rows can carry ALL. The remaining differences are expressed by masks: DELMA
// matches seven rows, ARVO adds parameter 9 for eight, and BELTA matches twenty.
GroupDef a_group_p7(AModel m)
{
    // Several BELTA rows have a DELMA counterpart in P8 under another number: jump amplitude is
    // P7-19 here and P8-11 there, dead-zone time P7-20 and P8-12, reverse control P7-24 and P8-13,
    // and the jump-during-ramp choice P7-29 and P8-22. A change to one side should be checked
    // against the other, but the limits are not always equal. The amplitude stops at 5000 here, or
    // 50.00 Hz, while P8-11 uses kUpToMaxFrequency. Parameter 6 starts at 1, so the coefficient
    // cannot be zero and runs from 0.0001 to 6.5000.
    return a_make_group(0xF7, " 键盘与显示 ", "Keypad Control And LED Display", a_pick(m, {
        {ALL, hex ( 1, "MF.K键功能选择",         "MF.K key function selection",          options({
                  {0, "MF.K key disabled"},
                  {1, "Switchover between operation panel control and remote command control"},
                  {2, "Switchover between forward rotation and reverse rotation"},
                  {3, "Forward JOG"}, {4, "Reverse JOG"}}))},
        {ALL, hex ( 2, "STOP/RESET键功能",       "STOP/RESET key function",              options({
                  {0, "STOP/RESET key enabled only in operation panel control"},
                  {1, "STOP/RESET key enabled in any operation mode"}}))},
        {ALL, bits( 3, "LED运行显示参数1",       "LED display running parameters 1",     running_display_1(m))},
        {ALL, bits( 4, "LED运行显示参数2",       "LED display running parameters 2",     running_display_2(m))},
        {ALL, bits( 5, "LED停机显示参数",        "LED display stop parameters",          stop_display(m))},
        {ALL, num ( 6, "负载速度显示系数",       "Load speed display coefficient",       1, 65000,             "",   "0.0001")},
        {AB,  num ( 9, "累计运行时间",           "Accumulative running time",            0, 65535,             "h")},
        {ALL, dec (12, "负载速度显示小数点位数", "Number of decimal places for load speed display", load_speed_decimals(m))},
        {B,   num (15, "跳跃频率3",              "Jump frequency 3",                     0, kUpToMaxFrequency, "Hz", "0.01")},
        {B,   num (16, "跳跃频率4",              "Jump frequency 4",                     0, kUpToMaxFrequency, "Hz", "0.01")},
        {B,   num (19, "跳跃频率幅度",           "Frequency jump amplitude",             0, 5000,              "Hz", "0.01")},
        {B,   num (20, "正反转死区时间",         "Forward/Reverse rotation dead-zone time", 0, 30000,             "s",  "0.1")},
        {B,   hex (24, "反转控制使能",           "Reverse control",                      options({
                  {0, "Reverse running enabled"}, {1, "Reverse running disabled"}}))},
        {B,   num (25, "逆变器模块散热器温度",   "Heatsink temperature of inverter module", 0, 100,               "°C")},
        {B,   num (27, "产品号",                 "Product number",                       0, 65535)},
        {B,   num (28, "软件版本号",             "Software version",                     0, 65535,             "",   "0.01")},
        {B,   dec (29, "加减速过程中跳跃频率是否有效", "Is the jumping frequency effective during acceleration and deceleration",
                  {field("jump frequency during acceleration/deceleration", {{0, "Invalid"}, {1, "Valid"}})})},
        {B,   num (32, "累计上电时间",           "Accumulative power-on time",           0, 65535,             "h")},
        {B,   num (33, "累计耗电量",             "Accumulative power consumption (kWh)", 0, 65535)},
        {B,   hex (36, "快捷菜单显示选择",       "Quick menu display selection",         options({
                  {0, "Standard parameters"}, {1, "User-defined parameters"}}))},
    }));
}

// Parameters 0 to 10 are common, then the masks split: 11 to 13, 22 and 54 belong to DELMA, and 55
// and 56 to BELTA. ARVO matches only the ALL rows. The model is also passed to a_ai3 for choice 3
// of parameter 43, so that row can be shared although the third analog input differs between
// models.
GroupDef a_group_p8(AModel m)
{
    // Two pairs of rows limit each other by reference instead of by number. P8-45 may not exceed
    // P8-46, and P8-46 may not go below P8-45: with P8-45 at 300, or 3.00 V, P8-46 ranges from 300
    // to 1000, or 3.00 to 10.00 V. In the same way the dormant frequency P8-51 stays at or below
    // the wakeup frequency P8-49. Both halves of a pair must name each other's register, or one
    // end could be set past the other. Renumbering P8-44 also means editing the choice text of
    // P8-43.
    return a_make_group(0xF8, "辅助功能 ", "Auxiliary Functions", a_pick(m, {
        {ALL, num ( 0, "点动运行频率",             "Jog running frequency",               0,              kUpToMaxFrequency, "Hz",  "0.01")},
        {ALL, num ( 1, "点动加速时间",             "Jog acceleration time",               0,              65000,             "s",   "0.1")},
        {ALL, num ( 2, "点动减速时间",             "Jog deceleration time",               0,              65000,             "s",   "0.1")},
        {ALL, num ( 3, "加速时间2",                "Acceleration time 2",                 0,              65000,             "s",   "0.1")},
        {ALL, num ( 4, "减速时间2",                "Deceleration time 2",                 0,              65000,             "s",   "0.1")},
        {ALL, num ( 5, "加速时间3",                "Acceleration time 3",                 0,              65000,             "s",   "0.1")},
        {ALL, num ( 6, "减速时间3",                "Deceleration time 3",                 0,              65000,             "s",   "0.1")},
        {ALL, num ( 7, "加速时间4",                "Acceleration time 4",                 0,              65000,             "s",   "0.1")},
        {ALL, num ( 8, "减速时间4",                "Deceleration time 4",                 0,              65000,             "s",   "0.1")},
        {ALL, num ( 9, "跳跃频率1",                "Jump frequency 1",                    0,              kUpToMaxFrequency, "Hz",  "0.01")},
        {ALL, num (10, "跳跃频率2",                "Jump frequency 2",                    0,              kUpToMaxFrequency, "Hz",  "0.01")},
        {D,   num (11, "跳跃频率幅度",             "Frequency jump amplitude",            0,              kUpToMaxFrequency, "Hz",  "0.01")},
        {D,   num (12, "正反转死区时间",           "Forward/Reverse rotation dead-zone time", 0,              30000,             "s",   "0.1")},
        {D,   hex (13, "反转控制使能",             "Reverse control",                     options({
                  {0, "Reverse running enabled"}, {1, "Reverse running disabled"}}))},
        {ALL, hex (14, "设定频率低于下限频率运行模式", "Running mode when set frequency lower than frequency lower limit",
                  options({{0, "Run at frequency lower limit"}, {1, "Stop"}, {2, "Run at zero speed"}}))},
        {ALL, num (15, "下垂控制",                 "Droop control",                       0,              1000,              "Hz",  "0.01")},
        {ALL, num (16, "设定累计上电到达时间",     "Accumulative power-on time threshold", 0,              65000,             "h")},
        {ALL, num (17, "设定累计运行到达时间",     "Accumulative running time threshold", 0,              65000,             "h")},
        {ALL, hex (18, "启动保护选择",             "Startup protection",                  a_no_yes())},
        {ALL, num (19, "频率检测值(FDT1)",         "Frequency detection value (FDT1)",    0,              kUpToMaxFrequency, "Hz",  "0.01")},
        {ALL, num (20, "频率检测滞后值(FDT1)",     "Frequency detection hysteresis (FDT1)", 0,              1000,              "%",   "0.1")},
        {ALL, num (21, "频率到达检出宽度",         "Detection range of frequency reached", 0,              1000,              "%",   "0.1")},
        {D,   hex (22, "加减速过程中跳跃频率是否有效", "Jump frequency during acceleration/deceleration", a_disabled_enabled())},
        {ALL, num (25, "加速时间1与加速时间2切换频率点", "Frequency switchover point between acceleration time 1 and acceleration time 2",
                                                                                     0, kUpToMaxFrequency, "Hz", "0.01")},
        {ALL, num (26, "减速时间1与减速时间2切换频率点", "Frequency switchover point between deceleration time 1 and deceleration time 2",
                                                                                     0, kUpToMaxFrequency, "Hz", "0.01")},
        {ALL, hex (27, "端子点动优先",             "Terminal JOG preferred",              a_disabled_enabled())},
        {ALL, num (28, "频率检测值(FDT2)",         "Frequency detection value (FDT2)",    0,              kUpToMaxFrequency, "Hz",  "0.01")},
        {ALL, num (29, "频率检测滞后值(FDT2)",     "Frequency detection hysteresis (FDT2)", 0,              1000,              "%",   "0.1")},
        {ALL, num (30, "任意到达频率检测值1",      "Any frequency reaching detection value 1", 0,              kUpToMaxFrequency, "Hz",  "0.01")},
        {ALL, num (31, "任意到达频率检出宽度1",    "Any frequency reaching detection amplitude 1", 0,              1000,              "%",   "0.1")},
        {ALL, num (32, "任意到达频率检测值2",      "Any frequency reaching detection value 2", 0,              kUpToMaxFrequency, "Hz",  "0.01")},
        {ALL, num (33, "任意到达频率检出宽度2",    "Any frequency reaching detection amplitude 2", 0,              1000,              "%",   "0.1")},
        {ALL, num (34, "零电流检测水平",           "Zero current detection level",        0,              3000,              "%",   "0.1")},
        {ALL, num (35, "零电流检测延迟时间",       "Zero current detection delay time",   1,              60000,             "s",   "0.01")},
        {ALL, num (36, "输出电流超限值",           "Output overcurrent threshold",        0,              3000,              "%",   "0.1")},
        {ALL, num (37, "输出电流超限检测延迟时间", "Output overcurrent detection delay time", 0,              60000,             "s",   "0.01")},
        {ALL, num (38, "任意到达电流1",            "Any current reaching 1",              0,              3000,              "%",   "0.1")},
        {ALL, num (39, "任意到达电流1宽度",        "Any current reaching 1 amplitude",    0,              3000,              "%",   "0.1")},
        {ALL, num (40, "任意到达电流2",            "Any current reaching 2",              0,              3000,              "%",   "0.1")},
        {ALL, num (41, "任意到达电流2宽度",        "Any current reaching 2 amplitude",    0,              3000,              "%",   "0.1")},
        {ALL, hex (42, "定时功能选择",             "Timing function",                     a_disabled_enabled())},
        {ALL, hex (43, "定时运行时间选择",         "Timing duration source",              options({
                  {0, "Set by P8-44"}, {1, "AI1"}, {2, "AI2"}, {3, a_ai3(m)}}))},
        {ALL, num (44, "定时运行时间",             "Timing duration",                     0,              65000,             "Min", "0.1")},
        {ALL, num (45, "AI1输入电压保护值下限",    "AI1 input voltage lower limit",       0,              max_ref(P8_46),    "V",   "0.01")},
        {ALL, num (46, "AI1输入电压保护值上限",    "AI1 input voltage upper limit",       min_ref(P8_45), 1000,              "V",   "0.01")},
        {ALL, num (47, "模块温度到达",             "Module temperature threshold",        0,              100,               "°C")},
        {ALL, hex (48, "散热风扇控制",             "Cooling fan control",                 options({
                  {0, "Fan working during running"}, {1, "Fan working continuously"}}))},
        {ALL, num (49, "唤醒频率",                 "Wakeup frequency",                    min_ref(P8_51), kUpToMaxFrequency, "Hz",  "0.01")},
        {ALL, num (50, "唤醒延迟时间",             "Wakeup delay time",                   0,              65000,             "s",   "0.1")},
        {ALL, num (51, "休眠频率",                 "Dormant frequency",                   0,              max_ref(P8_49),    "Hz",  "0.01")},
        {ALL, num (52, "休眠延迟时间",             "Dormant delay time",                  0,              65000,             "s",   "0.1")},
        {ALL, num (53, "本次运行到达时间设定",     "Current running time reached",        0,              65000,             "Min", "0.1")},
        {D,   num (54, "输出功率校正系数",         "Output power correction coefficient", 0,              2000,              "%",   "0.1")},
        {B,   num (55, "紧急停车减速时间",         "Deceleration time for emergency stop", 0,              65000,             "s",   "0.1")},
        {B,   num (56, "反转频率上限",             "Frequency upper limit in reverse direction", 0,              kUpToMaxFrequency, "Hz",  "0.01")},
    }));
}
