// CIRRO/EVRO groups A0 to A3: the second motor's selection, nameplate, V/F and vector control.
#include "catalog/family_CE_high_groups.h"

// Takes no model because both catalogues use the same rows. All three rows are choices, so each is
// a hex row with an option list and none has numeric limits.
GroupDef ce_group_a0()
{
    // The option numbers are the register values. Value 1 of the control mode is listed as
    // reserved, which leaves V/F control at value 2; dropping the entry must not renumber it. In
    // A0.02 value 0 means the times of motor 1, so the four time sets count from 1 to 4 here,
    // whereas the PLC segments of group PC select them with 0 to 3.
    return ce_group(0xA0, "第二电机参数设定", "Second motor parameter setting", {
        hex (0x00, "电机选择",                 "Motor selection",                          options({
                 {0, "Motor 1"}, {1, "Motor 2"}})),
        hex (0x01, "第二电机控制方式",         "Second motor control mode",                options({
                 {0, "Sensorless vector control (SVC)"}, {1, "Reserved"}, {2, "V/F control"}})),
        hex (0x02, "第二电机加减速时间选择",   "Second motor acceleration/deceleration time selection", options({
                 {0, "Same as motor 1"},
                 {1, "Acceleration/deceleration time 1"},
                 {2, "Acceleration/deceleration time 2"},
                 {3, "Acceleration/deceleration time 3"},
                 {4, "Acceleration/deceleration time 4"}})),
    });
}

// Nameplate and model data of the second motor. The rows from rated power to mutual inductance
// start at 1, so zero is out of range for them; only the oscillation suppression gain may be 0.
GroupDef ce_group_a1()
{
    // Two upper limits are references to other registers. The rated frequency is bounded by P0.14,
    // and the no-load current by 0xA104, which is group A1 serial 0x04, the rated current. Both
    // currents count 0.01 A, so the raw values compare directly: a rated current of 1500 (15.00 A)
    // limits the no-load current to 1500. Scales differ between similar rows: 65535 is 655.35 mH
    // for leakage inductance but 6553.5 mH for mutual inductance. Serial 0x03 has no row.
    return ce_group(0xA1, "第二电机参数", "Second Motor Parameters", {
        hex (0x00, "电机类型选择",             "Motor type selection",                     options({
                 {0, "Common asynchronous motor"}, {1, "Variable frequency asynchronous motor"}})),
        num (0x01, "电机额定功率",             "Rated motor power",                        1, 10000, "kw", "0.1"),
        num (0x02, "电机额定电压",             "Rated motor voltage",                      1, 2000, "V"),
        num (0x04, "电机额定电流",             "Rated motor current",                      1, 65535, "A", "0.01"),
        num (0x05, "电机额定频率",             "Rated motor frequency",                    1, max_ref(kCeMaxFrequency), "Hz", "0.01"),
        num (0x06, "电机额定转速",             "Rated motor speed",                        1, 65535, "rpm"),
        num (0x07, "异步电机空载电流",         "Asynchronous motor no-load current",       1, max_ref(0xA104), "A", "0.01"),
        num (0x08, "异步电机定子电阻",         "Asynchronous motor stator resistance",     1, 65535, "Ω", "0.001"),
        num (0x09, "异步电机转子电阻",         "Asynchronous motor rotor resistance",      1, 65535, "Ω", "0.001"),
        num (0x0A, "异步电机漏感抗",           "Asynchronous motor leakage inductance",    1, 65535, "mH", "0.01"),
        num (0x0B, "异步电机互感抗",           "Asynchronous motor mutual inductance",     1, 65535, "mH", "0.1"),
        hex (0x0C, "电机参数自学习",           "Motor parameter auto-tuning",              options({
                 {0, "No auto-tuning"}, {1, "Static auto-tuning 1"}, {2, "Complete auto-tuning"}})),
        num (0x0D, "振荡抑制增益",             "Oscillation suppression gain",             0, 100),
    });
}

