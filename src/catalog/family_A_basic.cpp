// ARVO/BELTA/DELMA groups P0 (basic functions), P1 (motor 1), P2 (vector) and P3 (V/F).
#include "catalog/family_A.h"

using namespace amask;
using namespace areg;

namespace {

// The two fields of P0.07, used by both of its rows in a_group_p0. Their order carries meaning:
// the text of option 1 refers to the tens digit, so the first field is the units digit and the
// second the tens digit. A value of 31 therefore reads as units 1, X and Y operation, with tens 3,
// the minimum of X and Y. Swapping the fields would exchange the two meanings.
std::vector<OptField> superposition_fields()
{
    return {
        field("frequency source selection", {
            {0, "Main frequency source X"},
            {1, "X and Y operation (relationship set by tens digit)"},
            {2, "Switchover between X and Y"},
            {3, "Switchover between X and \"X and Y operation\""},
            {4, "Switchover between Y and \"X and Y operation\""},
        }),
        field("primary and secondary operation relationship of frequency source", {
            {0, "X+Y"},
            {1, "X-Y"},
            {2, "Maximum of X and Y"},
            {3, "Minimum of X and Y"},
            {4, "X*Y/maximum frequency"},
        }),
    };
}

// One digit of P0.27, the frequency source tied to one command source. Value 0 means no binding
// here, so digital setting is 1, whereas the lists of P0.03 and P0.04 start with digital setting
// at 0. The two kinds of list cannot stand in for each other, even though both end with
// communication at 9.
OptField binding_choices(const char* caption, AModel m)
{
    // Entry 4 stays in the list for DELMA as "Reserved" instead of being dropped, so the set of
    // values is the same for the three models. The text is written out here because a_ai3 returns
    // plain "AI3", without the panel potentiometer.
    return field(caption, {
        {0, "No binding"},
        {1, "Digital setting"},
        {2, "AI1"},
        {3, "AI2"},
        {4, m == AModel::DELMA ? "Reserved" : "AI3 (panel potentiometer)"},
        {5, a_pulse_setting(m)},
        {6, "Multi-reference"},
        {7, "Simple PLC"},
        {8, "PID"},
        {9, "Communication setting"},
    });
}

// Builds the digits of P0.27, lowest digit first as in P0.07. A value of 12 binds the operation
// panel to AI1 (units 2) and the terminals to digital setting (tens 1), and leaves communication
// unbound (hundreds 0).
std::vector<OptField> binding_fields(AModel m)
{
    std::vector<OptField> fields = {
        binding_choices("operation panel command binding frequency source selection", m),
        binding_choices("terminal command binding frequency source selection", m),
        binding_choices("communication command binding frequency source selection", m),
    };
    // The fourth digit, for automatic operation, exists on ARVO and BELTA. It is appended last so
    // that the three common fields keep their digit positions on all models; inserting it earlier
    // would shift the meaning of stored values.
    if (m != AModel::DELMA)
        fields.push_back(binding_choices("automatic operation binding frequency source selection", m));
    return fields;
}

OptField motor_control_modes()
{
    return options({
        {0, "Sensorless vector control (SVC)"},
        {1, "Feedback vector control (FVC)"},
        {2, "V/F control"},
    });
}

} // namespace

