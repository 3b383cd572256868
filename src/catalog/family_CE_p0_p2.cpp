// CIRRO/EVRO groups P0 (basic functions), P1 (start/stop control) and P2 (V/F control).
#include "catalog/family_CE_low_groups.h"
#include "catalog/family_CE_options.h"
#include "catalog/family_CE_select.h"

// Builds the tables for basic functions, start/stop and V/F control for a given model. The three
// functions work alike: shared choice lists and addresses are prepared first, the complete entry
// list goes to ce_pick with the model, and the result goes to ce_group with the group byte. Model
// differences are therefore marked on single entries, with evro_only, instead of by branches.
// Indexes are decimal here and match the numbers in the texts, so entry 16 is the P0-16 named by a
// choice of entry 15. Limits that depend on another parameter are given as references, some of
// them into group P4.
GroupDef ce_group_p0(CEModel model)
{
    // One choice list serves the three digits of P0-19. Its keys run from 0 to 9, so a choice
    // fills exactly one decimal digit; a tenth source with key 10 would spill into the next digit.
    // The list is const and captioned takes its argument by value, so renaming the first element
    // changes a copy and leaves this list intact for the next use.
    const OptField binding = options({
        {0, "No binding"}, {1, "Digital setting"}, {2, "AI1"}, {3, "AI2"}, {4, "Panel potentiometer"},
        {5, "Pulse setting (DI5)"}, {6, "Multi-reference"}, {7, "Simple PLC"}, {8, "PID"},
        {9, "Communication setting"},
    });
    // Used for both digits of P0-03, motor 1 in the units and motor 2 in the tens. A value of 20
    // thus means SVC for motor 1 and V/F control for motor 2. The list must not be empty, because
    // captioned writes to its front element without a check.
    const OptField control_method = options({
        {0, "Sensorless vector control (SVC)"}, {1, "Closed-loop vector control (FVC)"}, {2, "V/F control"},
    });
    // Entries made with dec pack several choices into decimal digits, the first field being the
    // units digit, as the text of choice 1 in P0-10 shows: 21 there means X and Y operation with
    // the larger of the two taken. Changing the field order changes the meaning of stored values.
    // P0-16 and P0-18 refer to each other so that the lower limit can't pass the upper one; with
    // P0-18 at 1000, P0-16 starts at 10.00 Hz. P0-14 itself has fixed limits, 5000 to 32000, or
    // 50.00 to 320.00 Hz.
    return ce_group(0xF0, "基本功能组", "Basic function group", ce_pick(model, {
        hex (1,  "机型显示", "Drive type", options({{1, "G type (constant torque load)"}, {2, "P type (fan and pump load)"}})),
        dec (3,  "电机控制方式", "Motor control method", {
                 captioned("Motor 1 control method", control_method),
                 captioned("Motor 2 control method", control_method)}),
        hex (4,  "命令源选择", "Command source selection", options({
                 {0, "Operation panel command channel (LED off)"}, {1, "Terminal command channel (LED on)"},
                 {2, "Communication command channel (LED flashing)"}})),
        hex (5,  "运行时频率指令UP/DOWN基准", "Base frequency for UP/DOWN modification during running",
                 options({{0, "Running frequency"}, {1, "Set frequency"}})),
        hex (6,  "主频率源X选择", "Main frequency source X selection", ce_frequency_sources()),
        hex (7,  "辅助频率源Y选择", "Auxiliary frequency source Y selection", ce_frequency_sources()),
        hex (8,  "叠加时辅助频率源Y范围选择", "Range of auxiliary frequency Y for X and Y operation",
                 options({{0, "Relative to maximum frequency"}, {1, "Relative to main frequency X"}})),
        num (9,  "叠加时辅助频率源Y范围", "Range of auxiliary frequency Y", 0, 150, "%"),
        dec (10, "频率源选择", "Frequency source selection", {
                 field("Frequency source selection", {{0, "Main frequency source X"}, {1, "X and Y operation (relationship by tens digit)"},
                       {2, "Switchover between X and Y"}, {3, "Switchover between X and \"X and Y operation\""},
                       {4, "Switchover between Y and \"X and Y operation\""}}),
                 field("Operation relationship of main and auxiliary frequency", {{0, "Main + auxiliary"}, {1, "Main - auxiliary"},
                       {2, "Max (main, auxiliary)"}, {3, "Min (main, auxiliary)"}})}),
        num (11, "预置频率", "Preset frequency", 0, ce_max_frequency, "Hz", "0.01"),
        hex (13, "频率指令小数点", "Frequency reference resolution", options({{1, "0.1 Hz"}, {2, "0.01 Hz"}})),
        num (14, "最大频率", "Maximum frequency", 5000, 32000, "Hz", "0.01"),
        hex (15, "上限频率源", "Source of frequency upper limit", options({
                 {0, "Set by P0-16"}, {1, "AI1"}, {2, "AI2"}, {3, "Panel potentiometer"}, {4, "Pulse setting (DI5)"},
                 {5, "Communication setting"}})),
        num (16, "上限频率", "Frequency upper limit", min_ref(parameter_address(0xF0, 18)), ce_max_frequency, "Hz", "0.01"),
        num (17, "上限频率偏置", "Frequency upper limit offset", 0, ce_max_frequency, "Hz", "0.01"),
        num (18, "下限频率", "Frequency lower limit", 0, max_ref(parameter_address(0xF0, 16)), "Hz", "0.01"),
        dec (19, "命令源捆绑频率源", "Command source binding selection", {
                 captioned("Binding frequency source for operation panel command", binding),
                 captioned("Binding frequency source for terminal command", binding),
                 captioned("Binding frequency source for communication command", binding)}),
        num (20, "载波频率", "Carrier frequency", 5, 160, "kHz", "0.1"),
        hex (21, "载波频率随温度调整", "Carrier frequency adjusted with temperature", ce_no_yes()),
        hex (22, "加减速时间单位", "Acceleration/Deceleration time unit", options({{0, "1 s"}, {1, "0.1 s"}, {2, "0.01 s"}})),
        hex (23, "加减速时间基准频率", "Acceleration/Deceleration time base frequency", options({
                 {0, "Maximum frequency (P0-14)"}, {1, "Set frequency"}, {2, "100 Hz"}})),
        hex (24, "运行方向", "Running direction", options({{0, "Same direction"}, {1, "Reverse direction"}})),
        num (25, "加速时间1", "Acceleration time 1", 0, 65000, "s", "0.1"),
        num (26, "减速时间1", "Deceleration time 1", 0, 65000, "s", "0.1"),
        num (27, "叠加时辅助频率源偏置频率", "Frequency offset of auxiliary frequency source for X and Y operation", 0, 32000, "Hz", "0.01"),
        hex (28, "数字设定频率停机记忆选择", "Retentive of digital setting frequency upon stop", options({{0, "Not retentive"}, {1, "Retentive"}})),
    }));
}

