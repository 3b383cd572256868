// ARVO/BELTA/DELMA groups PB (wobble, length, count), PC (multi-reference and simple PLC),
// PD (communication), PP (parameter management) and A5 (control optimization).
#include "catalog/family_A.h"

using namespace amask;
using namespace areg;

// ARVO and BELTA match all ten rows. DELMA matches only 5 to 9, the length and count parameters,
// so its group starts at number 5 and code that reads the result cannot take the first entry to be
// parameter 0. The model affects nothing but this selection, since no text or limit below depends
// on it.
GroupDef a_group_pb(AModel m)
{
    // The lower limit is 1 instead of 0 where a zero is excluded: the swing cycle, the rise
    // coefficient, the pulses per meter and both count values. Pulses per meter, for instance,
    // runs from 1 to 65535 in steps of 0.1, which is 0.1 to 6553.5. The upper limit of 65535 is
    // the largest unsigned 16-bit value, so those rows have no room to grow within one such
    // register. The jump amplitude stops at 500, or 50.0%, half the range of the swing amplitude.
    return a_make_group(0xFB, "摆频、定长和计数", "Wobble Frequency, Fixed Length And Count", a_pick(m, {
        {AB,  hex ( 0, "摆频设定方式",       "Swing frequency setting mode",            options({
                  {0, "Relative to the central frequency"}, {1, "Relative to the maximum frequency"}}))},
        {AB,  num ( 1, "摆频幅度",           "Swing frequency amplitude",               0, 1000,  "%", "0.1")},
        {AB,  num ( 2, "突跳频率幅度",       "Jump frequency amplitude",                0, 500,   "%", "0.1")},
        {AB,  num ( 3, "摆频周期",           "Swing frequency cycle",                   1, 30000, "s", "0.1")},
        {AB,  num ( 4, "三角波上升时间系数", "Triangular wave rising time coefficient", 1, 1000,  "%", "0.1")},
        {ALL, num ( 5, "设定长度",           "Set length",                              0, 65535, "m")},
        {ALL, num ( 6, "实际长度",           "Actual length",                           0, 65535, "m")},
        {ALL, num ( 7, "每米脉冲数",         "Number of pulses per meter",              1, 65535, "",  "0.1")},
        {ALL, num ( 8, "设定计数值",         "Set count value",                         1, 65535)},
        {ALL, num ( 9, "指定计数值",         "Designated count value",                  1, 65535)},
    }));
}