// The list is built in full for whichever model is asked for, and a_pick then drops the rows whose
// mask lacks that model. Helpers called inside the list must therefore accept any model, even in
// rows that are dropped. Serials 7 and 27 appear twice under the separate masks AB and D, which
// gives a model one row per address; overlapping masks would give it two. Serials are written out,
// so gaps such as 20 and 24 need no filler. ARVO ends up with 25 parameters, BELTA with 26 and
// DELMA with 24.
GroupDef a_group_p0(AModel m)
{
    // ARVO and BELTA headers carry MaxValue 2 and Unit "0,2"; for DELMA the call passes the same 0
    // and empty string that a_make_group has as defaults. build_rows copies both into the header
    // row, so they affect the catalogue data but no parameter limit.
    const bool header_leftovers = m != AModel::DELMA;
    // Limits are raw register units, scaled by the last argument: 5000 to 32000 at 0.01 is 50.00
    // to 320.00 Hz. Limits made with min_ref or max_ref name another register instead of a number.
    // P0.12 and P0.14 bound each other, which keeps the lower limit frequency from passing the
    // upper one. With P0.10 at 5000 and P0.14 at 1000, P0.12 ranges from 1000 to 5000, or 10.00 to
    // 50.00 Hz. P0.22 has no option 0, so its options must be found by Value and not by counting
    // from zero.
    return a_make_group(0xF0, "基本参数", "Basic function group", a_pick(m, {
        {ALL, hex ( 1, "第1电机控制方式",           "Motor 1 control mode",              motor_control_modes())},
        {ALL, hex ( 2, "命令源选择",                "Command source selection",          a_command_sources())},
        {ALL, hex ( 3, "主频率源X选择",             "Main frequency source X selection", a_frequency_sources(m))},
        {ALL, hex ( 4, "辅助频率源Y选择",           "Auxiliary frequency source Y selection", a_frequency_sources(m))},
        {ALL, hex ( 5, "叠加时辅助频率源Y范围选择", "Reference of auxiliary frequency Y range", options({
                  {0, "Relative to maximum frequency"}, {1, "Relative to main frequency X"}}))},
        {ALL, num ( 6, "叠加时辅助频率源Y范围",     "Range of auxiliary frequency Y for X and Y operation", 0,              150,               "%")},
        {AB,  dec ( 7, "频率源叠加选择",            "Frequency source superposition mode selection", superposition_fields())},
        {D,   dec ( 7, "主辅频率叠加选择",          "Main and auxiliary frequency superposition selection", superposition_fields())},
        {ALL, num ( 8, "预置频率",                  "Preset frequency",                  0,              kUpToMaxFrequency, "Hz",  "0.01")},
        {ALL, hex ( 9, "运行方向",                  "Rotation direction",                options({{0, "Same direction"}, {1, "Reverse direction"}}))},
        {ALL, num (10, "最大频率",                  "Max. frequency",                    5000,           32000,             "Hz",  "0.01")},
        {ALL, hex (11, "上限频率源",                "Source of frequency upper limit",   options({
                  {0, "Set by P0-12"}, {1, "AI1"}, {2, "AI2"}, {3, a_ai3(m)}, {4, "Pulse setting"},
                  {5, "Communication setting"}}))},
        {ALL, num (12, "上限频率",                  "Upper limit frequency",             min_ref(P0_14), kUpToMaxFrequency, "Hz",  "0.01")},
        {ALL, num (13, "上限频率偏置",              "Frequency offset of upper limit",   0,              kUpToMaxFrequency, "Hz",  "0.01")},
        {ALL, num (14, "下限频率",                  "Lower limit frequency",             0,              max_ref(P0_12),    "Hz",  "0.01")},
        {ALL, num (15, "载波频率",                  "Carrier frequency",                 5,              160,               "KHz", "0.1")},
        {ALL, hex (16, "载波频率随温度调整",        "Carrier frequency adjustment with temperature", a_no_yes())},
        {ALL, num (17, "加速时间1",                 "Acceleration time 1",               0,              65000,             "s",   "0.1")},
        {ALL, num (18, "减速时间1",                 "Deceleration time 1",               0,              65000,             "s",   "0.1")},
        {ALL, hex (19, "加减速时间单位",            "Acceleration/Deceleration time unit", options({{0, "1s"}, {1, "0.1s"}, {2, "0.01s"}}))},
        {ALL, num (21, "叠加时辅助频率源偏置频率",  "Frequency offset of auxiliary frequency source for X and Y operation",
                                                                                        0,      kUpToMaxFrequency,    "Hz", "0.01")},
        {AB,  hex (22, "频率指令小数点",            "Frequency reference resolution",    options({{1, "0.1Hz"}, {2, "0.01Hz"}}))},
        {ALL, hex (23, "数字设定频率停机记忆选择",  "Retentive of digital setting frequency upon power failure", options({
                  {0, "Not retentive"}, {1, "Retentive"}}))},
        {ALL, hex (25, "加减速时间基准频率",        "Acceleration/Deceleration time base frequency", options({
                  {0, "Maximum frequency (P0-10)"}, {1, "Set frequency"}, {2, "100 Hz"}}))},
        {ALL, hex (26, "运行时频率指令UP/DOWN基准", "Base frequency for UP/DOWN modification during running", options({
                  {0, "Running frequency"}, {1, "Set frequency"}}))},
        {AB,  dec (27, "命令源捆绑频率源",          "Binding command source to frequency", binding_fields(m))},
        {D,   dec (27, "运行指令捆绑主频率指令选择", "Running command bundled main frequency command selection", binding_fields(m))},
        {B,   hex (28, "串口通讯协议选择",          "Serial communication protocol",     options({
                  {0, "Modbus protocol"}, {1, "PROFIBUS-DP bridge"}, {2, "CANopen bridge"}}))},
    }), header_leftovers ? 2 : 0, header_leftovers ? "0,2" : "");
}

