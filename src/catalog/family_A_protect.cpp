// ARVO/BELTA/DELMA group P9 (faults and protection) and PA (PID).
#include "catalog/family_A.h"

using namespace amask;
using namespace areg;

namespace {

// Reaction to one fault, as chosen per fault in the protection action rows.
OptField fault_action(const char* fault)
{
    // Each call yields one captioned field with the same three reactions, so a protection action
    // row is simply a list of these calls. Since the values are fixed here, 2 means "Continue to
    // run" for every fault in P9-47 to P9-50, and a new reaction added here would appear for all
    // of them.
    return field(fault, {{0, "Coast to stop"}, {1, "Stop according to the stop mode"}, {2, "Continue to run"}});
}

// Builds the two fields of P9-12: input phase loss first, contactor energizing second. Both
// branches return them in that order and with 0 for disabled and 1 for enabled, so a stored
// setting reads the same on every model and only the wording changes. The order has to stay equal
// in both branches when either one is edited.
std::vector<OptField> input_phase_loss_fields(AModel m)
{
    // On DELMA the subject stands in the caption and the choices are plain "Disabled" and
    // "Enabled". For example, value 1 in the second field reads as "contactor energizing
    // protection" with the choice "Enabled".
    if (m == AModel::DELMA)
        return a_digit_per_item({"input phase loss protection", "contactor energizing protection"}, "Disabled", "Enabled");
    // These fields are made with options, which takes no caption, so each choice has to name its
    // subject itself. Shortening the texts to "disabled" and "enabled" would leave the two fields
    // of the row impossible to tell apart.
    return {
        options({{0, "Input phase loss protection disabled"}, {1, "Input phase loss protection enabled"}}),
        options({{0, "Contactor energizing protection disabled"}, {1, "Contactor energizing protection enabled"}}),
    };
}

} // namespace

