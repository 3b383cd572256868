// CIRRO/EVRO groups PD (torque control) and PE (AI multi-point curves).
#include "catalog/family_CE_high_groups.h"

// Builds two parameter tables that take no model argument, so CIRRO and EVRO get the same PD and
// PE entries. An entry carries its own index, bilingual name, choices or raw limits, unit and
// step, and ce_group ties the list to its group byte. The index is written out in hex, so gaps
// such as 0x02 or 0x05 in PD are harmless and list position has no part in addressing. A limit is
// either a raw number or a min_ref/max_ref naming another parameter by full address, which makes
// it depend on that parameter's value. No state is kept between calls.
GroupDef ce_group_pd()
{
    // Limits are raw register counts, to be multiplied by the step: -2000 to 2000 at 0.1 gives
    // -200.0 % to 200.0 %, and 65000 at 0.01 gives 650.00 s. The torque setting needs snum because
    // its range goes below zero. Choice 0 of index 0x00 names PD-01 in its text, so renumbering
    // index 0x01 means changing that text too.
    return ce_group(0xFD, "组转矩控制", "Torque control", {
        hex (0x00, "转矩设定源选择",         "Torque setting source selection",       options({
                 {0, "Digital setting (PD-01)"}, {1, "AI1"}, {2, "AI2"}, {3, "Panel potentiometer"},
                 {4, "High-speed pulse HDI"}, {5, "Communication given"},
                 {6, "MIN(AI1, AI2)"}, {7, "MAX(AI1, AI2)"}})),
        snum(0x01, "转矩数字设定",           "Torque digital setting",                -2000, 2000, "%", "0.1"),
        num (0x03, "转矩控制正向最大频率",   "Torque control forward maximum frequency", 0, max_ref(kCeMaxFrequency), "Hz", "0.01"),
        num (0x04, "转矩控制反向最大频率",   "Torque control reverse maximum frequency", 0, max_ref(kCeMaxFrequency), "Hz", "0.01"),
        num (0x06, "转矩加速时间",           "Torque acceleration time",              0, 65000, "s", "0.01"),
        num (0x07, "转矩减速时间",           "Torque deceleration time",              0, 65000, "s", "0.01"),
        hex (0x08, "速度/转矩控制方式选择",  "Speed/torque control selection",        options({
                 {0, "Speed control"}, {1, "Torque control"}})),
        num (0x0A, "静摩擦转矩补偿",         "Static friction torque compensation",   0, 500, "%", "0.1"),
    });
}

// References use group byte plus index, so 0xFE04 is index 0x04 here. With 0xFE02 at 300 and
// 0xFE06 at 800, inflection point 2 must lie between 3.00 V and 8.00 V. The outer ends are fixed
// at -1000 and 1000, and the chain stops between indexes 0x06 and 0x08, so curves 4 and 5 don't
// limit each other. Renumbering an input breaks its neighbours' references.
GroupDef ce_group_pe()
{
    // Each curve has four points; the inputs of neighbouring points bound one another.
    return ce_group(0xFE, "AI 多点曲线设定", "AI multi-point curve setting", {
        snum(0x00, "AI 曲线 4 最小输入",             "AI curve 4 minimum input",                         -1000, max_ref(0xFE02), "V", "0.01"),
        snum(0x01, "AI 曲线 4 最小输入对应设定",     "AI curve 4 minimum input corresponding setting",   -1000, 1000, "%", "0.1"),
        snum(0x02, "AI 曲线 4 拐点 1 输入",          "AI curve 4 inflection point 1 input",              min_ref(0xFE00), max_ref(0xFE04), "V", "0.01"),
        snum(0x03, "AI 曲线 4 拐点 1 输入对应设定",  "AI curve 4 inflection point 1 corresponding setting", -1000, 1000, "%", "0.1"),
        snum(0x04, "AI 曲线 4 拐点 2 输入",          "AI curve 4 inflection point 2 input",              min_ref(0xFE02), max_ref(0xFE06), "V", "0.01"),
        snum(0x05, "AI 曲线 4 拐点 2 输入对应设定",  "AI curve 4 inflection point 2 corresponding setting", -1000, 1000, "%", "0.1"),
        snum(0x06, "AI 曲线 4 最大输入",             "AI curve 4 maximum input",                         min_ref(0xFE04), 1000, "V", "0.01"),
        snum(0x07, "AI 曲线 4 最大输入对应设定",     "AI curve 4 maximum input corresponding setting",   -1000, 1000, "%", "0.1"),
        snum(0x08, "AI 曲线 5 最小输入",             "AI curve 5 minimum input",                         -1000, max_ref(0xFE0A), "V", "0.01"),
        snum(0x09, "AI 曲线 5 最小输入对应设定",     "AI curve 5 minimum input corresponding setting",   -1000, 1000, "%", "0.1"),
        snum(0x0A, "AI 曲线 5 拐点 1 输入",          "AI curve 5 inflection point 1 input",              min_ref(0xFE08), max_ref(0xFE0C), "V", "0.01"),
        snum(0x0B, "AI 曲线 5 拐点 1 输入对应设定",  "AI curve 5 inflection point 1 corresponding setting", -1000, 1000, "%", "0.1"),
        snum(0x0C, "AI 曲线 5 拐点 2 输入",          "AI curve 5 inflection point 2 input",              min_ref(0xFE0A), max_ref(0xFE0E), "V", "0.01"),
        snum(0x0D, "AI 曲线 5 拐点 2 输入对应设定",  "AI curve 5 inflection point 2 corresponding setting", -1000, 1000, "%", "0.1"),
        snum(0x0E, "AI 曲线 5 最大输入",             "AI curve 5 maximum input",                         min_ref(0xFE0C), 1000, "V", "0.01"),
        snum(0x0F, "AI 曲线 5 最大输入对应设定",     "AI curve 5 maximum input corresponding setting",   -1000, 1000, "%", "0.1"),
        snum(0x18, "AI1 设定跳跃点",                 "AI1 setting jump point",                           -1000, 1000, "%", "0.1"),
        num (0x19, "AI1 设定跳跃幅度",               "AI1 setting jump amplitude",                       0, 1000, "%", "0.1"),
        snum(0x1A, "AI2 设定跳跃点",                 "AI2 setting jump point",                           -1000, 1000, "%", "0.1"),
        num (0x1B, "AI2 设定跳跃幅度",               "AI2 setting jump amplitude",                       0, 1000, "%", "0.1"),
    });
}