// ARVO and BELTA share the same eight parameters here. DELMA adds nine: the measured motor
// constants P1.06 to P1.09 and the encoder and resolver settings, which makes 17. The header keeps
// the default limits, as it does in P2 and P3.
GroupDef a_group_p1(AModel m)
{
    // A referenced limit works on raw values, so both rows need the same scale. P1.10 and P1.03
    // are both in 0.01 A: a rated current of 1000 lets the no-load current go up to 1000, or 10.00
    // A. The maximum of 65535 is the largest value a 16-bit register holds, 655.35 A for P1.03.
    // The P1.37 options jump from 2 to 11; these are decimal literals, so the stored Value is 11
    // (0x0B), not 0x11.
    return a_make_group(0xF1, "电机参数", "Motor 1 Parameters", a_pick(m, {
        {ALL, hex ( 0, "电机类型选择",           "Motor type selection",                  options({
                  {0, "Common asynchronous motor"}, {1, "Variable frequency asynchronous motor"},
                  {2, "Permanent magnetic synchronous motor"}}))},
        {ALL, num ( 1, "电机额定功率",           "Rated motor power",                     1, 10000,             "KW",  "0.1")},
        {ALL, num ( 2, "电机额定电压",           "Rated motor voltage",                   1, 380,               "V")},
        {ALL, num ( 3, "电机额定电流",           "Rated motor current",                   1, 65535,             "A",   "0.01")},
        {ALL, num ( 4, "电机额定频率",           "Rated motor frequency",                 1, kUpToMaxFrequency, "Hz",  "0.01")},
        {ALL, num ( 5, "电机额定转速",           "Rated motor rotational speed",          1, 65535,             "rpm")},
        {D,   num ( 6, "异步电机定子电阻",       "Stator resistance (asynchronous motor)", 1, 65535,             "ohm", "0.001")},
        {D,   num ( 7, "异步电机转子电阻",       "Rotor resistance (asynchronous motor)", 1, 65535,             "ohm", "0.001")},
        {D,   num ( 8, "异步电机漏感抗",         "Leakage inductive reactance (asynchronous motor)", 1, 65535,             "Mh",  "0.01")},
        {D,   num ( 9, "异步电机互感抗",         "Mutual inductive reactance (asynchronous motor)", 1, 65535,             "Mh",  "0.1")},
        {ALL, num (10, "异步电机空载电流",       "No-load current (asynchronous motor)",  1, max_ref(P1_03),    "A",   "0.01")},
        {D,   num (27, "编码器线数",             "Encoder pulses per revolution",         1, 65535)},
        {D,   hex (28, "编码器类型",             "Encoder type",                          options({
                  {0, "ABZ incremental encoder"}, {1, "UVW incremental encoder"}, {2, "Resolver"},
                  {3, "SIN/COS encoder"}, {4, "Wire-saving UVW encoder"}}))},
        {D,   hex (30, "ABZ增量编码器AB相序",    "A/B phase sequence of ABZ incremental encoder", options({
                  {0, "Forward"}, {1, "Reverse"}}))},
        {D,   num (34, "旋转变压器极对数",       "Number of pole pairs of resolver",      1, 65535)},
        {D,   num (36, "速度反馈PG断线检测时间", "Encoder wire-break fault detection time", 0, 100,               "s",   "0.1")},
        {ALL, hex (37, "调谐选择",               "Auto-tuning selection",                 options({
                  {0, "No auto-tuning"}, {1, "Asynchronous motor static auto-tuning"},
                  {2, "Asynchronous motor complete auto-tuning"}, {11, "Synchronous motor with-load auto-tuning"},
                  {12, "Synchronous motor no-load auto-tuning"}}))},
    }));
}