// Apart from the stop DC braking start frequency in P1-14, whose top is ce_max_frequency, the
// numeric limits in this group are plain constants, so its entries can be edited without following
// references to other parameters. P1-05 and P1-06 each serve two purposes, DC braking or
// pre-excitation, which is why both names stand in one caption.
GroupDef ce_group_p1(CEModel model)
{
    // Steps differ between entries with the same unit, so a raw limit can't be copied without its
    // step: 500 is 5.00 s for P1-21 at 0.01, but would be 50.0 s for P1-04 at 0.1. Percent entries
    // without a step, such as P1-05, count whole percent, while P1-08 counts tenths and reaches
    // 100.0 % at 1000. The two flux braking entries at the end carry the evro_only mark and belong
    // together, since P1-30 enables what P1-31 tunes.
    return ce_group(0xF1, "启停控制", "Start-stop control", ce_pick(model, {
        hex (0,  "启动方式", "Start mode", options({
                 {0, "Direct start"}, {1, "Rotational speed tracking restart"}, {2, "Pre-excited start (asynchronous motor)"}})),
        hex (1,  "转速跟踪方式", "Rotational speed tracking mode", options({
                 {0, "From frequency at stop"}, {1, "From zero speed"}, {2, "From maximum frequency"}})),
        num (2,  "转速跟踪快慢", "Rotational speed tracking speed", 1, 100),
        num (3,  "启动频率", "Startup frequency", 0, 1000, "Hz", "0.01"),
        num (4,  "启动频率保持时间", "Startup frequency holding time", 0, 1000, "s", "0.1"),
        num (5,  "启动直流制动电流/预励磁电流", "Startup DC braking current/Pre-excited current", 0, 100, "%"),
        num (6,  "启动直流制动时间/预励磁时间", "Startup DC braking time/Pre-excited time", 0, 1000, "s", "0.1"),
        hex (7,  "加减速方式", "Acceleration/Deceleration mode", options({
                 {0, "Linear acceleration/deceleration"}, {1, "S-curve acceleration/deceleration A"},
                 {2, "S-curve acceleration/deceleration B"}})),
        num (8,  "S曲线开始段时间比例", "Time proportion of S-curve start segment", 0, 1000, "%", "0.1"),
        num (9,  "S曲线结束段时间比例", "Time proportion of S-curve end segment", 0, 1000, "%", "0.1"),
        hex (10, "停机方式", "Stop mode", options({{0, "Decelerate to stop"}, {1, "Coast to stop"}})),
        num (11, "停机直流制动等待时间", "Waiting time of stop DC braking", 0, 1000, "s", "0.1"),
        num (12, "停机直流制动电流", "Stop DC braking current", 0, 100, "%"),
        num (13, "停机直流制动时间", "Stop DC braking time", 0, 1000, "s", "0.1"),
        num (14, "停机直流制动起始频率", "Initial frequency of stop DC braking", 0, ce_max_frequency, "Hz", "0.01"),
        num (15, "制动使用率", "Brake use ratio", 0, 100, "%"),
        hex (16, "运行频率低于下限频率动作", "Action when running frequency is lower than frequency lower limit", options({
                 {0, "Run at frequency lower limit"}, {1, "Stop"}, {2, "Run at zero speed"}})),
        hex (17, "上电时端子运行命令保护", "Terminal RUN command protection at power-on", options({
                 {0, "Terminal RUN command invalid at power-on"}, {1, "Terminal RUN command valid at power-on"}})),
        num (21, "退磁时间", "Demagnetization time", 0, 500, "s", "0.01"),
        hex (23, "反转控制", "Reverse control", options({{0, "Reverse running enabled"}, {1, "Reverse running disabled"}})),
        num (24, "正反转死区时间", "Forward/Reverse rotation dead-zone time", 0, 30000, "s", "0.1"),
        num (25, "转速跟踪闭环电流大小", "Speed tracking closed-loop current", 30, 200, "%"),
        num (26, "转速跟踪闭环电流下限", "Speed tracking current lower limit", 10, 100, "%"),
        num (27, "转速跟踪电压上升时间", "Speed tracking voltage rise time", 5, 30, "s", "0.1"),
        num (28, "转速跟踪退磁时间", "Speed tracking demagnetization time", 0, 500, "s", "0.01"),
        num (29, "停机频率", "Stop frequency", 0, 1000, "Hz", "0.01"),
        evro_only(hex(30, "磁通制动", "Flux braking", ce_disabled_enabled())),
        evro_only(num(31, "磁通制动增益", "Flux braking gain", 100, 150)),
    }));
}

