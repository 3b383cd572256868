// CIRRO/EVRO groups P3 (vector control) and P4 (first motor parameters).
#include "catalog/family_CE_low_groups.h"
#include "catalog/family_CE_options.h"
#include "catalog/family_CE_select.h"

// Builds the vector control and first motor tables for a given model. As in the other low groups,
// a full list of entries passes through ce_pick with the model and then into ce_group, with EVRO
// entries marked in place at the end of the list. The two groups are tied to others by address: P3
// takes a limit from P0, and the rated values in P4 serve as limits for P2 as well as for P4
// itself. A change of index, unit or step in P4 therefore has to be followed in the V/F table.
GroupDef ce_group_p3(CEModel model)
{
    // Both addresses are needed before the list, because the two entries limit each other:
    // frequency 1 ends where frequency 2 stands, and frequency 2 begins at frequency 1. With
    // switchover 1 at 500 and switchover 2 at 1000, the first may go up to 10.00 Hz and the second
    // down to 5.00 Hz.
    const uint16_t switchover1 = parameter_address(0xF3, 0), switchover2 = parameter_address(0xF3, 2);
    // The motoring and regenerative torque limits use the same source list, each followed by its
    // own digital setting, P3-15 and P3-17, of 0 to 200.0 %. Steps need care among the times: the
    // loop filter P3-12 reaches 0.100 s at raw 100, while P3-28 counts whole milliseconds. The
    // quick-stop time P3-29 is capped by deceleration time 1, P0-26; both are held in tenths of a
    // second, so with P0-26 at 200 it can't exceed 20.0 s. EVRO indexes jump from 29 to 40, and
    // the gap is part of the addressing.
    return ce_group(0xF3, "矢量控制参数", "Vector control parameters", ce_pick(model, {
        num (0,  "切换频率1", "Switchover frequency 1", 0, max_ref(switchover2), "Hz", "0.01"),
        num (2,  "切换频率2", "Switchover frequency 2", min_ref(switchover1), ce_max_frequency, "Hz", "0.01"),
        num (4,  "速度环比例增益1", "Speed loop proportional gain 1", 1, 100),
        num (5,  "速度环积分时间1", "Speed loop integral time 1", 1, 1000, "s", "0.01"),
        num (6,  "速度环比例增益2", "Speed loop proportional gain 2", 1, 100),
        num (7,  "速度环积分时间2", "Speed loop integral time 2", 1, 1000, "s", "0.01"),
        hex (8,  "速度环积分属性", "Speed loop integral property", options({{0, "Integral enabled"}, {1, "Integral disabled"}})),
        num (11, "矢量控制转差增益", "Vector control slip gain", 50, 200, "%"),
        num (12, "速度环滤波时间常数", "Time constant of speed loop filter", 0, 100, "s", "0.001"),
        num (13, "矢量控制过励磁增益", "Vector control over-excitation gain", 0, 200),
        hex (14, "速度控制方式下转矩上限源", "Torque upper limit source in speed control mode",
                 ce_limit_sources()),
        num (15, "速度控制方式下转矩上限数字设定", "Digital setting of torque upper limit in speed control mode", 0, 2000, "%", "0.1"),
        hex (16, "速度控制方式下转矩上限源(发电)", "Torque upper limit source in speed control mode (regenerative)",
                 ce_limit_sources()),
        num (17, "速度控制方式下转矩上限数字设定(发电)", "Digital setting of torque upper limit in speed control mode (regenerative)", 0, 2000, "%", "0.1"),
        num (18, "励磁调节比例增益", "Excitation adjustment proportional gain", 0, 60000),
        num (19, "励磁调节积分增益", "Excitation adjustment integral gain", 0, 60000),
        num (20, "转矩调节比例增益", "Torque adjustment proportional gain", 0, 60000),
        num (21, "转矩调节积分增益", "Torque adjustment integral gain", 0, 60000),
        hex (22, "速度环积分分离", "Speed loop integral separation", ce_disabled_enabled()),
        num (23, "最大输出电压系数", "Maximum output voltage coefficient", 100, 110, "%"),
        num (24, "弱磁区最大转矩系数", "Maximum torque coefficient in field weakening area", 50, 200, "%"),
        hex (25, "发电功率限制使能", "Regenerative power limit", ce_disabled_enabled()),
        num (26, "发电功率上限", "Regenerative power upper limit", 0, 2000, "%", "0.1"),
        num (27, "低速励磁电流", "Low-speed excitation current", 0, 100, "%"),
        num (28, "速度估算滤波时间", "Speed estimation filter time", 0, 100, "ms"),
        evro_only(num(29, "矢量控制急停减速时间", "Quick-stop deceleration time in vector control", 0, max_ref(parameter_address(0xF0, 26)), "s", "0.1")),
        evro_only(hex(40, "SVC优化模式", "SVC optimization mode", options({
                 {0, "No optimization"}, {1, "Optimization mode 1"}, {2, "Optimization mode 2"}}))),
        evro_only(hex(41, "低频转矩补偿", "Low-frequency torque compensation", ce_disabled_enabled())),
        evro_only(num(42, "低频转矩补偿增益", "Low-frequency torque compensation gain", 0, 100, "%")),
    }));
}