// DELMA matches all fifty-two rows, 0 to 51, with sixteen references and sixteen PLC steps. ARVO
// and BELTA match twenty-eight, with references and steps 0 to 7 only. Numbers are not closed up
// for them: 8 to 15 and 34 to 49 are simply absent, and parameters 16, 50 and 51 keep the same
// number on each model. A position in the selected list therefore does not equal the parameter
// number.
GroupDef a_group_pc(AModel m)
{
    // Step n occupies two numbers, 18 + 2n for its running time and 19 + 2n for its ramp choice:
    // step 7 has 32 and 33, step 15 has 48 and 49. Both rows of a step must carry the same mask,
    // and that mask must match the one on the reference with the same index, or a model would get
    // half a step. The references use snum because they go below zero, from -1000 to 1000, or
    // -100.0% to 100.0%. A running time of 65000 is 6500.0 seconds or hours according to PC-50,
    // hence the unit "s(h)".
    return a_make_group(0xFC, "多段指令和简易 PLC ", "Multi-Reference And Simple PLC Function", a_pick(m, {
        // Multi-reference: percentage of the maximum frequency, negative for reverse
        {ALL, snum( 0, "多段指令0",               "Reference 0",                     -1000, 1000,  "%",    "0.1")},
        {ALL, snum( 1, "多段指令1",               "Reference 1",                     -1000, 1000,  "%",    "0.1")},
        {ALL, snum( 2, "多段指令2",               "Reference 2",                     -1000, 1000,  "%",    "0.1")},
        {ALL, snum( 3, "多段指令3",               "Reference 3",                     -1000, 1000,  "%",    "0.1")},
        {ALL, snum( 4, "多段指令4",               "Reference 4",                     -1000, 1000,  "%",    "0.1")},
        {ALL, snum( 5, "多段指令5",               "Reference 5",                     -1000, 1000,  "%",    "0.1")},
        {ALL, snum( 6, "多段指令6",               "Reference 6",                     -1000, 1000,  "%",    "0.1")},
        {ALL, snum( 7, "多段指令7",               "Reference 7",                     -1000, 1000,  "%",    "0.1")},
        {D,   snum( 8, "多段指令8",               "Reference 8",                     -1000, 1000,  "%",    "0.1")},
        {D,   snum( 9, "多段指令9",               "Reference 9",                     -1000, 1000,  "%",    "0.1")},
        {D,   snum(10, "多段指令10",              "Reference 10",                    -1000, 1000,  "%",    "0.1")},
        {D,   snum(11, "多段指令11",              "Reference 11",                    -1000, 1000,  "%",    "0.1")},
        {D,   snum(12, "多段指令12",              "Reference 12",                    -1000, 1000,  "%",    "0.1")},
        {D,   snum(13, "多段指令13",              "Reference 13",                    -1000, 1000,  "%",    "0.1")},
        {D,   snum(14, "多段指令14",              "Reference 14",                    -1000, 1000,  "%",    "0.1")},
        {D,   snum(15, "多段指令15",              "Reference 15",                    -1000, 1000,  "%",    "0.1")},
        {ALL, hex (16, "简易PLC运行方式",         "Simple PLC running mode",         options({
                  {0, "Stop after the drive runs one cycle"}, {1, "Keep final values after the drive runs one cycle"},
                  {2, "Repeat after the drive runs one cycle"}}))},
        {ALL, dec (17, "简易PLC掉电记忆选择",     "Simple PLC retentive selection",  {
                  field("power down memory selection", {{0, "No memory after power failure"}, {1, "Memory after power failure"}}),
                  field("shutdown memory selection", {{0, "No memory at shutdown"}, {1, "Shutdown memory"}})})},
        // Simple PLC steps: running time (unit by PC-50) and acceleration/deceleration time 1 to 4 (0 to 3)
        {ALL, num (18, "简易PLC第0段运行时间",    "Running time of simple PLC reference 0", 0,     65000, "s(h)", "0.1")},
        {ALL, num (19, "简易PLC第0段加减速时间选择", "Acceleration/deceleration time selection of simple PLC reference 0", 0,     3)},
        {ALL, num (20, "简易PLC第1段运行时间",    "Running time of simple PLC reference 1", 0,     65000, "s(h)", "0.1")},
        {ALL, num (21, "简易PLC第1段加减速时间选择", "Acceleration/deceleration time selection of simple PLC reference 1", 0,     3)},
        {ALL, num (22, "简易PLC第2段运行时间",    "Running time of simple PLC reference 2", 0,     65000, "s(h)", "0.1")},
        {ALL, num (23, "简易PLC第2段加减速时间选择", "Acceleration/deceleration time selection of simple PLC reference 2", 0,     3)},
        {ALL, num (24, "简易PLC第3段运行时间",    "Running time of simple PLC reference 3", 0,     65000, "s(h)", "0.1")},
        {ALL, num (25, "简易PLC第3段加减速时间选择", "Acceleration/deceleration time selection of simple PLC reference 3", 0,     3)},
        {ALL, num (26, "简易PLC第4段运行时间",    "Running time of simple PLC reference 4", 0,     65000, "s(h)", "0.1")},
        {ALL, num (27, "简易PLC第4段加减速时间选择", "Acceleration/deceleration time selection of simple PLC reference 4", 0,     3)},
        {ALL, num (28, "简易PLC第5段运行时间",    "Running time of simple PLC reference 5", 0,     65000, "s(h)", "0.1")},
        {ALL, num (29, "简易PLC第5段加减速时间选择", "Acceleration/deceleration time selection of simple PLC reference 5", 0,     3)},
        {ALL, num (30, "简易PLC第6段运行时间",    "Running time of simple PLC reference 6", 0,     65000, "s(h)", "0.1")},
        {ALL, num (31, "简易PLC第6段加减速时间选择", "Acceleration/deceleration time selection of simple PLC reference 6", 0,     3)},
        {ALL, num (32, "简易PLC第7段运行时间",    "Running time of simple PLC reference 7", 0,     65000, "s(h)", "0.1")},
        {ALL, num (33, "简易PLC第7段加减速时间选择", "Acceleration/deceleration time selection of simple PLC reference 7", 0,     3)},
        {D,   num (34, "简易PLC第8段运行时间",    "Running time of simple PLC reference 8", 0,     65000, "s(h)", "0.1")},
        {D,   num (35, "简易PLC第8段加减速时间选择", "Acceleration/deceleration time selection of simple PLC reference 8", 0,     3)},
        {D,   num (36, "简易PLC第9段运行时间",    "Running time of simple PLC reference 9", 0,     65000, "s(h)", "0.1")},
        {D,   num (37, "简易PLC第9段加减速时间选择", "Acceleration/deceleration time selection of simple PLC reference 9", 0,     3)},
        {D,   num (38, "简易PLC第10段运行时间",   "Running time of simple PLC reference 10", 0,     65000, "s(h)", "0.1")},
        {D,   num (39, "简易PLC第10段加减速时间选择", "Acceleration/deceleration time selection of simple PLC reference 10", 0,     3)},
        {D,   num (40, "简易PLC第11段运行时间",   "Running time of simple PLC reference 11", 0,     65000, "s(h)", "0.1")},
        {D,   num (41, "简易PLC第11段加减速时间选择", "Acceleration/deceleration time selection of simple PLC reference 11", 0,     3)},
        {D,   num (42, "简易PLC第12段运行时间",   "Running time of simple PLC reference 12", 0,     65000, "s(h)", "0.1")},
        {D,   num (43, "简易PLC第12段加减速时间选择", "Acceleration/deceleration time selection of simple PLC reference 12", 0,     3)},
        {D,   num (44, "简易PLC第13段运行时间",   "Running time of simple PLC reference 13", 0,     65000, "s(h)", "0.1")},
        {D,   num (45, "简易PLC第13段加减速时间选择", "Acceleration/deceleration time selection of simple PLC reference 13", 0,     3)},
        {D,   num (46, "简易PLC第14段运行时间",   "Running time of simple PLC reference 14", 0,     65000, "s(h)", "0.1")},
        {D,   num (47, "简易PLC第14段加减速时间选择", "Acceleration/deceleration time selection of simple PLC reference 14", 0,     3)},
        {D,   num (48, "简易PLC第15段运行时间",   "Running time of simple PLC reference 15", 0,     65000, "s(h)", "0.1")},
        {D,   num (49, "简易PLC第15段加减速时间选择", "Acceleration/deceleration time selection of simple PLC reference 15", 0,     3)},
        {ALL, hex (50, "简易PLC运行时间单位",     "Time unit of simple PLC running", options({
                  {0, "s (second)"}, {1, "h (hour)"}}))},
        {ALL, hex (51, "多段指令0给定方式",       "Reference 0 source",              options({
                  {0, "Set by PC-00"}, {1, "AI1"}, {2, "AI2"}, {3, a_ai3(m)}, {4, "Pulse setting"}, {5, "PID"},
                  {6, "Set by preset frequency (P0-08), modified via terminal UP/DOWN"}}))},
    }));
}