// Describes every P9 row for all models in one table and lets a_pick reduce it to the rows for m.
// Where the models differ, a number appears twice, once under AB and once under D: P9-07 is a
// single switch for AB but two separate checks for D, and P9-13 follows the same pattern. When
// changing such a row, look for its twin and decide whether it needs the change too. Rows with one
// choice use hex and take a single field, rows with several choices use dec and take a list of
// fields.
GroupDef a_group_p9(AModel m)
{
    // Limits are raw integers and the last string is the size of one step, so P9-01 with 20 to
    // 1000 at 0.01 means 0.20 to 10.00. The two P9-60 rows differ in their lower limit: for AB it
    // follows the value of P9-62, for D it is fixed at 800, or 80.0%. In P9-48 the "Reserved"
    // field holds the third place; without it "Motor overheat" would move from the fourth place to
    // the third. Choice 4 of P9-54 uses the frequency set in P9-55, so those two rows belong
    // together.
    return a_make_group(0xF9, "故障与保护", "Fault And Protection", a_pick(m, {
        {ALL, hex ( 0, "电机过载保护选择",       "Motor overload protection selection",   a_disabled_enabled())},
        {ALL, num ( 1, "电机过载保护增益",       "Motor overload protection gain",        20,  1000,  "",   "0.01")},
        {ALL, num ( 2, "电机过载预警系数",       "Motor overload warning coefficient",    50,  100,   "%")},
        {ALL, num ( 3, "过压失速增益",           "Overvoltage stall gain",                0,   100)},
        {ALL, num ( 4, "过压失速保护电压",       "Overvoltage stall protective voltage",  120, 150,   "%")},
        {AB,  num ( 5, "过流失速增益",           "Overcurrent stall gain",                0,   100)},
        {AB,  num ( 6, "过流失速保护电流",       "Overcurrent stall protective current",  100, 200,   "%")},
        {AB,  hex ( 7, "上电对地短路保护选择",   "Short-circuit to ground upon power-on", a_disabled_enabled())},
        {D,   dec ( 7, "对地短路保护选择",       "Short-circuit protection selection to ground",
                  a_digit_per_item({"short-circuit to ground upon power-on", "short-circuit to ground before running"},
                                 "Disabled", "Enabled"))},
        {D,   hex ( 8, "制动单元使用选择",       "Braking unit usage selection",          a_disabled_enabled())},
        {ALL, num ( 9, "故障自动复位次数",       "Fault auto reset times",                0,   20)},
        {ALL, hex (10, "故障自动复位期间故障DO动作选择", "DO action during fault auto reset", options({
                  {0, "Not act"}, {1, "Act"}}))},
        {ALL, num (11, "故障自动复位间隔时间",   "Time interval of fault auto reset",     1,   1000,  "s",  "0.1")},
        {ALL, dec (12, "输入缺相保护选择",       "Input phase loss protection selection", input_phase_loss_fields(m))},
        {AB,  hex (13, "输出缺相保护选择",       "Output phase loss protection selection", a_disabled_enabled())},
        {D,   dec (13, "输出缺相保护选择",       "Output phase loss protection selection",
                  a_digit_per_item({"output phase loss protection", "output phase loss detection before running"},
                                 "Disabled", "Enabled"))},
        {D,   dec (47, "故障保护动作选择1",      "Fault protection action selection 1",   {
                  fault_action("Motor overload (Err11)"), fault_action("Input phase loss (Err12)"),
                  fault_action("Output phase loss (Err13)"), fault_action("External equipment fault (Err15)"),
                  fault_action("Communication fault (Err16)")})},
        {D,   dec (48, "故障保护动作选择2",      "Fault protection action selection 2",   {
                  fault_action("Encoder fault (Err20)"), fault_action("EEPROM read-write fault (Err21)"),
                  fault_action("Reserved"), fault_action("Motor overheat (Err45)"),
                  fault_action("Accumulative running time reached (Err26)")})},
        {D,   dec (49, "故障保护动作选择3",      "Fault protection action selection 3",   {
                  fault_action("User-defined fault 1 (Err27)"), fault_action("User-defined fault 2 (Err28)"),
                  fault_action("Accumulative power-on time reached (Err29)"), fault_action("Load becoming 0 (Err30)"),
                  fault_action("PID feedback lost during running (Err31)")})},
        {D,   dec (50, "故障保护动作选择4",      "Fault protection action selection 4",   {
                  fault_action("Too large speed deviation (Err42)"), fault_action("Motor over-speed (Err43)"),
                  fault_action("Initial position fault (Err51)")})},
        {ALL, hex (54, "故障时继续运行频率选择", "Frequency selection for continuing to run upon fault", options({
                  {0, "Current running frequency"}, {1, "Set frequency"}, {2, "Frequency upper limit"},
                  {3, "Frequency lower limit"}, {4, "Backup frequency upon abnormality"}}))},
        {ALL, num (55, "异常备用频率",           "Backup frequency upon abnormality",     0,   1000,  "%",  "0.1")},
        {D,   hex (56, "电机温度传感器类型",     "Type of motor temperature sensor",      options({
                  {0, "No temperature sensor"}, {1, "PT100"}, {2, "PT1000"}}))},
        {D,   num (57, "电机过热保护阈值",       "Motor overheat protection threshold",   0,   200,   "°C")},
        {D,   num (58, "电机过热预报警阈值",     "Motor overheat warning threshold",      0,   200,   "°C")},
        {ALL, hex (59, "瞬停不停功能选择",       "Action selection at instantaneous power failure", options({
                  {0, "Invalid"}, {1, "Decelerate"}, {2, "Decelerate to stop"}}))},
        {AB,  num (60, "瞬停动作暂停判断电压",   "Action pause judging voltage at instantaneous power failure",
                                                                           min_ref(P9_62), 1000,      "%", "0.1")},
        {D,   num (60, "瞬停动作暂停判断电压",   "Action pause judging voltage at instantaneous power failure",
                                                                                     800, 1000,      "%", "0.1")},
        {ALL, num (61, "瞬停电压回升判断时间",   "Voltage rally judging time at instantaneous power failure", 0,   10000, "s",  "0.01")},
        {ALL, num (62, "瞬停动作判断电压",       "Action judging voltage at instantaneous power failure", 600, 1000,  "%",  "0.1")},
        {ALL, hex (63, "掉载保护选择",           "Protection upon load becoming 0",       a_disabled_enabled())},
        {ALL, num (64, "掉载检出水平",           "Detection level of load becoming 0",    0,   1000,  "%",  "0.1")},
        {ALL, num (65, "掉载检出时间",           "Detection time of load becoming 0",     0,   600,   "s",  "0.1")},
        {D,   num (67, "过速度检出值",           "Over-speed detection value",            0,   500,   "%",  "0.1")},
        {D,   num (68, "过速度检出时间",         "Over-speed detection time",             0,   600,   "s",  "0.1")},
        {D,   num (69, "速度偏差过大检出值",     "Detection value of too large speed deviation", 0,   500,   "%",  "0.1")},
        {D,   num (70, "速度偏差过大检出时间",   "Detection time of too large speed deviation", 0,   600,   "s",  "0.1")},
        {D,   num (71, "瞬停不停增益Kp",         "Power dip ride-through gain Kp",        0,   100)},
        {D,   num (72, "瞬停不停积分系数Ki",     "Power dip ride-through integral coefficient", 0,   100)},
        {D,   num (73, "瞬停不停动作减速时间",   "Deceleration time of power dip ride-through", 0,   3000,  "s",  "0.1")},
    }));
}