// Rated values here are reference points for other entries: P4-02 and P4-05 are read as limits by
// the V/F group, and P4-04 caps the no-load current P4-07. Many entries start at 1, not 0, so a
// zero voltage, current, speed or resistance is outside the range.
GroupDef ce_group_p4(CEModel model)
{
    // The upper limit 65535 is the largest 16-bit number, so the step decides the real range:
    // 655.35 A for the rated current, 65.535 Ω for the stator resistance. A finer step would
    // shrink the range that fits. P4-04 and P4-07 share the 0.01 A step, which the reference
    // between them depends on: a rated current of 1500 allows a no-load current up to 15.00 A.
    // Leakage and mutual reactance differ in step, 0.01 and 0.1 mH, so their raw values aren't
    // comparable. Entries 28 to 32 hold the synchronous motor data marked for EVRO.
    return ce_group(0xF4, "第一电机参数", "First motor parameter", ce_pick(model, {
        hex (0,  "电机类型选择", "Motor type selection", options({
                 {0, "Common asynchronous motor"}, {1, "Variable frequency asynchronous motor"},
                 {2, "Permanent magnetic synchronous motor"}})),
        num (1,  "电机额定功率", "Rated motor power", 1, 10000, "kw", "0.1"),
        num (2,  "电机额定电压", "Rated motor voltage", 1, 2000, "V"),
        num (4,  "电机额定电流", "Rated motor current", 1, 65535, "A", "0.01"),
        num (5,  "电机额定频率", "Rated motor frequency", 1, ce_max_frequency, "Hz", "0.01"),
        num (6,  "电机额定转速", "Rated motor rotational speed", 1, 65535, "rpm"),
        num (7,  "异步电机空载电流", "No-load current", 1, max_ref(parameter_address(0xF4, 4)), "A", "0.01"),
        num (8,  "异步电机定子电阻", "Stator resistance", 1, 65535, "Ω", "0.001"),
        num (9,  "异步电机转子电阻", "Rotor resistance", 1, 65535, "Ω", "0.001"),
        num (10, "异步电机漏感抗", "Leakage inductive reactance", 1, 65535, "mH", "0.01"),
        num (11, "异步电机互感抗", "Mutual inductive reactance", 1, 65535, "mH", "0.1"),
        hex (12, "电机参数自学习", "Motor parameter auto-tuning", options({
                 {0, "No auto-tuning"}, {1, "Static auto-tuning 1"}, {2, "Complete auto-tuning"}, {3, "Static auto-tuning 2"}})),
        num (13, "编码器线数", "Encoder pulses per revolution", 1, 65535),
        hex (17, "编码器类型", "Encoder type", options({
                 {0, "ABZ incremental encoder"}, {1, "UVW incremental encoder"}, {2, "Resolver"}, {3, "SIN/COS encoder"},
                 {4, "Wire-saving UVW encoder"}})),
        hex (18, "ABZ增量编码器AB相序", "A/B phase sequence of ABZ incremental encoder", options({{0, "Forward"}, {1, "Reverse"}})),
        num (19, "速度反馈PG断线检测时间", "Encoder wire-break fault detection time", 0, 100, "s", "0.1"),
        num (20, "编码器安装角", "Encoder installation angle", 0, 3599, "°", "0.1"),
        num (21, "旋转变压器极对数", "Number of pole pairs of resolver", 1, 65535),
        evro_only(hex(28, "同步机反电动势自学习", "Synchronous motor back EMF auto-tuning", ce_disabled_enabled())),
        evro_only(num(29, "同步机定子电阻", "Stator resistance of synchronous motor", 1, 65535, "Ω", "0.001")),
        evro_only(num(30, "同步机D轴电感", "D-axis inductance of synchronous motor", 1, 65535, "mH", "0.01")),
        evro_only(num(31, "同步机Q轴电感", "Q-axis inductance of synchronous motor", 1, 65535, "mH", "0.01")),
        evro_only(num(32, "同步机反电动势", "Back EMF of synchronous motor", 1, 65535, "V", "0.1")),
    }));
}