// Parameters 0 to 6 are common, 7 is limited to ARVO and BELTA, and those from 8 on belong to
// BELTA alone. That gives DELMA seven rows, ARVO eight and BELTA fifteen. Numbers 9, 12 and 16
// have no row for these models, so the numbering of the BELTA part has gaps that must not be
// closed.
GroupDef a_group_pd(AModel m)
{
    // The range 1 to 247 for both address rows is that of individual devices on a Modbus serial
    // line, where 0 is kept for broadcast. Choices 0 and 3 of the data format both mean no parity
    // but differ in stop bits, two against one, so they are not duplicates and both ends of the
    // line must agree on them. The frequency offset is the one row here that needs snum, as it
    // runs from -100.0% to 100.0%. Both timeouts allow 600 steps of 0.1 s, or 60.0 s.
    return a_make_group(0xFD, "通讯参数", "Communication", a_pick(m, {
        {ALL, hex ( 0, "波特率",              "Baud rate",                                a_baud_rates())},
        {ALL, hex ( 1, "数据格式",            "Data format",                              options({
                  {0, "No check (8-N-2)"}, {1, "Even parity check (8-E-1)"}, {2, "Odd parity check (8-O-1)"},
                  {3, "No check (8-N-1)"}}))},
        {ALL, num ( 2, "本机地址",            "Local address",                            1,     247)},
        {ALL, num ( 3, "应答延迟",            "Response delay",                           0,     20,                "ms")},
        {ALL, num ( 4, "通讯超时时间",        "Communication timeout",                    0,     600,               "s",  "0.1")},
        {ALL, hex ( 5, "数据传送格式选择",    "Modbus protocol selection",                options({
                  {0, "Non-standard Modbus protocol"}, {1, "Standard Modbus protocol"}}))},
        {ALL, hex ( 6, "通讯读取电流分辨率",  "Communication reading current resolution", options({{0, "0.01A"}, {1, "0.1A"}}))},
        {AB,  hex ( 7, "通讯写入应答选择",    "Reply to communication writes",            options({
                  {0, "Reply to write"}, {1, "No reply to write"}}))},
        {B,   snum( 8, "通讯给定频率偏置",    "Communication frequency setting offset",   -1000, 1000,              "%",  "0.1")},
        {B,   num (10, "通讯给定频率上限",    "Communication frequency setting upper limit", 0,     kUpToMaxFrequency, "Hz", "0.01")},
        {B,   num (11, "通讯给定频率下限",    "Communication frequency setting lower limit", 0,     kUpToMaxFrequency, "Hz", "0.01")},
        {B,   num (13, "CANlink通讯超时时间", "CANlink communication timeout",            0,     600,               "s",  "0.1")},
        {B,   hex (14, "通讯故障动作选择",    "Action on communication fault",            options({
                  {0, "Coast to stop and report the fault"}, {1, "Decelerate to stop"}, {2, "Continue running"}}))},
        {B,   num (15, "扩展卡通讯地址",      "Expansion card communication address",     1,     247)},
        {B,   num (17, "通讯给定频率增益",    "Communication frequency setting gain",     0,     2000,              "%",  "0.1")},
    }));
}