// The V/F curve is a sparse choice, and the torque boost of 0 to 300 at 0.1 reaches 30.0 %. There
// is no row at serial 0x01.
GroupDef ce_group_a2()
{
    // The curve numbers have gaps: 5, 7 and 9 have no entry. Each number must therefore stay
    // written beside its text and cannot be taken from the position in the list; the 1.6-power
    // curve is the sixth entry but has the value 6, where a count from zero would give 5.
    return ce_group(0xA2, "第二电机 VF 参数设定", "Second motor VF parameter setting", {
        hex (0x00, "第二电机 VF 曲线设定",     "Second motor V/F curve setting",           options({
                 {0, "Linear V/F"}, {1, "Multi-point V/F"}, {2, "Square V/F"},
                 {3, "1.2-power V/F"}, {4, "1.4-power V/F"}, {6, "1.6-power V/F"}, {8, "1.8-power V/F"},
                 {10, "V/F complete separation"}, {11, "V/F half separation"}})),
        num (0x02, "第二电机转矩提升",         "Second motor torque boost",                0, 300, "%", "0.1"),
    });
}

// The two switching frequencies bound each other, so frequency 1 stays at or below frequency 2,
// which in turn stays at or below P0.14. With A3.00 at 500 (5.00 Hz) and A3.02 at 1000 (10.00 Hz),
// the first may range from 0 to 10.00 Hz and the second from 5.00 Hz up to the maximum frequency.
GroupDef ce_group_a3()
{
    // The references hold full register addresses, group A3 in the high byte and the serial in the
    // low byte, so renumbering A3.00 or A3.02 means changing the other row too. Option 0 of the
    // torque limit source names A3-14 in decimal, which is serial 0x0E just below it and not
    // serial 0x14. Percentages come in two forms: slip compensation counts whole percent, 50 to
    // 200, while the torque limits count tenths, so 2000 is 200.0 %.
    return ce_group(0xA3, "第二电机矢量控制参数", "Second motor vector control parameters", {
        num (0x00, "速度环切换频率 1",         "Speed loop switching frequency 1",         0, max_ref(0xA302), "Hz", "0.01"),
        num (0x02, "速度环切换频率 2",         "Speed loop switching frequency 2",         min_ref(0xA300), max_ref(kCeMaxFrequency), "Hz", "0.01"),
        num (0x04, "速度环比例增益 1",         "Speed loop proportional gain 1",           1, 100),
        num (0x05, "速度环积分时间 1",         "Speed loop integral time 1",               1, 1000, "s", "0.01"),
        num (0x06, "速度环比例增益 2",         "Speed loop proportional gain 2",           1, 100),
        num (0x07, "速度环积分时间 2",         "Speed loop integral time 2",               1, 1000, "s", "0.01"),
        num (0x08, "矢量控制转差补偿系数",     "Vector control slip compensation coefficient", 50, 200, "%"),
        num (0x0B, "速度环滤波时间常数",       "Speed loop filter time constant",          0, 100, "s", "0.001"),
        num (0x0C, "矢量控制过励磁增益",       "Vector control overexcitation gain",       0, 200),
        hex (0x0D, "速度控制方式下转矩上限源", "Torque upper limit source in speed control", options({
                 {0, "Digital setting (A3-14)"}, {1, "AI1"}, {2, "AI2"}, {3, "Panel potentiometer"},
                 {4, "Pulse setting (DI5)"}, {5, "Communication setting"}})),
        num (0x0E, "速度控制方式下转矩上限数字设定", "Torque upper limit digital setting in speed control", 0, 2000, "%", "0.1"),
        num (0x0F, "励磁调节比例增益",         "Excitation adjustment proportional gain",  0, 60000),
        num (0x10, "励磁调节积分增益",         "Excitation adjustment integral gain",      0, 60000),
        num (0x11, "转矩调节比例增益",         "Torque adjustment proportional gain",      0, 60000),
        num (0x12, "转矩调节积分增益",         "Torque adjustment integral gain",          0, 60000),
        hex (0x13, "速度环积分属性",           "Speed loop integral property",             options({
                 {0, "Integral enabled"}, {1, "Integral disabled"}})),
        num (0x14, "弱磁转矩系数",             "Field weakening torque coefficient",       50, 200, "%"),
        num (0x15, "弱磁深度",                 "Field weakening depth",                    50, 500, "%"),
        num (0x16, "弱磁区最大转矩系数",       "Maximum torque coefficient in field weakening area", 50, 200, "%"),
        num (0x17, "发电转矩上限",             "Regenerative torque upper limit",          0, 2000, "%", "0.1"),
    });
}
