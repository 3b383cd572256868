// ARVO: parameter groups, rows and monitor list.
#include "catalog/ZOLT_ARVO.h"
#include "catalog/family_A.h"
#include "catalog/model_registry.h"

// Rows and names are both built from this one vector, which is what keeps the name table in step
// with the rows: a group added or moved here changes both alike. The group functions are shared by
// the family and take the model as argument, so a change inside one of them can reach other models
// too.
const std::vector<GroupDef>& ZOLT_ARVO_groups()
{
    static const std::vector<GroupDef> groups = {
        a_group_p0(AModel::ARVO), a_group_p1(AModel::ARVO), a_group_p2(AModel::ARVO), a_group_p3(AModel::ARVO),
        a_group_p4(AModel::ARVO), a_group_p5(AModel::ARVO), a_group_p6(AModel::ARVO), a_group_p7(AModel::ARVO),
        a_group_p8(AModel::ARVO), a_group_p9(AModel::ARVO), a_group_pa(AModel::ARVO), a_group_pb(AModel::ARVO),
        a_group_pc(AModel::ARVO), a_group_pd(AModel::ARVO), a_group_pp(AModel::ARVO), a_group_a5(AModel::ARVO),
    };
    return groups;
}

std::vector<ZOLT_code>& ZOLT_ARVO_rows()
{
    // Built once from the groups and then kept. Callers get a reference to this one list, not a
    // copy, so a change made through it is seen by all later callers.
    static std::vector<ZOLT_code> rows = build_rows(ZOLT_ARVO_groups());
    return rows;
}

std::vector<ZOLT_display>& ZOLT_ARVO_display()
{
    // The empty first list means that no communication register is left out; DELMA names its two
    // missing ones there. Each U0 entry gives name, step and unit: a raw 5000 at step 0.01 is
    // 50.00 Hz. kNegativeValues marks readings that can fall below zero, such as torque. The
    // numbers have gaps (U0-22 is followed by U0-24), so an entry's place in the list is not its
    // U0 number.
    static std::vector<ZOLT_display> list = a_monitor_list(
        {},
        {
            {"U0-00 Operating frequency (Hz)", "0.01", "Hz"},
            {"U0-01 Set frequency (Hz)", "0.01", "Hz"},
            {"U0-02 Bus voltage (V)", "0.1", "V"},
            {"U0-03 Output voltage (V)", "", "V"},
            {"U0-04 Output current (A)", "0.01", "A"},
            {"U0-05 Output power (%)", "0.1", "%"},
            {"U0-06 Output torque (%)", "0.001", "%", kNegativeValues},
            {"U0-07 DI input state"},
            {"U0-08 DO output status"},
            {"U0-09 Ai1 Voltage (V)", "0.01", "V"},
            {"U0-10 Ai2 voltage (V)", "0.01", "V"},
            {"U0-11 Ai3 voltage (V)", "0.01", "V", kNegativeValues},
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
            {"U0-22 Ai2 Voltage before correction", "0.001", "V"},
            {"U0-24 Line speed", "", "m/min"},
            {"U0-25 Current power-on time", "", "min"},
            {"U0-26 current running time", "0.1", "min"},
            {"U0-27 input pulse frequency", "", "Hz"},
            {"U0-28 Communication settings", "0.0001"},
            {"U0-30 Main frequency X", "0.01", "Hz"},
            {"U0-31 Auxiliary frequency Y", "0.01", "Hz"},
            {"U0-32 View arbitrary memory address value"},
            {"U0-35 Target torque", "", "%", kNegativeValues},
            {"U0-37 Power factor angle"},
            {"U0-39 Target voltage for V/F separation", "", "V"},
            {"U0-40 Output voltage for V/F separation", "", "V"},
            {"U0-41 DI state visual display"},
            {"U0-42 DO state visual display"},
            {"U0-43 DI function status visual display 1 (function 01-40)"},
            {"U0-44 DI function status visual display 2 (function 41-80)"},
            {"U0-45 accident details"},
            {"U0-59 Set frequency (%)", "", "%"},
            {"U0-60 Running frequency (%)", "", "%"},
            {"U0-61 Inverter status"},
            {"U0-65 Upper torque limit", "", "%"},
        });
    return list;
}

// Built on first use, not before main(): a program that needs one model builds only that one.
ZOLT_data& ZOLT_data_ARVO()
{
    // The first call runs the three functions below, and through them builds the groups. C++ runs
    // this initialisation once, even when several threads arrive together.
    static ZOLT_data data {
        std::string(ZOLT_model_name_ARVO), 0x1001, 2, 3, 9,
        ZOLT_ARVO_rows(), ZOLT_ARVO_display(), ZOLT_ARVO_language(),
    };
    return data;
}
