// CIRRO/EVRO groups PA (PID function) and PB (swing frequency, fixed length and count).
#include "catalog/family_CE_high_groups.h"

// Choices for the PID reference of PA.00. The feedback source has its own list because its numbers
// differ: AI1 is 1 here but 0 for the feedback, so the two lists cannot be shared.
static OptField pid_sources()
{
    // Value 0 takes the reference from the digital setting in PA.01; the other values name an
    // external or multi-segment source.
    return options({{0, "PA-01 digital setting"},
                    {1, "AI1"},
                    {2, "AI2"},
                    {3, "Panel potentiometer"},
                    {4, "High-speed pulse HDI"},
                    {5, "Communication given"},
                    {6, "Multi-segment instruction"}});
}

// Holds two sets of gain, integral and differential time. The second set (PA.18-PA.20) repeats the
// limits and scales of the first (PA.05-PA.07), so a range changed in one set should be changed in
// the other. PA.21 chooses how the switch between them is made. PA.15 to PA.17 have no rows.
GroupDef ce_group_pa()
{
    // The integral times start at 1, that is 0.01 s, so zero is out of range, while the
    // differential times may be 0. The switching deviations bound each other through 0xFA16 and
    // 0xFA17: with deviation 1 at 200 (20.0 %), deviation 2 may range from 200 to 1000, and
    // deviation 1 may not go above deviation 2. PA.28 carries two separate settings in one
    // register, so it is described by two fields instead of one option list. Time scales vary by
    // row: 10000 is 10.000 s for Td1, while 6000 is 60.00 s for the filters.
    return ce_group(0xFA, "PID 功能", "PID function", {
        hex (0x00, "PID 给定源",             "PID reference source",                  pid_sources()),
        num (0x01, "PID 数值给定",           "PID digital reference",                 0, 1000, "%", "0.1"),
        hex (0x02, "PID 反馈源",             "PID feedback source",                   options({
                 {0, "AI1"}, {1, "AI2"}, {2, "Panel potentiometer"}, {3, "AI1-AI2"},
                 {4, "High-speed pulse HDI"}, {5, "Communication given"}, {6, "AI1+AI2"},
                 {7, "MAX(|AI1|, |AI2|)"}, {8, "MIN(|AI1|, |AI2|)"}})),
        hex (0x03, "PID 作用方向",           "PID action direction",                  options({
                 {0, "Positive action"}, {1, "Negative action"}})),
        num (0x04, "PID 给定反馈量程",       "PID reference feedback range",          0, 65535),
        num (0x05, "比例增益 Kp1",           "Proportional gain Kp1",                 0, 1000, "", "0.1"),
        num (0x06, "积分时间 Ti1",           "Integral time Ti1",                     1, 1000, "s", "0.01"),
        num (0x07, "微分时间 Td1",           "Differential time Td1",                 0, 10000, "s", "0.001"),
        num (0x08, "PID 偏差极限",           "PID deviation limit",                   0, 1000, "%", "0.1"),
        num (0x09, "PID 反转截止频率",       "PID reverse cut-off frequency",         0, max_ref(kCeMaxFrequency), "Hz", "0.01"),
        num (0x0A, "PID 微分限幅",           "PID differential limit",                0, 10000, "%", "0.01"),
        num (0x0B, "PID 给定变化时间",       "PID reference change time",             0, 65000, "s", "0.01"),
        num (0x0C, "PID 反馈滤波时间",       "PID feedback filter time",              0, 6000, "s", "0.01"),
        num (0x0D, "PID 输出滤波时间",       "PID output filter time",                0, 6000, "s", "0.01"),
        num (0x0E, "PID 反馈丢失检测值",     "PID feedback loss detection value",     0, 1000, "%", "0.1"),
        num (0x12, "比例增益 Kp2",           "Proportional gain Kp2",                 0, 1000, "", "0.1"),
        num (0x13, "积分时间 Ti2",           "Integral time Ti2",                     1, 1000, "s", "0.01"),
        num (0x14, "微分时间 Td2",           "Differential time Td2",                 0, 10000, "s", "0.001"),
        hex (0x15, "PID 参数切换条件",       "PID parameter switching condition",     options({
                 {0, "No switching"}, {1, "Switch by DI terminal"}, {2, "Switch automatically by deviation"}})),
        num (0x16, "PID 参数切换偏差 1",     "PID parameter switching deviation 1",   0, max_ref(0xFA17), "%", "0.1"),
        num (0x17, "PID 参数切换偏差 2",     "PID parameter switching deviation 2",   min_ref(0xFA16), 1000, "%", "0.1"),
        num (0x18, "PID 初值",               "PID initial value",                     0, 1000, "%", "0.1"),
        num (0x19, "PID 初值保持时间",       "PID initial value holding time",        0, 65000, "s", "0.01"),
        num (0x1A, "两次输出偏差正向最大值", "Maximum positive deviation of two outputs", 0, 10000, "%", "0.01"),
        num (0x1B, "两次输出偏差反向最大值", "Maximum negative deviation of two outputs", 0, 10000, "%", "0.01"),
        dec (0x1C, "PID 积分属性",           "PID integral properties",               {
                 field("Integral separation",                            {{0, "Invalid"}, {1, "Valid"}}),
                 field("Stop integrating when the output reaches the limit", {{0, "Continue integrating"}, {1, "Stop integrating"}})}),
        hex (0x1D, "PID 停机运算",           "PID operation at stop",                 options({
                 {0, "No operation at stop"}, {1, "Operation at stop"}})),
    });
}

// Combines three functions in one group: swing frequency in PB.00-PB.04, length in PB.05-PB.07 and
// counting in PB.08-PB.09. PB.00 decides whether the swing amplitude refers to the centre or to
// the maximum frequency, so the same percentage can mean a different number of hertz.
GroupDef ce_group_pb()
{
    // The swing amplitude reaches 100.0 % (raw 1000) and the kick amplitude 50.0 % (raw 500). The
    // cycle runs from 0.1 to 3000.0 s and cannot be zero. Pulses per meter has no unit but is
    // scaled, so it passes an empty unit ahead of the scale: a raw 1000 is 100.0 pulses, and the
    // range starts at 0.1. Lengths count whole meters without a scale, and both count values start
    // at 1.
    return ce_group(0xFB, "摆频、定长和计数", "Swing Frequency, Fixed Length and Count", {
        hex (0x00, "摆幅设定方式",           "Swing amplitude setting mode",          options({
                 {0, "Relative to the centre frequency"}, {1, "Relative to the maximum frequency"}})),
        num (0x01, "摆频幅度",               "Swing frequency amplitude",             0, 1000, "%", "0.1"),
        num (0x02, "突跳频率幅度",           "Kick frequency amplitude",              0, 500, "%", "0.1"),
        num (0x03, "摆频周期",               "Swing frequency cycle",                 1, 30000, "s", "0.1"),
        num (0x04, "三角波上升时间系数",     "Triangle wave rise time coefficient",   1, 1000, "%", "0.1"),
        num (0x05, "设定长度",               "Set length",                            0, 65535, "m"),
        num (0x06, "实际长度",               "Actual length",                         0, 65535, "m"),
        num (0x07, "每米脉冲数",             "Number of pulses per meter",            1, 65535, "", "0.1"),
        num (0x08, "设定计数值",             "Set count value",                       1, 65535),
        num (0x09, "指定计数值",             "Designated count value",                1, 65535),
    });
}
