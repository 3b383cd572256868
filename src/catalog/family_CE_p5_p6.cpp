// CIRRO/EVRO groups P5 (input terminals) and P6 (output terminals).
#include "catalog/family_CE_low_groups.h"
#include "catalog/family_CE_options.h"
#include "catalog/family_CE_select.h"

// Builds the input and output terminal tables for a given model. Terminals of one kind share a
// function list, so a function added to that list appears for all terminals using it, including
// the analogue inputs used as digital ones. Scaling entries come in pairs of input limits that
// refer to each other by address, plus a setting for either end. ce_pick receives the whole list
// with the model; DI8 to DI10 are marked for CIRRO, while the output group has no marked entries.
GroupDef ce_group_p5(CEModel model)
{
    // Shared by the digits of P5-13 and P5-44. In P5-13 the units digit is DI1 and the
    // ten-thousands digit DI5, so 10001 makes DI1 and DI5 valid at low level and leaves DI2 to DI4
    // at high. captioned works on a copy, so this list keeps its own first element.
    const OptField level = options({{0, "High level valid"}, {1, "Low level valid"}});
    // Keys start at 1, so 0 isn't a listed choice for either digit of P5-45; 21 gives AI1 curve 1
    // and AI2 curve 2. The texts quote parameter numbers in decimal, whereas group PE writes its
    // indexes in hex: PE-08 to PE-15 are 0x08 to 0x0F there. Renumbering those entries means
    // changing these texts.
    const OptField curve = options({
        {1, "Curve 1 (2 points, P5-15 to P5-18)"}, {2, "Curve 2 (2 points, P5-20 to P5-23)"},
        {3, "Curve 3 (panel potentiometer, P5-25 to P5-26)"}, {4, "Curve 4 (multi-point, PE-00 to PE-07)"},
        {5, "Curve 5 (multi-point, PE-08 to PE-15)"}});
    // Minimum and maximum refer to each other, which keeps the curve's input range from being
    // reversed. With the maximum at 800, the minimum ends at 8.00 V.
    const uint16_t ai1_min = parameter_address(0xF5, 15), ai1_max = parameter_address(0xF5, 17);
    // Curve 2 has its own pair, so its limits move independently of curve 1.
    const uint16_t ai2_min = parameter_address(0xF5, 20), ai2_max = parameter_address(0xF5, 22);
    // Same rule for the pulse input, but in steps of 0.01 kHz: the fixed top of 10000 is 100.00
    // kHz.
    const uint16_t pulse_min = parameter_address(0xF5, 30), pulse_max = parameter_address(0xF5, 32);
    // EVRO's control board has seven digital inputs, CIRRO's ten.
    return ce_group(0xF5, "输入端子", "Input terminal", ce_pick(model, {
        hex (0,  "DI1端子功能选择", "DI1 function selection", ce_di_functions()),
        hex (1,  "DI2端子功能选择", "DI2 function selection", ce_di_functions()),
        hex (2,  "DI3端子功能选择", "DI3 function selection", ce_di_functions()),
        hex (3,  "DI4端子功能选择", "DI4 function selection", ce_di_functions()),
        hex (4,  "DI5端子功能选择", "DI5 function selection", ce_di_functions()),
        hex (5,  "DI6端子功能选择", "DI6 function selection", ce_di_functions()),
        hex (6,  "DI7端子功能选择", "DI7 function selection", ce_di_functions()),
        cirro_only(hex(7, "DI8端子功能选择", "DI8 function selection", ce_di_functions())),
        cirro_only(hex(8, "DI9端子功能选择", "DI9 function selection", ce_di_functions())),
        cirro_only(hex(9, "DI10端子功能选择", "DI10 function selection", ce_di_functions())),
        num (10, "DI滤波时间", "DI filter time", 0, 1000, "s", "0.001"),
        hex (11, "端子命令方式", "Terminal command mode", options({
                 {0, "Two-wire mode 1"}, {1, "Two-wire mode 2"}, {2, "Three-wire mode 1"}, {3, "Three-wire mode 2"}})),
        num (12, "端子UP/DOWN变化率", "Terminal UP/DOWN rate", 1, 65535, "Hz/s", "0.001"),
        dec (13, "端子有效逻辑1", "Terminal valid logic 1", {
                 captioned("DI1 valid mode", level), captioned("DI2 valid mode", level),
                 captioned("DI3 valid mode", level), captioned("DI4 valid mode", level),
                 captioned("DI5 valid mode", level)}),
        num (15, "AI曲线1最小输入", "AI curve 1 minimum input", 0, max_ref(ai1_max), "V", "0.01"),
        snum(16, "AI曲线1最小输入对应设定", "Corresponding setting of AI curve 1 minimum input", -1000, 1000, "%", "0.1"),
        num (17, "AI曲线1最大输入", "AI curve 1 maximum input", min_ref(ai1_min), 1000, "V", "0.01"),
        snum(18, "AI曲线1最大输入对应设定", "Corresponding setting of AI curve 1 maximum input", -1000, 1000, "%", "0.1"),
        num (19, "AI1滤波时间", "AI1 filter time", 0, 1000, "s", "0.01"),
        num (20, "AI曲线2最小输入", "AI curve 2 minimum input", 0, max_ref(ai2_max), "V", "0.01"),
        snum(21, "AI曲线2最小输入对应设定", "Corresponding setting of AI curve 2 minimum input", -1000, 1000, "%", "0.1"),
        num (22, "AI曲线2最大输入", "AI curve 2 maximum input", min_ref(ai2_min), 1000, "V", "0.01"),
        snum(23, "AI曲线2最大输入对应设定", "Corresponding setting of AI curve 2 maximum input", -1000, 1000, "%", "0.1"),
        num (24, "AI2滤波时间", "AI2 filter time", 0, 1000, "s", "0.01"),
        snum(25, "面板电位器最小值对应设定", "Corresponding setting of panel potentiometer minimum", -1000, 1000, "%", "0.1"),
        snum(26, "面板电位器最大值对应设定", "Corresponding setting of panel potentiometer maximum", -1000, 1000, "%", "0.1"),
        num (27, "面板电位器滤波时间", "Panel potentiometer filter time", 0, 1000, "s", "0.01"),
        snum(28, "AI设定跳跃点", "Jump point of AI input corresponding setting", -1000, 1000, "%", "0.1"),
        num (29, "AI设定跳跃幅度", "Jump amplitude of AI input corresponding setting", 0, 1000, "%", "0.1"),
        num (30, "PULSE最小输入", "PULSE minimum input", 0, max_ref(pulse_max), "kHz", "0.01"),
        snum(31, "PULSE最小输入对应设定", "Corresponding setting of PULSE minimum input", -1000, 1000, "%", "0.1"),
        num (32, "PULSE最大输入", "PULSE maximum input", min_ref(pulse_min), 10000, "kHz", "0.01"),
        snum(33, "PULSE最大输入对应设定", "Corresponding setting of PULSE maximum input", -1000, 1000, "%", "0.1"),
        num (34, "PULSE滤波时间", "PULSE filter time", 0, 1000, "s", "0.01"),
        num (35, "DI1延迟时间", "DI1 delay time", 0, 36000, "s", "0.1"),
        num (36, "DI2延迟时间", "DI2 delay time", 0, 36000, "s", "0.1"),
        num (37, "DI3延迟时间", "DI3 delay time", 0, 36000, "s", "0.1"),
        hex (38, "DI5输入方式", "DI5 input mode", options({{0, "Ordinary digital input"}, {1, "High-speed pulse input"}})),
        hex (39, "AI1端子功能选择(当作DI)", "AI1 function selection (used as DI)", ce_di_functions()),
        hex (40, "AI2端子功能选择(当作DI)", "AI2 function selection (used as DI)", ce_di_functions()),
        num (41, "AI作为DI高电平阈值", "High level threshold of AI used as DI", 0, 1000, "%", "0.1"),
        num (42, "AI作为DI低电平阈值", "Low level threshold of AI used as DI", 0, 1000, "%", "0.1"),
        dec (44, "AI作为DI时有效模式选择", "Valid mode selection when AI is used as DI terminal", {
                 captioned("AI1 valid mode", level), captioned("AI2 valid mode", level)}),
        dec (45, "AI曲线选择", "AI curve selection", {
                 captioned("AI1 curve selection", curve), captioned("AI2 curve selection", curve)}),
    }));
}