// The rows all carry the AB mask, so DELMA matches none of them. The group is still built for it
// through the same call, and a caller that handles DELMA must be ready for a group without
// parameters. Adding a row with ALL or D here would make the group appear filled for that model.
GroupDef a_group_pp(AModel m)
{
    // The group code 0x1F does not follow the pattern of the P groups in these tables, where P6 is
    // 0xF6 and PB is 0xFB, so it cannot be derived from the name. In parameter 1 the number in
    // front of each text is the value itself and not an index: the choices go from 2 to 4 and then
    // to 501, and a lookup has to compare keys. Parameter 2 packs two switches into one value, one
    // for each digit, so the order of the two item names decides which digit each describes.
    return a_make_group(0x1F, "功能码管理", "Para. No. Management", a_pick(m, {
        {AB,  num ( 0, "用户密码",           "User password ",           0, 65535)},
        {AB,  hex ( 1, "参数初始化",         "Restore default settings", options({
                  {0, "No operation"}, {1, "Restore factory settings except motor parameters"}, {2, "Clear records"},
                  {4, "Back up current user parameters"}, {501, "Restore user backup parameters"}}))},
        {AB,  dec ( 2, "功能参数组显示选择", "Function parameter group display selection",
                  a_digit_per_item({"U group display selection", "Group A display selection"}, "Do not display", "Show"))},
        {AB,  hex ( 4, "功能码修改属性",     "Modification property",    options({
                  {0, "Modifiable"}, {1, "Not modifiable"}}))},
    }));
}

// Eight parameters are common to the models: 0 to 4, 6, 8 and 9, the first of them through two
// rows. ARVO adds 5 and 7, DELMA adds 5 and 11, and BELTA adds nothing. The AD mask on parameter 5
// leaves out the middle model, so a mask cannot be read as a range of models.
GroupDef a_group_a5(AModel m)
{
    // Parameter 0 is split because only its upper limit differs: 1500, or 15.00 Hz, for ARVO and
    // BELTA, and kUpToMaxFrequency for DELMA. The two masks together cover each model once, which
    // has to stay true when either is edited. Check the step before changing a limit, since
    // neighbouring percentages are scaled differently: the undervoltage threshold of 600 to 1400
    // has a step of 0.1 and means 60.0% to 140.0%, while the dead-zone adjustment of 100 to 200 is
    // in whole percent. The overvoltage threshold covers 200.0 to 2500.0 V.
    return a_make_group(0xA5, " 控制优化参数", "Control Optimization", a_pick(m, {
        {AB,  num ( 0, "DPWM切换上限频率", "DPWM switchover frequency upper limit", 0,    1500,              "Hz", "0.01")},
        {D,   num ( 0, "DPWM切换上限频率", "DPWM switchover frequency upper limit", 0,    kUpToMaxFrequency, "Hz", "0.01")},
        {ALL, hex ( 1, "PWM调制方式",      "PWM modulation mode",                   options({
                  {0, "Asynchronous modulation"}, {1, "Synchronous modulation"}}))},
        {ALL, hex ( 2, "死区补偿模式选择", "Dead zone compensation mode selection", options({
                  {0, "No compensation"}, {1, "Compensation mode 1"}, {2, "Compensation mode 2"}}))},
        {ALL, num ( 3, "随机PWM深度",      "Random PWM depth",                      0,    10)},
        {ALL, hex ( 4, "快速限流使能",     "Rapid current limit",                   a_disabled_enabled())},
        {AD,  num ( 5, "电流检测补偿",     "Current detection compensation",        0,    100)},
        {ALL, num ( 6, "欠压点设置",       "Undervoltage threshold",                600,  1400,              "%",  "0.1")},
        {A,   hex ( 7, "SVC优化模式选择",  "SVC optimization mode selection",       options({
                  {0, "No optimization"}, {1, "Optimization mode 1"}, {2, "Optimization mode 2"}}))},
        {ALL, num ( 8, "死区时间调整",     "Dead-zone time adjustment",             100,  200,               "%")},
        {ALL, num ( 9, "过压点设置",       "Overvoltage threshold",                 2000, 25000,             "V",  "0.1")},
        {D,   hex (11, "节能控制选择",     "Energy-saving control selection",       a_disabled_enabled())},
    }));
}
