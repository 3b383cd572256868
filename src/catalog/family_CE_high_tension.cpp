// EVRO group C1: tension control for winding and unwinding (tension set-point, roll
// diameter, line speed, inertia and friction compensation, closed-loop tension PID,
// broken-material detection and pre-drive).
#include "catalog/family_CE_high_groups.h"
#include "catalog/family_CE_options.h"

// Builds one flat table in ascending serial order; the section remarks inside it only guide the
// reader and do not reach the catalogue. Option texts name other parameters in decimal, whereas
// rows use hex serials: C1-16 to C1-18 are 0x10 to 0x12, C1-26 is 0x1A, and the unused C1.47 is
// 0x2F. Check both notations when moving a row. Frequency limits refer to P0.14 through max_ref,
// so they follow the drive's maximum frequency.
GroupDef ce_group_c1()
{
    // Source numbers are not uniform: AI1 is 1 for the tension setting, 2 for the roll diameter
    // and 0 for the feedback, so each row needs its own option list. Scales differ as well: 65000
    // is 6500.0 mm for a diameter but 65.000 mm for material thickness, and a filter time of 10000
    // is 100.00 s for the roll diameter but 10 s for the line speed, which counts milliseconds.
    // Divisor-like rows such as thickness and pulses per revolution start at 1. The PID output
    // limits are signed, -100.0 to 100.0 %, and so use snum.
    return ce_group(0xC1, "张力控制功能参数", "Tension control function parameters", {
        // Mode and tension set-point
        hex (0x00, "张力控制模式",             "Tension control mode",                     options({
                 {0, "Invalid"}, {1, "Open-loop torque control"}, {2, "Closed-loop speed control"},
                 {3, "Closed-loop torque control"}, {4, "Constant line speed control"}})),
        hex (0x01, "收放卷模式",               "Winding mode",                             options({
                 {0, "Winding"}, {1, "Unwinding"}})),
        num (0x02, "收卷频率限幅",             "Winding frequency limit",                  0, max_ref(kCeMaxFrequency), "Hz", "0.01"),
        num (0x03, "放卷频率限幅",             "Unwinding frequency limit",                0, max_ref(kCeMaxFrequency), "Hz", "0.01"),
        num (0x04, "机械传动比",               "Mechanical transmission ratio",            1, 30000, "", "0.01"),
        hex (0x05, "张力设定源",               "Tension setting source",                   options({
                 {0, "Digital setting (C1-06)"}, {1, "AI1"}, {2, "AI2"}, {3, "Panel potentiometer"},
                 {4, "High-speed pulse HDI"}, {5, "Communication given"}})),
        num (0x06, "张力数字设定",             "Tension digital setting",                  0, 30000, "N"),
        num (0x07, "最大张力",                 "Maximum tension",                          0, 30000, "N"),
        num (0x08, "零速张力提升",             "Zero-speed tension boost",                 0, 1000, "%", "0.1"),
        num (0x09, "零速阈值",                 "Zero-speed threshold",                     0, 1000, "%", "0.1"),
        num (0x0A, "张力锥度系数",             "Tension taper coefficient",                0, 1000, "%", "0.1"),
        num (0x0B, "锥度起始卷径",             "Taper starting roll diameter",             0, 65000, "mm", "0.1"),
        // Roll diameter
        hex (0x0C, "卷径计算方式",             "Roll diameter calculation method",         options({
                 {0, "Calculated from line speed"}, {1, "Accumulated from thickness"}, {2, "AI1"},
                 {3, "AI2"}, {4, "Panel potentiometer"}, {5, "Communication given"}})),
        num (0x0D, "最大卷径",                 "Maximum roll diameter",                    1, 65000, "mm", "0.1"),
        num (0x0E, "卷轴直径",                 "Reel diameter",                            1, 65000, "mm", "0.1"),
        hex (0x0F, "初始卷径来源",             "Initial roll diameter source",             options({
                 {0, "Digital setting (C1-16 to C1-18)"}, {1, "AI1"}, {2, "AI2"}, {3, "Communication given"}})),
        num (0x10, "初始卷径 1",               "Initial roll diameter 1",                  0, 65000, "mm", "0.1"),
        num (0x11, "初始卷径 2",               "Initial roll diameter 2",                  0, 65000, "mm", "0.1"),
        num (0x12, "初始卷径 3",               "Initial roll diameter 3",                  0, 65000, "mm", "0.1"),
        num (0x13, "卷径滤波时间",             "Roll diameter filter time",                0, 10000, "s", "0.01"),
        num (0x14, "卷径每秒最大变化量",       "Maximum roll diameter change per second",  0, 1000, "mm", "0.1"),
        hex (0x15, "卷径掉电记忆",             "Roll diameter memory at power-down",       options({
                 {0, "Not memorized"}, {1, "Memorized"}})),
        num (0x16, "材料厚度",                 "Material thickness",                       1, 65000, "mm", "0.001"),
        num (0x17, "每圈脉冲数",               "Pulses per revolution",                    1, 65535),
        num (0x18, "每层圈数",                 "Turns per layer",                          1, 10000),
        // Line speed and material
        hex (0x19, "线速度来源",               "Line speed source",                        options({
                 {0, "Digital setting (C1-26)"}, {1, "AI1"}, {2, "AI2"}, {3, "High-speed pulse HDI"},
                 {4, "Communication given"}})),
        num (0x1A, "线速度数字设定",           "Line speed digital setting",               0, 65000, "m/min", "0.1"),
        num (0x1B, "最大线速度",               "Maximum line speed",                       0, 65000, "m/min", "0.1"),
        num (0x1C, "卷径计算最低线速度",       "Minimum line speed for roll diameter calculation", 0, 65000, "m/min", "0.1"),
        num (0x1D, "线速度滤波时间",           "Line speed filter time",                   0, 10000, "ms"),
        num (0x1E, "材料密度",                 "Material density",                         1, 30000, "kg/m^3"),
        num (0x1F, "材料宽度",                 "Material width",                           1, 65000, "mm"),
        // Inertia and friction compensation
        hex (0x20, "惯量补偿选择",             "Inertia compensation selection",           ce_disabled_enabled()),
        num (0x21, "惯量补偿基准频率",         "Inertia compensation reference frequency", 0, max_ref(kCeMaxFrequency), "Hz", "0.01"),
        num (0x22, "机械惯量补偿系数",         "Mechanical inertia compensation coefficient", 0, 30000),
        num (0x23, "材料惯量补偿系数",         "Material inertia compensation coefficient", 0, 1000, "%", "0.1"),
        num (0x24, "加速惯量补偿增益",         "Acceleration inertia compensation gain",   0, 2000, "%", "0.1"),
        num (0x25, "减速惯量补偿增益",         "Deceleration inertia compensation gain",   0, 2000, "%", "0.1"),
        num (0x26, "惯量补偿滤波时间",         "Inertia compensation filter time",         0, 10000, "ms"),
        hex (0x27, "摩擦补偿选择",             "Friction compensation selection",          ce_disabled_enabled()),
        num (0x28, "静摩擦补偿转矩",           "Static friction compensation torque",      0, 500, "%", "0.1"),
        num (0x29, "滑动摩擦补偿系数",         "Sliding friction compensation coefficient", 0, 500, "%", "0.1"),
        num (0x2A, "摩擦补偿滤波时间",         "Friction compensation filter time",        0, 10000, "ms"),
        num (0x2B, "静摩擦补偿频率范围",       "Static friction compensation frequency range", 0, max_ref(kCeMaxFrequency), "Hz", "0.01"),
        num (0x2C, "张力转矩上限",             "Tension torque upper limit",               0, 2000, "%", "0.1"),
        num (0x2D, "张力转矩下限",             "Tension torque lower limit",               0, 2000, "%", "0.1"),
        num (0x2E, "转矩加减速时间",           "Torque acceleration/deceleration time",    0, 65000, "s", "0.01"),
        // Closed-loop tension PID (C1.47 is not used)
        hex (0x30, "张力反馈来源",             "Tension feedback source",                  options({
                 {0, "AI1"}, {1, "AI2"}, {2, "Panel potentiometer"}, {3, "High-speed pulse HDI"},
                 {4, "Communication given"}})),
        hex (0x31, "张力 PID 作用方向",        "Tension PID action direction",             options({
                 {0, "Positive action"}, {1, "Negative action"}})),
        num (0x32, "张力 PID 比例增益 1",      "Tension PID proportional gain 1",          0, 1000, "", "0.1"),
        num (0x33, "张力 PID 积分时间 1",      "Tension PID integral time 1",              1, 10000, "s", "0.01"),
        num (0x34, "张力 PID 微分时间",        "Tension PID differential time",            0, 10000, "s", "0.001"),
        num (0x35, "张力 PID 比例增益 2",      "Tension PID proportional gain 2",          0, 1000, "", "0.1"),
        num (0x36, "张力 PID 积分时间 2",      "Tension PID integral time 2",              1, 10000, "s", "0.01"),
        hex (0x37, "张力 PID 参数切换",        "Tension PID parameter switching",          options({
                 {0, "No switching"}, {1, "Switch by roll diameter"}, {2, "Switch by DI terminal"}})),
        num (0x38, "张力 PID 偏差极限",        "Tension PID deviation limit",              0, 1000, "%", "0.1"),
        num (0x39, "张力 PID 输出频率限幅",    "Tension PID output frequency limit",       0, max_ref(kCeMaxFrequency), "Hz", "0.01"),
        num (0x3A, "张力 PID 反馈滤波时间",    "Tension PID feedback filter time",         0, 6000, "s", "0.01"),
        num (0x3B, "张力 PID 输出滤波时间",    "Tension PID output filter time",           0, 6000, "s", "0.01"),
        snum(0x3C, "张力 PID 输出上限",        "Tension PID output upper limit",           -1000, 1000, "%", "0.1"),
        num (0x3D, "张力 PID 积分限幅",        "Tension PID integral limit",               0, 1000, "%", "0.1"),
        snum(0x3E, "张力 PID 输出下限",        "Tension PID output lower limit",           -1000, 1000, "%", "0.1"),
        // Broken material detection and pre-drive
        hex (0x3F, "断料检测",                 "Broken material detection",                ce_disabled_enabled()),
        num (0x40, "断料检测阈值",             "Broken material detection threshold",      0, 1000, "%", "0.1"),
        num (0x41, "断料检测时间",             "Broken material detection time",           0, 600, "s", "0.1"),
        num (0x42, "断料检测最低线速度",       "Minimum line speed for broken material detection", 0, 65000, "m/min", "0.1"),
        hex (0x43, "预驱动选择",               "Pre-drive selection",                      ce_disabled_enabled()),
        num (0x44, "预驱动速度增益",           "Pre-drive speed gain",                     0, 1000, "%", "0.1"),
        num (0x45, "预驱动频率",               "Pre-drive frequency",                      0, max_ref(kCeMaxFrequency), "Hz", "0.01"),
        num (0x46, "预驱动加速时间",           "Pre-drive acceleration time",              0, 65000, "s", "0.01"),
        num (0x47, "卷径到达检测值",           "Roll diameter reached detection value",    0, 65000, "mm", "0.1"),
    });
}
