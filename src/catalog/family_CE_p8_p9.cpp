// CIRRO/EVRO groups P8 (communication) and P9 (fault and protection).
#include "catalog/family_CE_low_groups.h"
#include "catalog/family_CE_options.h"
#include "catalog/family_CE_select.h"

GroupDef ce_group_p8(CEModel model)
{
    // The current resolution of communication reads sits at P8.06 on CIRRO and P8.11 on EVRO.
    const OptField current_resolution = options({{0, "0.01 A"}, {1, "0.1 A"}});
    return ce_group(0xF8, "通信参数", "Communication parameters", ce_pick(model, {
        hex (0,  "波特率", "Baud rate", ce_baud_rates()),
        hex (1,  "数据格式", "Data format", options({
                 {0, "No check (8-N-2)"}, {1, "Even parity check (8-E-1)"}, {2, "Odd parity check (8-O-1)"},
                 {3, "No check (8-N-1)"}})),
        num (2,  "本机地址", "Local address", 1, 247),
        num (3,  "应答延迟", "Response delay", 0, 20, "ms"),
        num (4,  "通讯超时时间", "Communication timeout", 0, 600, "s", "0.1"),
        hex (5,  "MODBUS数据传送格式", "Modbus data transmission format", options({
                 {0, "Non-standard Modbus protocol"}, {1, "Standard Modbus protocol"}})),
        cirro_only(hex(6, "通讯读取电流分辨率", "Communication reading current resolution", current_resolution)),
        evro_only(hex(11, "通讯读取电流分辨率", "Communication reading current resolution", current_resolution)),
    }));
}

GroupDef ce_group_p9(CEModel model)
{
    const OptField stop_or_run = options({
        {0, "Coast to stop"}, {1, "Stop according to the stop mode"}, {2, "Continue to run"}});
    const OptField stop_only = options({{0, "Coast to stop"}, {1, "Stop according to the stop mode"}});
    return ce_group(0xF9, "故障与保护", "Fault and Protection", ce_pick(model, {
        hex (0,  "电机过载保护选择", "Motor overload protection selection", ce_disabled_enabled()),
        num (1,  "电机过载保护增益", "Motor overload protection gain", 20, 1000, "", "0.01"),
        num (2,  "电机过载预警系数", "Motor overload pre-warning coefficient", 50, 100, "%"),
        num (3,  "过压失速增益", "Overvoltage stall gain", 0, 100),
        num (4,  "过压失速保护电压", "Overvoltage stall protective voltage", 1200, 1500, "%", "0.1"),
        num (5,  "过流失速增益", "Overcurrent stall gain", 0, 100),
        num (6,  "过流失速保护电流", "Overcurrent stall protective current", 100, 200, "%"),
        hex (7,  "上电对地短路保护选择", "Short-circuit to ground upon power-on", ce_disabled_enabled()),
        num (8,  "制动单元动作起始电压", "Braking unit action start voltage", 200, 2000, "V"),
        num (11, "故障自动复位次数", "Fault auto reset times", 0, 20),
        hex (12, "故障自动复位期间故障继电器动作", "Relay action during fault auto reset", options({{0, "Not act"}, {1, "Act"}})),
        num (13, "故障自动复位间隔时间", "Time interval of fault auto reset", 1, 1000, "s", "0.1"),
        hex (14, "输入缺相保护选择", "Input phase loss protection", ce_disabled_enabled()),
        hex (15, "输出缺相保护选择", "Output phase loss protection", ce_disabled_enabled()),
        hex (16, "欠压故障自动复位", "Undervoltage fault reset", options({{0, "Manual reset"}, {1, "Automatic reset"}})),
        num (17, "欠压点设置", "Undervoltage point setting", 600, 1400, "%", "0.1"),
        hex (18, "瞬时停电动作选择", "Action at instantaneous power failure", options({
                 {0, "Invalid"}, {1, "Decelerate"}, {2, "Decelerate to stop"}})),
        num (19, "瞬时停电电压回升判断时间", "Voltage rally judging time at instantaneous power failure", 0, 10000, "s", "0.01"),
        num (20, "瞬时停电动作判断电压", "Judging voltage of instantaneous power failure action", 600, 1000, "%", "0.1"),
        dec (22, "故障保护动作选择1", "Fault protection action 1", {
                 captioned("Motor overload (Err11)", stop_or_run), captioned("Input phase loss (Err12)", stop_or_run),
                 captioned("Output phase loss (Err13)", stop_or_run), captioned("External fault (Err15)", stop_or_run),
                 captioned("Communication fault (Err16)", stop_or_run)}),
        dec (23, "故障保护动作选择2", "Fault protection action 2", {
                 captioned("Encoder fault (Err20)", stop_only), captioned("EEPROM read-write fault (Err21)", stop_only),
                 captioned("Contactor fault (Err17)", stop_only), captioned("Accumulative running time reached (Err26)", stop_or_run),
                 captioned("User-defined fault 1 (Err27)", stop_or_run)}),
        dec (24, "故障保护动作选择3", "Fault protection action 3", {
                 captioned("User-defined fault 2 (Err28)", stop_or_run),
                 captioned("Accumulative power-on time reached (Err29)", stop_or_run),
                 field("Load becoming 0 (Err30)", {{0, "Coast to stop"}, {1, "Stop according to the stop mode"},
                       {2, "Continue to run at 7% of rated motor frequency"}, {3, "Restore the set frequency when the load returns"}}),
                 captioned("PID feedback lost during running (Err31)", stop_or_run),
                 captioned("Speed deviation too large (Err42)", stop_or_run)}),
        hex (26, "故障时继续运行频率选择", "Frequency selection for continuing to run upon fault", options({
                 {0, "Current running frequency"}, {1, "Set frequency"}, {2, "Frequency upper limit"},
                 {3, "Frequency lower limit"}, {4, "Backup frequency upon abnormality"}})),
        num (27, "异常备用频率", "Backup frequency upon abnormality", 0, 1000, "%", "0.1"),
        hex (28, "电机温度传感器类型", "Type of motor temperature sensor", options({
                 {0, "No temperature sensor"}, {1, "PT100"}, {2, "PT1000"}})),
        num (29, "电机过热保护阈值", "Motor overheat protection threshold", 0, 200, "℃"),
        num (30, "电机过热预报警阈值", "Motor overheat pre-warning threshold", 0, 200, "℃"),
        hex (31, "掉载保护选择", "Load becoming 0 protection", ce_disabled_enabled()),
        num (32, "掉载检出水平", "Load becoming 0 detection level", 0, 1000, "%", "0.1"),
        num (33, "掉载检出时间", "Load becoming 0 detection time", 0, 600, "s", "0.1"),
        hex (34, "逐波限流使能", "Fast current limit", ce_disabled_enabled()),
        hex (35, "运行中对地短路检测", "Short-circuit to ground detection during running", ce_disabled_enabled()),
        evro_only(hex(36, "速度偏差过大动作", "Action at too large speed deviation", stop_or_run)),
        evro_only(hex(37, "电机过热保护动作", "Action at motor overheat", stop_or_run)),
        evro_only(hex(38, "通讯超时保护动作", "Action at communication timeout", stop_or_run)),
    }));
}