// BELTA and DELMA both get 20 parameters, but not the same ones: P2.08, P2.15 and P2.16 are
// missing on DELMA, and P2.19, P2.20 and P2.22 on BELTA. ARVO gets 16. P2.11 and P2.12 are a pair,
// source and digital setting of the regenerative torque limit, and share the mask BD so that a
// model has both or neither.
GroupDef a_group_p2(AModel m)
{
    // Switchover frequencies 1 and 2 bound each other, and the second is also capped by P0.10.
    // With P2.02 at 500 and P2.05 at 1000, the first can rise as far as 10.00 Hz and the second
    // can fall as far as 5.00 Hz, so moving both upwards means changing P2.05 first. Percentages
    // come in two scales: 200 in P2.06 and 2000 in P2.10 both mean 200 %, because the latter
    // counts in 0.1 %.
    return a_make_group(0xF2, "矢量参数", "Vector Control", a_pick(m, {
        {ALL, num ( 0, "速度环比例增益1",          "Speed loop proportional gain 1",      1,              100)},
        {ALL, num ( 1, "速度环积分时间1",          "Speed loop integral time 1",          1,              1000,              "s",  "0.01")},
        {ALL, num ( 2, "切换频率1",                "Switchover frequency 1",              0,              max_ref(P2_05),    "Hz", "0.01")},
        {ALL, num ( 3, "速度环比例增益2",          "Speed loop proportional gain 2",      1,              100)},
        {ALL, num ( 4, "速度环积分时间2",          "Speed loop integral time 2",          1,              1000,              "s",  "0.01")},
        {ALL, num ( 5, "切换频率2",                "Switchover frequency 2",              min_ref(P2_02), kUpToMaxFrequency, "Hz", "0.01")},
        {ALL, num ( 6, "矢量控制转差增益",         "Vector control slip gain",            50,             200,               "%")},
        {ALL, num ( 7, "速度环滤波时间常数",       "Time constant of speed loop filter",  0,              100,               "s",  "0.001")},
        {AB,  num ( 8, "矢量控制过励磁增益",       "Vector control over-excitation gain", 0,              200)},
        {ALL, hex ( 9, "速度控制方式下转矩上限源", "Torque upper limit source in speed control mode", a_torque_limit_sources(m))},
        {ALL, num (10, "速度控制方式下转矩上限数字设定", "Digital setting of torque upper limit in speed control mode",
                                                                                0, 2000,           "%",  "0.1")},
        {BD,  hex (11, "速度控制方式下转矩上限源(发电)", "Torque upper limit source in speed control mode (regenerative)",
                  a_torque_limit_sources(m))},
        {BD,  num (12, "速度控制方式下转矩上限数字设定(发电)", "Digital setting of torque upper limit (regenerative)",
                                                                                0, 2000,           "%",  "0.1")},
        {ALL, num (13, "励磁调节比例增益",         "Excitation adjustment proportional gain", 0,              60000)},
        {ALL, num (14, "励磁调节积分增益",         "Excitation adjustment integral gain", 0,              60000)},
        {AB,  num (15, "转矩调节比例增益",         "Torque adjustment proportional gain", 0,              60000)},
        {AB,  num (16, "转矩调节积分增益",         "Torque adjustment integral gain",     0,              60000)},
        {ALL, hex (17, "速度环积分属性",           "Speed loop integral property",        a_disabled_enabled())},
        {BD,  hex (18, "同步机弱磁模式",           "Field weakening mode of synchronous motor", options({
                  {0, "No field weakening"}, {1, "Direct calculation"}, {2, "Automatic adjustment"}}))},
        {D,   num (19, "同步机弱磁深度",           "Field weakening depth of synchronous motor", 50,             500,               "%")},
        {D,   num (20, "最大弱磁电流",             "Maximum field weakening current",     1,              300,               "%")},
        {BD,  num (21, "弱磁自动调谐增益",         "Field weakening automatic adjustment gain", 10,             500,               "%")},
        {D,   num (22, "弱磁积分倍数",             "Field weakening integral multiple",   2,              10)},
    }));
}

