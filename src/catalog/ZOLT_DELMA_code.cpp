// DELMA: parameter groups, rows and monitor list.
#include "catalog/ZOLT_DELMA.h"
#include "catalog/family_A.h"
#include "catalog/model_registry.h"

namespace {

GroupDef group_a0_torque_control()
{
    // Row numbers 2 and 4 are not used, and the text of option 0 names row 3 as A0-03, so
    // renumbering that row means changing the text as well. The label of option 3 comes from a_ai3
    // for this model; its key stays in place so that "Pulse setting" remains 4. Raw limits again
    // count in steps: the torque setting covers -200.0 to 200.0 %, and 65000 steps of 0.01 s are
    // 650.00 s, a raw value that still fits an unsigned 16-bit register but not a signed one.
    return a_make_group(0xA0, "", "Torque Control Parameters", {
        hex ( 0, "速度/转矩控制方式选择",        "Speed/Torque control selection",      options({
                  {0, "Speed control"}, {1, "Torque control"}})),
        hex ( 1, "转矩控制方式下转矩设定源选择", "Torque setting source in torque control", options({
                  {0, "Digital setting (A0-03)"}, {1, "AI1"}, {2, "AI2"}, {3, a_ai3(AModel::DELMA)}, {4, "Pulse setting"},
                  {5, "Communication setting"}, {6, "MIN(AI1, AI2)"}, {7, "MAX(AI1, AI2)"}})),
        snum( 3, "转矩控制方式下转矩数字设定",   "Torque digital setting in torque control", -2000, 2000,              "%",  "0.1"),
        num ( 5, "转矩控制正向最大频率",         "Forward maximum frequency in torque control", 0,     kUpToMaxFrequency, "Hz", "0.01"),
        num ( 6, "转矩控制反向最大频率",         "Reverse maximum frequency in torque control", 0,     kUpToMaxFrequency, "Hz", "0.01"),
        num ( 7, "转矩控制加速时间",             "Acceleration time in torque control", 0,     65000,             "s",  "0.01"),
        num ( 8, "转矩控制减速时间",             "Deceleration time in torque control", 0,     65000,             "s",  "0.01"),
    });
}

} // namespace

const std::vector<GroupDef>& ZOLT_DELMA_groups()
{
    constexpr AModel m = AModel::DELMA;
    // DELMA has no a_group_pp; the torque control group stands in its place, before A5. The rest
    // are the family groups, called with this model so that they can adapt their rows to it.
    static const std::vector<GroupDef> groups = {
        a_group_p0(m), a_group_p1(m), a_group_p2(m), a_group_p3(m), a_group_p4(m), a_group_p5(m),
        a_group_p6(m), a_group_p7(m), a_group_p8(m), a_group_p9(m), a_group_pa(m), a_group_pb(m),
        a_group_pc(m), a_group_pd(m), group_a0_torque_control(), a_group_a5(m),
    };
    return groups;
}

std::vector<ZOLT_code>& ZOLT_DELMA_rows()
{
    // Built from the same groups as the name table, so the two agree row by row as long as neither
    // is edited alone afterwards.
    static std::vector<ZOLT_code> rows = build_rows(ZOLT_DELMA_groups());
    return rows;
}

// The communication block has no AI3 registers (0x100C, 0x1018).
std::vector<ZOLT_display>& ZOLT_DELMA_display()
{
    // The U0 list has to leave out AI3 by hand as well: U0-11 and U0-23, which BELTA uses for it,
    // are missing here. U0-10 and U0-22 have a step but no unit, because AI2 can be a voltage or a
    // current: a raw 500 at U0-10 is 5.00 V or 5.00 mA. U0-05 is a signed torque here, while ARVO
    // and BELTA show output power under that number.
    static std::vector<ZOLT_display> list = a_monitor_list(
        {0x100C, 0x1018},
        {
            {"U0-00 Operating frequency (Hz)", "0.01", "Hz"},
            {"U0-01 Set frequency (Hz)", "0.01", "Hz"},
            {"U0-02 Bus voltage (V)", "0.1", "V"},
            {"U0-03 Output voltage (V)", "", "V"},
            {"U0-04 Output current (A)", "0.01", "A"},
            {"U0-05 Output torque (%)", "0.1", "%", kNegativeValues},
            {"U0-06 Output torque (%)", "0.001", "%", kNegativeValues},
            {"U0-07 X input state"},
            {"U0-08 DO output status"},
            {"U0-09 Ai1 Voltage (V)", "0.01", "V"},
            {"U0-10 Ai2 voltage (V)/current (mA)", "0.01"},
            {"U0-12 Count value"},
            {"U0-13 length value"},
            {"U0-14 Load speed display"},
            {"U0-15 PID setting"},
            {"U0-16 PID feedback"},
            {"U0-17 PLC stage"},
            {"U0-18 Input pulse frequency (Hz)", "0.01", "Hz"},
            {"U0-19 Feedback speed (Hz)", "0.01", "Hz"},
            {"U0-20 remaining running time", "0.1", "min"},
            {"U0-21 Ai1 voltage before correction", "0.001", "V"},
            {"U0-22 Ai2 Voltage (V)/Current (mA) before calibration", "0.001"},
            {"U0-24 Line speed", "", "m/min"},
            {"U0-25 Current power-on time", "", "min"},
            {"U0-26 current running time", "0.1", "min"},
            {"U0-27 input pulse frequency", "", "Hz"},
            {"U0-28 Communication settings", "0.0001"},
            {"U0-30 main frequency display", "0.01", "Hz"},
            {"U0-31 Auxiliary frequency display", "0.01", "Hz"},
            {"U0-32 View arbitrary memory address value"},
            {"U0-34 Motor temperature value", "", "℃"},
            {"U0-39 V/F separation target voltage", "", "V"},
            {"U0-40 V/F split output voltage", "", "V"},
            {"U0-41 Intuitive display of X input status"},
            {"U0-42 Intuitive display of Do output status"},
            {"U0-43 X function status visual display 1 (function 01-40)"},
            {"U0-44 X function status visual display 2 (functions 41-80)"},
            {"U0-45 accident details"},
            {"U0-59 Set frequency (%)", "", "%"},
            {"U0-60 Running frequency (%)", "", "%"},
            {"U0-61 Inverter status"},
            {"U0-62 Current fault code"},
        });
    return list;
}

// Built on first use, not before main(): a program that needs one model builds only that one.
ZOLT_data& ZOLT_data_DELMA()
{
    // Later calls return this same object, so code that holds the reference keeps a valid one
    // until the program ends.
    static ZOLT_data data {
        std::string(ZOLT_model_name_DELMA), 0x1001, 2, 3, 9,
        ZOLT_DELMA_rows(), ZOLT_DELMA_display(), ZOLT_DELMA_language(),
    };
    return data;
}