// Builds the PID group in the same way as P9, with one table filtered by a_pick. Nearly all rows
// are common to the models: only P A-23 and PA-24 are limited to AB. Other differences sit inside
// the texts, where a_ai3 turns the AI3 choice of the setting and feedback sources into "Reserved"
// on DELMA, and PA-18 names the X terminal instead of DI. Those choices keep their numbers, so a
// value means the same source on each model that has it.
GroupDef a_group_pa(AModel m)
{
    // PA-19 and PA-20 limit each other: the first may rise only to the second, and the second may
    // fall only to the first. With PA-20 at 200, or 20.0%, PA-19 ranges from 0 to 20.0%. Both
    // references must be kept, or the two deviations could cross. PA-08 has no fixed upper number
    // but kUpToMaxFrequency. The integral times PA-06 and PA-16 start at 1, or 0.01 s, while the
    // differential times start at 0. The steps differ as well: 10000 is 10.000 s in PA-07 but
    // 100.00% in PA-10.
    return a_make_group(0xFA, "PID功能 ", "Process Control And PID Function", a_pick(m, {
        {ALL, hex ( 0, "PID给定源",              "PID setting source",                   options({
                  {0, "Set by PA-01"}, {1, "AI1"}, {2, "AI2"}, {3, a_ai3(m)}, {4, "Pulse setting"},
                  {5, "Communication setting"}, {6, "Multi-reference"}}))},
        {ALL, num ( 1, "PID数值给定",            "PID digital setting",                  0,              1000,              "%",  "0.1")},
        {ALL, hex ( 2, "PID反馈源",              "PID feedback source",                  options({
                  {0, "AI1"}, {1, "AI2"}, {2, a_ai3(m)}, {3, "AI1-AI2"}, {4, "Pulse setting"},
                  {5, "Communication setting"}, {6, "AI1+AI2"}, {7, "MAX(|AI1|, |AI2|)"}, {8, "MIN(|AI1|, |AI2|)"}}))},
        {ALL, hex ( 3, "PID作用方向",            "PID action direction",                 options({
                  {0, "Forward action"}, {1, "Reverse action"}}))},
        {ALL, num ( 4, "PID给定反馈量程",        "PID setting feedback range",           0,              65535)},
        {ALL, num ( 5, "比例增益Kp1",            "Proportional gain Kp1",                0,              1000,              "",   "0.1")},
        {ALL, num ( 6, "积分时间Ti1",            "Integral time Ti1",                    1,              1000,              "s",  "0.01")},
        {ALL, num ( 7, "微分时间Td1",            "Differential time Td1",                0,              10000,             "s",  "0.001")},
        {ALL, num ( 8, "PID反转截止频率",        "Cut-off frequency of PID reverse rotation", 0,              kUpToMaxFrequency, "Hz", "0.01")},
        {ALL, num ( 9, "PID偏差极限",            "PID deviation limit",                  0,              1000,              "%",  "0.1")},
        {ALL, num (10, "PID微分限幅",            "PID differential limit",               0,              10000,             "%",  "0.01")},
        {ALL, num (11, "PID给定变化时间",        "PID setting change time",              0,              65000,             "S",  "0.01")},
        {ALL, num (12, "PID反馈滤波时间",        "PID feedback filter time",             0,              6000,              "s",  "0.01")},
        {ALL, num (13, "PID输出滤波时间",        "PID output filter time",               0,              6000,              "s",  "0.01")},
        {ALL, num (15, "比例增益Kp2",            "Proportional gain Kp2",                0,              1000,              "",   "0.1")},
        {ALL, num (16, "积分时间Ti2",            "Integral time Ti2",                    1,              1000,              "s",  "0.01")},
        {ALL, num (17, "微分时间Td2",            "Differential time Td2",                0,              10000,             "s",  "0.001")},
        {ALL, hex (18, "PID参数切换条件",        "PID parameter switchover condition",   options({
                  {0, "No switchover"}, {1, m == AModel::DELMA ? "Switchover via X terminal" : "Switchover via DI"}, {2, "Automatic switchover based on deviation"}}))},
        {ALL, num (19, "PID参数切换偏差1",       "PID deviation 1 for auto switchover",  0,              max_ref(PA_20),    "%",  "0.1")},
        {ALL, num (20, "PID参数切换偏差2",       "PID deviation 2 for auto switchover",  min_ref(PA_19), 1000,              "%",  "0.1")},
        {ALL, num (21, "PID初值",                "PID initial value",                    0,              1000,              "%",  "0.1")},
        {ALL, num (22, "PID初值保持时间",        "PID initial value holding time",       0,              65000,             "s",  "0.01")},
        {AB,  num (23, "两次输出偏差正向最大值", "Maximum deviation between two PID outputs in forward direction", 0,              10000,             "%",  "0.01")},
        {AB,  num (24, "两次输出偏差反向最大值", "Maximum deviation between two PID outputs in reverse direction", 0,              10000,             "%",  "0.01")},
        {ALL, dec (25, "PID积分属性",            "PID integral property",                {
                  field("integral separation", {{0, "Invalid"}, {1, "Valid"}}),
                  field("Stop integrating when the output reaches the limit value", {{0, "Continue integral operation"},
                                                                                     {1, "Stop integral operation"}})})},
        {ALL, num (26, "PID反馈丢失检测值",      "Detection value of PID feedback loss", 0,              1000,              "%",  "0.1")},
        {ALL, num (27, "PID反馈丢失检测时间",    "Detection time of PID feedback loss",  0,              200,               "s",  "0.1")},
        {ALL, hex (28, "PID停机运算",            "PID operation at stop",                options({
                  {0, "No PID operation at stop"}, {1, "PID operation at stop"}}))},
    }));
}