GroupDef a_group_p3(AModel m)
{
    // On ARVO and BELTA the V/F curve frequencies form a chain, P3.03 up to P3.05 up to P3.07 up
    // to the rated motor frequency P1.04, so raising the whole curve starts at the top point.
    // P3.00 has no options 5 and 7: value 8 sits at index 7 of its field, after the naming entry.
    // Source codes differ between lists: AI1 is 1 in P3.13 but 2 in the P0.27 digits. P3.26 counts
    // whole hertz, so its 50 is 50 Hz, where 50 in P3.02 is 0.50 Hz.
    return a_make_group(0xF3, "V/F 控制参数 ", "V/F Control", a_pick(m, {
        {ALL, hex ( 0, "VF曲线设定",               "V/F curve setting",                   options({
                  {0, "Linear V/F"}, {1, "Multi-point V/F"}, {2, "Square V/F"}, {3, "1.2-power V/F"},
                  {4, "1.4-power V/F"}, {6, "1.6-power V/F"}, {8, "1.8-power V/F"}, {9, "Reserved"},
                  {10, "V/F complete separation"}, {11, "V/F half separation"}}))},
        {ALL, num ( 1, "转矩提升",                 "Torque boost",                        0,              300,               "%",  "0.1")},
        {ALL, num ( 2, "转矩提升截止频率",         "Cut-off frequency of torque boost",   0,              kUpToMaxFrequency, "Hz", "0.01")},
        {ALL, num ( 3, "多点VF频率点1",            "Multi-point V/F frequency 1",         0,              max_ref(P3_05),    "Hz", "0.01")},
        {ALL, num ( 4, "多点VF电压点1",            "Multi-point V/F voltage 1",           0,              1000,              "%",  "0.1")},
        {ALL, num ( 5, "多点VF频率点2",            "Multi-point V/F frequency 2",         min_ref(P3_03), max_ref(P3_07),    "Hz", "0.01")},
        {ALL, num ( 6, "多点VF电压点2",            "Multi-point V/F voltage 2",           0,              1000,              "%",  "0.1")},
        {AB,  num ( 7, "多点VF频率点3",            "Multi-point V/F frequency 3",         min_ref(P3_05), max_ref(P1_04),    "Hz", "0.01")},
        {AB,  num ( 8, "多点VF电压点3",            "Multi-point V/F voltage 3",           0,              1000,              "%",  "0.1")},
        {AB,  num ( 9, "VF转差补偿增益",           "V/F slip compensation gain",          0,              2000,              "%",  "0.1")},
        {AB,  num (10, "VF过励磁增益",             "V/F over-excitation gain",            0,              200)},
        {ALL, num (11, "VF振荡抑制增益",           "V/F oscillation suppression gain",    0,              100)},
        {D,   hex (13, "VF分离的电压源",           "Voltage source for V/F separation",   options({
                  {0, "Digital setting (P3-14)"}, {1, "AI1"}, {2, "AI2"}, {3, a_ai3(m)}, {4, "Pulse setting"},
                  {5, "Multi-reference"}, {6, "Simple PLC"}, {7, "PID"}, {8, "Communication setting"}}))},
        {D,   num (14, "VF分离的电压数字设定",     "Voltage digital setting for V/F separation", 0,              max_ref(P1_02),    "V")},
        {D,   num (15, "VF分离的电压上升时间",     "Voltage rise time of V/F separation", 0,              10000,             "s",  "0.1")},
        {D,   num (16, "VF分离的电压下降时间",     "Voltage decline time of V/F separation", 0,              10000,             "s",  "0.1")},
        {D,   hex (17, "VF分离停机方式选择",       "Stop mode selection upon V/F separation", options({
                  {0, "Frequency and voltage declining to 0 independently"},
                  {1, "Frequency declining after voltage declines to 0"}}))},
        {D,   num (18, "过流失速动作电流",         "Current limit level",                 50,             200,               "%")},
        {D,   hex (19, "过流失速使能",             "Current limit selection",             a_disabled_enabled())},
        {D,   num (20, "过流失速抑制增益",         "Current limit gain",                  0,              100)},
        {D,   num (21, "倍速过流失速动作电流补偿系数", "Compensation factor of speed multiplying current limit level",
                                                                                   50, 200,              "%")},
        {D,   num (22, "过压失速动作电压",         "Voltage limit",                       2000,           20000,             "V",  "0.1")},
        {D,   hex (23, "过压失速使能",             "Voltage limit selection",             a_disabled_enabled())},
        {D,   num (24, "过压失速抑制频率增益",     "Frequency gain for voltage limit",    0,              100)},
        {D,   num (25, "过压失速抑制电压增益",     "Voltage gain for voltage limit",      0,              100)},
        {D,   num (26, "过压失速最大上升频率限制", "Frequency rise threshold during voltage limit", 0,              50,                "Hz")},
    }));
}
