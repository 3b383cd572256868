// CIRRO/EVRO group P7: auxiliary functions and keypad display.
#include "catalog/family_CE_low_groups.h"
#include "catalog/family_CE_options.h"
#include "catalog/family_CE_select.h"

namespace {

OptField shown(const char* caption) { return bit_field(caption, "Not displayed", "Displayed"); }

} // namespace

GroupDef ce_group_p7(CEModel model)
{
    const uint16_t ai1_low = parameter_address(0xF7, 67), ai1_high = parameter_address(0xF7, 68);
    return ce_group(0xF7, "辅助功能与键盘显示", "Accessibility and keyboard display", ce_pick(model, {
        num (0,  "点动运行频率", "Jog running frequency", 0, ce_max_frequency, "Hz", "0.01"),
        num (1,  "点动加速时间", "Jog acceleration time", 0, 65000, "s", "0.1"),
        num (2,  "点动减速时间", "Jog deceleration time", 0, 65000, "s", "0.1"),
        num (3,  "加速时间2", "Acceleration time 2", 0, 65000, "s", "0.1"),
        num (4,  "减速时间2", "Deceleration time 2", 0, 65000, "s", "0.1"),
        num (5,  "加速时间3", "Acceleration time 3", 0, 65000, "s", "0.1"),
        num (6,  "减速时间3", "Deceleration time 3", 0, 65000, "s", "0.1"),
        num (7,  "加速时间4", "Acceleration time 4", 0, 65000, "s", "0.1"),
        num (8,  "减速时间4", "Deceleration time 4", 0, 65000, "s", "0.1"),
        num (9,  "跳跃频率1", "Jump frequency 1", 0, ce_max_frequency, "Hz", "0.01"),
        num (10, "跳跃频率2", "Jump frequency 2", 0, ce_max_frequency, "Hz", "0.01"),
        num (11, "跳跃频率幅度", "Frequency jump amplitude", 0, ce_max_frequency, "Hz", "0.01"),
        num (12, "加速时间1与加速时间2切换频率点", "Frequency switchover point between acceleration time 1 and 2", 0, ce_max_frequency, "Hz", "0.01"),
        hex (15, "加减速过程中跳跃频率是否有效", "Jump frequency during acceleration/deceleration", ce_disabled_enabled()),
        hex (16, "端子点动优先", "Terminal JOG preferred", ce_disabled_enabled()),
        num (17, "频率检测值(FDT1)", "Frequency detection value (FDT1)", 0, 32000, "Hz", "0.01"),
        num (18, "频率检测滞后值(FDT1)", "Frequency detection hysteresis (FDT1)", 0, 1000, "%", "0.1"),
        num (19, "频率到达检出宽度", "Detection range of frequency reached", 0, 1000, "%", "0.1"),
        num (20, "频率检测值(FDT2)", "Frequency detection value (FDT2)", 0, 32000, "Hz", "0.01"),
        num (21, "频率检测滞后值(FDT2)", "Frequency detection hysteresis (FDT2)", 0, 1000, "%", "0.1"),
        num (22, "减速时间1与减速时间2切换频率点", "Frequency switchover point between deceleration time 1 and 2", 0, ce_max_frequency, "Hz", "0.01"),
        num (23, "设定累计上电到达时间", "Accumulative power-on time threshold", 0, 65000, "h"),
        num (24, "设定累计运行到达时间", "Accumulative running time threshold", 0, 65000, "h"),
        hex (26, "STOP/RESET键停机功能", "STOP/RESET key function", options({
                 {0, "STOP/RESET key enabled only in operation panel control"},
                 {1, "STOP/RESET key enabled in any operation mode"}})),
        hex (27, "MF.K键功能选择", "MF.K key function selection", options({
                 {0, "MF.K key disabled"}, {1, "Switchover between operation panel control and remote command control"},
                 {2, "Switchover between forward rotation and reverse rotation"}, {3, "Forward JOG"}, {4, "Reverse JOG"}})),
        hex (28, "参数修改属性", "Parameter modification property", options({{0, "Modifiable"}, {1, "Not modifiable"}})),
        bits(29, "LED运行显示参数", "LED running display", {
                 shown("Running frequency 1 (Hz)"), shown("Set frequency (Hz)"), shown("Bus voltage (V)"),
                 shown("Output voltage (V)"), shown("Output current (A)"), shown("Output power (kW)"),
                 shown("Output torque (%)"), shown("DI input status"), shown("DO output status"),
                 shown("AI1 voltage (V)"), shown("AI2 voltage (V)"), shown("Panel potentiometer voltage (V)"),
                 shown("Count value"), shown("Length value"), shown("Load speed display"), shown("PID setting")}),
        bits(30, "LED停机显示参数", "LED stop display", {
                 shown("Set frequency (Hz)"), shown("Bus voltage (V)"), shown("DI input status"),
                 shown("DO output status"), shown("AI1 voltage (V)"), shown("AI2 voltage (V)"),
                 shown("Panel potentiometer voltage (V)"), shown("Count value"), shown("Length value"),
                 shown("PLC stage"), shown("Load speed"), shown("PID setting"), shown("Pulse input frequency (kHz)")}),
        num (31, "负载速度显示系数", "Load speed display coefficient", 1, 65000, "", "0.0001"),
        num (36, "逆变器模块散热器温度", "Heatsink temperature of inverter module", 0, 1000, "℃", "0.1"),
        hex (37, "定时功能选择", "Timing function", ce_disabled_enabled()),
        num (38, "定时运行时间", "Timing duration", 0, 65000, "min", "0.1"),
        num (39, "累计上电时间", "Accumulative power-on time", 0, 65535, "h"),
        num (40, "累计运行时间", "Accumulative running time", 0, 65535, "h"),
        num (41, "累计耗电量", "Accumulative power consumption", 0, 65535),
        evro_only(hex(42, "运行时间到达动作", "Action when running time is reached", options({
                 {0, "Continue to run"}, {1, "Stop"}}))),
        num (43, "任意到达频率检测值1", "Any frequency reaching detection value 1", 0, ce_max_frequency, "Hz", "0.01"),
        num (44, "任意到达频率检出幅度1", "Any frequency reaching detection amplitude 1", 0, 1000, "%", "0.1"),
        num (45, "零电流检测水平", "Zero current detection level", 0, 3000, "%", "0.1"),
        num (46, "零电流检测延迟时间", "Zero current detection delay time", 0, 60000, "s", "0.01"),
        num (49, "输出电流超限值", "Output overcurrent threshold", 0, 3000, "%", "0.1"),
        num (50, "输出电流超限检测延迟时间", "Output overcurrent detection delay time", 0, 60000, "s", "0.01"),
        num (51, "任意到达电流1", "Any current reaching 1", 0, 3000, "%", "0.1"),
        num (53, "任意到达频率检测值2", "Any frequency reaching detection value 2", 0, ce_max_frequency, "Hz", "0.01"),
        num (54, "反转运行频率上限", "Frequency upper limit of reverse running", 0, ce_max_frequency, "Hz", "0.01"),
        num (55, "零速检测频率", "Zero-speed detection frequency", 0, ce_max_frequency, "Hz", "0.01"),
        num (56, "任意到达频率检出幅度2", "Any frequency reaching detection amplitude 2", 0, 1000, "%", "0.1"),
        num (57, "载波频率降低起始频率", "Start frequency of carrier frequency reduction", 0, ce_max_frequency, "Hz", "0.01"),
        hex (58, "散热风扇控制", "Cooling fan control", options({
                 {0, "Fan working during running"}, {1, "Fan working continuously"}})),
        num (59, "任意到达电流1宽度", "Any current reaching 1 amplitude", 0, 3000, "%", "0.1"),
        num (60, "任意到达电流2", "Any current reaching 2", 0, 3000, "%", "0.1"),
        num (61, "任意到达电流2宽度", "Any current reaching 2 amplitude", 0, 3000, "%", "0.1"),
        num (62, "本次运行到达时间设定", "Current running time reached", 0, 65000, "min", "0.1"),
        hex (63, "负载速度显示小数点位数", "Number of decimal places for load speed display", options({
                 {0, "0 decimal places"}, {1, "1 decimal place"}, {2, "2 decimal places"}, {3, "3 decimal places"}})),
        num (64, "模块温度到达", "Module temperature threshold", 0, 100, "℃"),
        bits(65, "LED运行显示参数2", "LED running display parameter 2", {
                 shown("PID feedback"), shown("PLC stage"), shown("Pulse input frequency (kHz)"),
                 shown("Running frequency 2 (Hz)"), shown("Remaining running time"),
                 shown("AI1 voltage before correction (V)"), shown("AI2 voltage before correction (V)"),
                 shown("Linear speed"), shown("Current power-on time (h)")}),
        num (67, "AI1输入电压保护值下限", "AI1 input voltage lower limit", 0, max_ref(ai1_high), "V", "0.01"),
        num (68, "AI1输入电压保护值上限", "AI1 input voltage upper limit", min_ref(ai1_low), 1100, "V", "0.01"),
        num (69, "累计长度每米脉冲数", "Number of pulses per meter for the accumulative length", 1, 65535, "", "0.1"),
        num (70, "累计长度", "Accumulative length", 0, 65535, "m"),
        num (71, "DI5脉冲线速度系数", "Linear speed coefficient of DI5 pulse input", 1, 65535, "", "0.1"),
        num (75, "输出功率校正系数", "Output power correction coefficient", 0, 2000, "%", "0.1"),
        hex (76, "功能码显示选择", "Function code display selection", options({
                 {0, "All parameters"}, {1, "User-customized parameters"}, {2, "Parameters changed from factory setting"}})),
        evro_only(hex(80, "死区补偿", "Dead-zone compensation", ce_disabled_enabled())),
        evro_only(num(81, "死区补偿切换频率", "Switchover frequency of dead-zone compensation", 0, ce_max_frequency, "Hz", "0.01")),
    }));
}