// The corresponding output voltages, P6-14 and P6-16 for AO1, aren't tied to one another, unlike
// the limits they belong to. A falling characteristic is therefore within range, for example 1000
// at the lower limit and 0 at the upper, or 10.00 V down to 0.00 V.
GroupDef ce_group_p6(CEModel model)
{
    // Entries 13 and 15 limit each other through these addresses, so the lower limit can't pass
    // the upper one. They are signed and span -100.0 % to 100.0 %.
    const uint16_t ao1_low = parameter_address(0xF6, 13), ao1_high = parameter_address(0xF6, 15);
    // AO2 repeats the AO1 layout four indexes further on, 17 to 20 instead of 13 to 16; a change
    // to one block usually needs the same change in the other.
    const uint16_t ao2_low = parameter_address(0xF6, 17), ao2_high = parameter_address(0xF6, 19);
    // P6-00 chooses how the FM terminal works, and the entries for both modes stay in the list
    // whatever its value: P6-01 and P6-21 belong to the switch output, P6-09 and P6-12 to the
    // pulse output. Digital outputs take their functions from one shared list, and FMP, AO1 and
    // AO2 from another, so the same number can mean different things in P6-05 and P6-09. Delays
    // reach 3600.0 s at raw 36000, while the analogue filters count hundredths and end at 10.00 s.
    return ce_group(0xF6, "输出端子", "Output terminal", ce_pick(model, {
        hex (0,  "FM端子输出方式", "FM terminal output mode", options({
                 {0, "Pulse output (FMP)"}, {1, "Switch signal output (FMR)"}})),
        hex (1,  "FMR输出功能选择", "FMR function (open-collector output terminal)", ce_do_functions()),
        hex (2,  "继电器1输出功能选择", "Relay 1 function (T/A-T/B-T/C)", ce_do_functions()),
        hex (3,  "继电器2输出功能选择", "Relay 2 function (P/A-P/B-P/C)", ce_do_functions()),
        hex (4,  "DO1输出功能选择", "DO1 function (open-collector output terminal)", ce_do_functions()),
        hex (5,  "DO2输出功能选择", "DO2 function (open-collector output terminal)", ce_do_functions()),
        hex (9,  "FMP输出功能选择", "FMP function (pulse output terminal)", ce_analog_output_functions()),
        hex (10, "AO1输出功能选择", "AO1 function", ce_analog_output_functions()),
        hex (11, "AO2输出功能选择", "AO2 function", ce_analog_output_functions()),
        num (12, "FMP输出最大频率", "Maximum FMP output frequency", 1, 10000, "kHz", "0.01"),
        snum(13, "AO1输出下限", "AO1 output lower limit", -1000, max_ref(ao1_high), "%", "0.1"),
        num (14, "下限对应AO1输出", "AO1 output at lower limit", 0, 1000, "V", "0.01"),
        snum(15, "AO1输出上限", "AO1 output upper limit", min_ref(ao1_low), 1000, "%", "0.1"),
        num (16, "上限对应AO1输出", "AO1 output at upper limit", 0, 1000, "V", "0.01"),
        snum(17, "AO2输出下限", "AO2 output lower limit", -1000, max_ref(ao2_high), "%", "0.1"),
        num (18, "下限对应AO2输出", "AO2 output at lower limit", 0, 1000, "V", "0.01"),
        snum(19, "AO2输出上限", "AO2 output upper limit", min_ref(ao2_low), 1000, "%", "0.1"),
        num (20, "上限对应AO2输出", "AO2 output at upper limit", 0, 1000, "V", "0.01"),
        num (21, "FMR输出延迟时间", "FMR output delay time", 0, 36000, "s", "0.1"),
        num (22, "继电器1输出延迟时间", "Relay 1 output delay time", 0, 36000, "s", "0.1"),
        num (23, "继电器2输出延迟时间", "Relay 2 output delay time", 0, 36000, "s", "0.1"),
        num (26, "DO1输出延迟时间", "DO1 output delay time", 0, 36000, "s", "0.1"),
        num (27, "DO2输出延迟时间", "DO2 output delay time", 0, 36000, "s", "0.1"),
        num (28, "AO1输出滤波时间", "AO1 output filter time", 0, 1000, "s", "0.01"),
        num (29, "AO2输出滤波时间", "AO2 output filter time", 0, 1000, "s", "0.01"),
    }));
}