// Entries 3 to 8 describe the multi-point curve as three frequency and voltage pairs, frequencies
// on odd indexes and voltages on even ones. Just the frequencies are chained; the voltages have
// fixed limits of 0 to 100.0 %, so nothing here forces them to rise from point to point.
GroupDef ce_group_p2(CEModel model)
{
    // Addresses of the three curve frequencies, named once because neighbouring entries need them
    // as limits. They are addresses, not frequencies, and must follow if entries 3, 5 or 7 are
    // renumbered. The order kept is F1 <= F2 <= F3: with F2 at 2500, F1 ends and F3 begins at
    // 25.00 Hz.
    const uint16_t f1 = parameter_address(0xF2, 3), f2 = parameter_address(0xF2, 5), f3 = parameter_address(0xF2, 7);
    // Choice keys of P2-00 are register values and not positions: 5, 7 and 9 are left out, so the
    // list must not be renumbered to close the gaps. F3 is capped by the rated motor frequency
    // P4-05 and the separation voltage P2-16 by the rated motor voltage P4-02. Both pairs share
    // unit and step, 0.01 Hz and whole volts, so a raw value means the same on either side;
    // changing the step of one side would break the comparison. Entries 20 to 23 hold the stall
    // settings marked for EVRO, with P2-23 running from 200.0 to 800.0 V.
    return ce_group(0xF2, "V/F 控制参数", "V/F control parameters", ce_pick(model, {
        hex (0,  "VF曲线设定", "V/F curve setting", options({
                 {0, "Linear V/F"}, {1, "Multi-point V/F"}, {2, "Square V/F"}, {3, "1.2-power V/F"}, {4, "1.4-power V/F"},
                 {6, "1.6-power V/F"}, {8, "1.8-power V/F"}, {10, "V/F complete separation"}, {11, "V/F half separation"}})),
        num (1,  "转矩提升", "Torque boost", 0, 300, "%", "0.1"),
        num (2,  "转矩提升截止频率", "Cut-off frequency of torque boost", 0, ce_max_frequency, "Hz", "0.01"),
        num (3,  "多点VF频率点1", "Multi-point V/F frequency 1 (F1)", 0, max_ref(f2), "Hz", "0.01"),
        num (4,  "多点VF电压点1", "Multi-point V/F voltage 1 (V1)", 0, 1000, "%", "0.1"),
        num (5,  "多点VF频率点2", "Multi-point V/F frequency 2 (F2)", min_ref(f1), max_ref(f3), "Hz", "0.01"),
        num (6,  "多点VF电压点2", "Multi-point V/F voltage 2 (V2)", 0, 1000, "%", "0.1"),
        num (7,  "多点VF频率点3", "Multi-point V/F frequency 3 (F3)", min_ref(f2), max_ref(parameter_address(0xF4, 5)), "Hz", "0.01"),
        num (8,  "多点VF电压点3", "Multi-point V/F voltage 3 (V3)", 0, 1000, "%", "0.1"),
        num (9,  "VF转差补偿增益", "V/F slip compensation gain", 0, 2000, "%", "0.1"),
        num (10, "VF过励磁增益", "V/F over-excitation gain", 0, 200),
        num (11, "VF振荡抑制增益", "V/F oscillation suppression gain", 0, 100),
        hex (13, "VF分离的电压源", "Voltage source for V/F separation", options({
                 {0, "Digital setting (P2-16)"}, {1, "AI1"}, {2, "AI2"}, {3, "Panel potentiometer"}, {4, "Pulse setting (DI5)"},
                 {5, "Multi-reference"}, {6, "Simple PLC"}, {7, "PID"}, {8, "Communication setting"}})),
        num (15, "VF分离的电压上升时间", "Voltage rise time of V/F separation", 0, 10000, "s", "0.1"),
        num (16, "VF分离的电压数字设定", "Voltage digital setting for V/F separation", 0, max_ref(parameter_address(0xF4, 2)), "V"),
        num (17, "VF分离的电压下降时间", "Voltage decline time of V/F separation", 0, 10000, "s", "0.1"),
        hex (18, "VF分离停机方式选择", "Stop mode selection upon V/F separation", options({
                 {0, "Frequency and voltage declining to 0 independently"},
                 {1, "Frequency declining after voltage declines to 0"}})),
        num (19, "过流失速动作电流", "Overcurrent stall action current", 50, 200, "%"),
        evro_only(hex(20, "过流失速使能", "Overcurrent stall enable", ce_disabled_enabled())),
        evro_only(num(21, "过流失速抑制增益", "Overcurrent stall suppression gain", 0, 100)),
        evro_only(hex(22, "过压失速使能", "Overvoltage stall enable", ce_disabled_enabled())),
        evro_only(num(23, "过压失速动作电压", "Overvoltage stall action voltage", 2000, 8000, "V", "0.1")),
    }));
}
