// Monitor lists of ARVO, BELTA and DELMA: exact names and scalings in selector order, and
// the registers the poller reads for them, with the edge cases of each list.
#include "catalog/model_registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Compares the monitor list of each of three models with a table written out here. Three functions
// hold the tables as static objects, and the pointers to them are the parameters of one fixture,
// which activates the named model before a test reads ZOLT_data_main. The tests then check names
// and scalings by position, the registers of selected items, and which item sits at the
// running-frequency register. Position is the shared key: the selector index counts the leading
// Null entry as 0, so the entry items[i] belongs to list index i + 1.
struct Item {
    const char* name;
    // The decimal step that scales the raw register value, such as 0.01 for a frequency; empty
    // where the list gives no step.
    const char* style;
};

// Expected list of one model. Fields are filled by position in the tables below, so a new field
// has to go into all three of them at the same place.
struct MonitorExpect {
    // Serves both as the argument of activate_model and as the suffix of the test name, so it must
    // be unique and made of letters and digits.
    const char* model;
    const char* running_frequency_item;  // the item at ZOLT_RUN_HZ
    std::vector<Item> items;  // after item 0 "Null"
    // Spot checks: item index (counting "Null" as 0), name and register.
    std::vector<std::tuple<size_t, const char*, uint16_t>> registers;
};

// Hands out a table that is built on the first call and then lives until the program ends. The
// suite at the bottom keeps its address from test registration onwards, so a local that is not
// static would leave a dangling pointer.
const MonitorExpect& arvo_monitors()
{
    // 77 items follow Null, which gives the 78 monitor items in the counts table. The registers
    // show two blocks: indices 1 to 33 run from 0x1000 to 0x1020, then the U0 items use 0x7000
    // plus their U0 number. The number, not the index, decides: U0-22 at index 56 is 0x7016, while
    // U0-24 at index 57 is 0x7018 because the list has no U0-23. Names are compared character by
    // character, so the spelling Runing and the full-width comma after one PULSE name belong to
    // the expected text.
    static const MonitorExpect e {
        "ARVO",
        "Runing frequency",
        {
            {"Communication set value", ""}, {"Runing frequency", "0.01"}, {"Bus voltage", "0.1"},
            {"output voltage", ""}, {"Output current", "0.01"}, {"output power", ""}, {"Output torque", ""},
            {"Running speed", ""}, {"DI input symbol", ""}, {"DO output symbol", ""}, {"AI1 input", ""},
            {"AI2 input", ""}, {"AI3 input", ""}, {"Calculation value input", ""}, {"Length value input", ""},
            {"Load speed", ""}, {"PID set", ""}, {"PID feedback", ""}, {"PLC step", ""},
            {"PULSE Input pulse frequency，", "0.01"}, {"Feedback speed", "0.1"}, {"Remaining running time", ""},
            {"AI1 Pre-calibration voltage", ""}, {"AI2 Pre-calibration voltage", ""},
            {"AI3 Pre-calibration voltage", ""}, {"Linear velocity", ""}, {"Current power-on time", ""},
            {"Current running time", ""}, {"PULSE input pulse frequency", ""}, {"Communication setting value", ""},
            {"Actual feedback speed", ""}, {"Main frequency X display", ""}, {"Auxiliary frequency Y display", ""},
            {"U0-00 Operating frequency (Hz)", "0.01"}, {"U0-01 Set frequency (Hz)", "0.01"},
            {"U0-02 Bus voltage (V)", "0.1"}, {"U0-03 Output voltage (V)", ""}, {"U0-04 Output current (A)", "0.01"},
            {"U0-05 Output power (%)", "0.1"}, {"U0-06 Output torque (%)", "0.001"}, {"U0-07 DI input state", ""},
            {"U0-08 DO output status", ""}, {"U0-09 Ai1 Voltage (V)", "0.01"}, {"U0-10 Ai2 voltage (V)", "0.01"},
            {"U0-11 Ai3 voltage (V)", "0.01"}, {"U0-12 Count value", ""}, {"U0-13 length value", ""},
            {"U0-14 Load speed display", ""}, {"U0-15 PID setting", ""}, {"U0-16 PID feedback", ""},
            {"U0-17 PLC stage", ""}, {"U0-18 Input pulse frequency (Hz)", "0.01"},
            {"U0-19 Feedback speed (Hz)", "0.01"}, {"U0-20 remaining running time", "0.1"},
            {"U0-21 Ai1 voltage before correction", "0.001"}, {"U0-22 Ai2 Voltage before correction", "0.001"},
            {"U0-24 Line speed", ""}, {"U0-25 Current power-on time", ""}, {"U0-26 current running time", "0.1"},
            {"U0-27 input pulse frequency", ""}, {"U0-28 Communication settings", "0.0001"},
            {"U0-30 Main frequency X", "0.01"}, {"U0-31 Auxiliary frequency Y", "0.01"},
            {"U0-32 View arbitrary memory address value", ""}, {"U0-35 Target torque", ""},
            {"U0-37 Power factor angle", ""}, {"U0-39 Target voltage for V/F separation", ""},
            {"U0-40 Output voltage for V/F separation", ""}, {"U0-41 DI state visual display", ""},
            {"U0-42 DO state visual display", ""}, {"U0-43 DI function status visual display 1 (function 01-40)", ""},
            {"U0-44 DI function status visual display 2 (function 41-80)", ""}, {"U0-45 accident details", ""},
            {"U0-59 Set frequency (%)", ""}, {"U0-60 Running frequency (%)", ""}, {"U0-61 Inverter status", ""},
            {"U0-65 Upper torque limit", ""},
        },
        {
            {1, "Communication set value", 0x1000},
            {2, "Runing frequency", 0x1001},
            {33, "Auxiliary frequency Y display", 0x1020},
            {34, "U0-00 Operating frequency (Hz)", 0x7000},
            {44, "U0-10 Ai2 voltage (V)", 0x700A},
            {45, "U0-11 Ai3 voltage (V)", 0x700B},
            {56, "U0-22 Ai2 Voltage before correction", 0x7016},
            {57, "U0-24 Line speed", 0x7018},
            {61, "U0-28 Communication settings", 0x701C},
            {77, "U0-65 Upper torque limit", 0x7041},
        },
    };
    return e;
}

// Same form as the ARVO table, but with its own order, names and scalings; nothing is shared
// between the tables, so a change to one model leaves the others alone.
const MonitorExpect& belta_monitors()
{
    // 87 items follow Null. The first block is longer than that of ARVO, from index 1 at 0x1000 to
    // index 41 at 0x1028, so U0-00 starts at index 42. The running frequency is item 3 at 0x1002,
    // after a set frequency with the same 0.01 step. Items 31 and 32 differ by a closing bracket
    // alone, so a name is a poor key here and the index has to be right. U0-28 has the step 0.01,
    // where the other two models have 0.0001.
    static const MonitorExpect e {
        "BELTA",
        "Running frequency (unit: 0.01Hz)",
        {
            {"communication setting value", ""}, {"Set frequency (unit: 0.01Hz)", "0.01"},
            {"Running frequency (unit: 0.01Hz)", "0.01"}, {"Bus voltage (unit: 0.1V)", "0.1"},
            {"Output voltage (unit: 0.1V)", "0.1"}, {"Output current (unit: 0.1A)", "0.1"},
            {"Output power (unit: 0.1kW)", "0.1"}, {"DI input flag (unit: 1)", ""}, {"DO output flag (unit: 1)", ""},
            {"PID setting (unit: 1)", ""}, {"PID feedback (unit: 1)", ""}, {"Ai1 voltage (unit: 0.01V)", "0.01"},
            {"Ai2 voltage (unit: 0.01V)", "0.01"}, {"Ao1 output voltage (unit: 0.01V)", "0.01"},
            {"PLC step (unit: 1)", ""}, {"Speed (unit: 1rpm)", ""}, {"Count value input (unit: 1)", ""},
            {"Input pulse frequency (unit: 0.01kHz)", "0.01"}, {"Feedback speed (unit: 0.1Hz)", "0.1"},
            {"Remaining running time (unit: 0.1min)", "0.1"},
            {"AI1 voltage before calibration (unit: 0.001V)", "0.001"},
            {"AI2 voltage before calibration (unit: 0.001V)", "0.001"}, {"Actual linear speed (unit: 1m/min)", ""},
            {"Load speed (unit: user-defined, refer to P7-31)", ""}, {"Current power-on time (unit: 1min)", ""},
            {"Current running time (unit: 0.1min) read only", "0.1"}, {"Input pulse frequency (unit: 1Hz)", ""},
            {"Main frequency X display (unit: 0.01Hz)", "0.01"}, {"Auxiliary frequency Y display (unit: 0.01Hz)", "0.01"},
            {"Target torque (unit: 0.1%)", "0.1"}, {"Output torque (unit: 0.1%", "0.1"},
            {"Output torque (unit: 0.1%)", "0.1"}, {"Torque upper limit (unit: 0.1%", "0.1"},
            {"VF separation target voltage (unit: 1V)", ""}, {"VF separate output voltage (unit: 1V)", ""},
            {"Reserved", ""}, {"Motor 1\\2 indication (unit: 1)", ""}, {"Length value input (unit: 1) read only", ""},
            {"AO2 output voltage (unit: 0.01V)", "0.01"}, {"Inverter status (unit: 1)", ""},
            {"Current fault (unit: 1)", ""},
            {"U0-00 Operating frequency (Hz)", "0.01"}, {"U0-01 Set frequency (Hz)", "0.01"},
            {"U0-02 Bus voltage (V)", "0.1"}, {"U0-03 Output voltage (V)", ""}, {"U0-04 Output current (A)", "0.01"},
            {"U0-05 Output power (%)", "0.1"}, {"U0-06 Output torque (%)", "0.001"}, {"U0-07 DI input state", ""},
            {"U0-08 DO output status", ""}, {"U0-09 Ai1 Voltage (V)", "0.01"}, {"U0-10 Ai2 voltage (V)", "0.01"},
            {"U0-11 Ai3 voltage (V)", "0.01"}, {"U0-12 Count value", ""}, {"U0-13 length value", ""},
            {"U0-14 Load speed", ""}, {"U0-15 PID setting", ""}, {"U0-16 PID feedback", ""}, {"U0-17 PLC stage", ""},
            {"U0-18 Input pulse frequency (kHz)", "0.01"}, {"U0-19 Feedback speed (Hz)", "0.01"},
            {"U0-20 remaining running time", "0.1"}, {"U0-21 Ai1 voltage before correction", "0.001"},
            {"U0-22 Ai2 Voltage before correction", "0.001"}, {"U0-23 Ai3 Voltage before correction", "0.001"},
            {"U0-24 Line speed (1m/Min)", ""}, {"U0-25 Accumulative power-on time(Min)", ""},
            {"U0-26 Accumulative running time(Min)", "0.1"}, {"U0-27 Pulse input frequency(Hz)", ""},
            {"U0-28 Communication setting value(%)", "0.01"}, {"U0-30 Main frequency X", "0.01"},
            {"U0-31 Auxiliary frequency Y", "0.01"}, {"U0-32 View arbitrary memory address value", ""},
            {"U0-35 Target torque (%)", ""}, {"U0-37 Power factor angle", ""},
            {"U0-39 Target voltage for V/F separation (V)", ""}, {"U0-40 Output voltage for V/F separation (V)", ""},
            {"U0-41 DI state visual display", ""}, {"U0-42 DO state visual display", ""},
            {"U0-43 DI function status visual display 1 (function 01-40)", ""},
            {"U0-44 DI function status visual display 2 (function 41-80)", ""}, {"U0-45 Fault information", ""},
            {"U0-59 Set frequency (%)", ""}, {"U0-60 Operating frequency(%)", ""}, {"U0-61 Inverter status", ""},
            {"U0-62 Inverter status", ""}, {"U0-65 Upper torque limit", ""},
        },
        {
            {1, "communication setting value", 0x1000},
            {3, "Running frequency (unit: 0.01Hz)", 0x1002},
            {41, "Current fault (unit: 1)", 0x1028},
            {42, "U0-00 Operating frequency (Hz)", 0x7000},
            {53, "U0-11 Ai3 voltage (V)", 0x700B},
            {70, "U0-28 Communication setting value(%)", 0x701C},
            {87, "U0-65 Upper torque limit", 0x7041},
        },
    };
    return e;
}

// The table in which position and register drift apart most; its spot checks therefore stand in
// pairs on both sides of a gap.
const MonitorExpect& delma_monitors()
{
    // 73 items follow Null. There is no AI3 item, and the registers skip its place instead of
    // closing up: index 12 reads 0x100B and index 13 reads 0x100D, then index 23 reads 0x1017 and
    // index 24 reads 0x1019. U0-11 is left out likewise, so index 42 is 0x700A and index 43 is
    // 0x700C. Deriving a register from the index alone would be one off after the first gap.
    static const MonitorExpect e {
        "DELMA",
        "Runing frequency",
        {
            {"Communication set value", ""}, {"Runing frequency", "0.01"}, {"Bus voltage", "0.1"},
            {"output voltage", ""}, {"Output current", "0.01"}, {"output power", ""}, {"Output torque", ""},
            {"Running speed", ""}, {"DI input symbol", ""}, {"DO output symbol", ""}, {"AI1 input", ""},
            {"AI2 input", ""}, {"Calculation value input", ""}, {"Length value input", ""}, {"Load speed", ""},
            {"PID set", ""}, {"PID feedback", ""}, {"PLC step", ""}, {"PULSE Input pulse frequency，", "0.01"},
            {"Feedback speed", "0.1"}, {"Remaining running time", ""}, {"AI1 Pre-calibration voltage", ""},
            {"AI2 Pre-calibration voltage", ""}, {"Linear velocity", ""}, {"Current power-on time", ""},
            {"Current running time", ""}, {"PULSE input pulse frequency", ""}, {"Communication setting value", ""},
            {"Actual feedback speed", ""}, {"Main frequency X display", ""}, {"Auxiliary frequency Y display", ""},
            {"U0-00 Operating frequency (Hz)", "0.01"}, {"U0-01 Set frequency (Hz)", "0.01"},
            {"U0-02 Bus voltage (V)", "0.1"}, {"U0-03 Output voltage (V)", ""}, {"U0-04 Output current (A)", "0.01"},
            {"U0-05 Output torque (%)", "0.1"}, {"U0-06 Output torque (%)", "0.001"}, {"U0-07 X input state", ""},
            {"U0-08 DO output status", ""}, {"U0-09 Ai1 Voltage (V)", "0.01"},
            {"U0-10 Ai2 voltage (V)/current (mA)", "0.01"}, {"U0-12 Count value", ""}, {"U0-13 length value", ""},
            {"U0-14 Load speed display", ""}, {"U0-15 PID setting", ""}, {"U0-16 PID feedback", ""},
            {"U0-17 PLC stage", ""}, {"U0-18 Input pulse frequency (Hz)", "0.01"},
            {"U0-19 Feedback speed (Hz)", "0.01"}, {"U0-20 remaining running time", "0.1"},
            {"U0-21 Ai1 voltage before correction", "0.001"},
            {"U0-22 Ai2 Voltage (V)/Current (mA) before calibration", "0.001"}, {"U0-24 Line speed", ""},
            {"U0-25 Current power-on time", ""}, {"U0-26 current running time", "0.1"},
            {"U0-27 input pulse frequency", ""}, {"U0-28 Communication settings", "0.0001"},
            {"U0-30 main frequency display", "0.01"}, {"U0-31 Auxiliary frequency display", "0.01"},
            {"U0-32 View arbitrary memory address value", ""}, {"U0-34 Motor temperature value", ""},
            {"U0-39 V/F separation target voltage", ""}, {"U0-40 V/F split output voltage", ""},
            {"U0-41 Intuitive display of X input status", ""}, {"U0-42 Intuitive display of Do output status", ""},
            {"U0-43 X function status visual display 1 (function 01-40)", ""},
            {"U0-44 X function status visual display 2 (functions 41-80)", ""}, {"U0-45 accident details", ""},
            {"U0-59 Set frequency (%)", ""}, {"U0-60 Running frequency (%)", ""}, {"U0-61 Inverter status", ""},
            {"U0-62 Current fault code", ""},
        },
        {
            {1, "Communication set value", 0x1000},
            {2, "Runing frequency", 0x1001},
            {12, "AI2 input", 0x100B},
            {13, "Calculation value input", 0x100D},
            {23, "AI2 Pre-calibration voltage", 0x1017},
            {24, "Linear velocity", 0x1019},
            {31, "Auxiliary frequency Y display", 0x1020},
            {32, "U0-00 Operating frequency (Hz)", 0x7000},
            {42, "U0-10 Ai2 voltage (V)/current (mA)", 0x700A},
            {43, "U0-12 Count value", 0x700C},
            {73, "U0-62 Current fault code", 0x703E},
        },
    };
    return e;
}

// Carries the table of one model as a pointer, so the parameter is cheap to copy and the tests
// read the static object itself.
class FamilyAMonitors : public ::testing::TestWithParam<const MonitorExpect*> {
protected:
    // The list lives in global state, so it is activated again ahead of every test; a failure here
    // stops the body from checking another model's list.
    void SetUp() override { ASSERT_TRUE(activate_model(GetParam()->model)); }
};

TEST_P(FamilyAMonitors, ListHasTheDocumentedNamesAndScalings)
{
    const auto& list = ZOLT_data_main.ZOLT_display;
    const auto& want = GetParam()->items;
    // The extra one is the Null entry. The sizes must match before the loop, since list[i + 1] has
    // no bounds check of its own.
    ASSERT_EQ(list.size(), want.size() + 1);
    // Null takes selector position 0 and carries register 0 and no scaling, so the real items
    // start at 1.
    EXPECT_EQ(list[0].Name, "Null");
    EXPECT_EQ(list[0].Addr, 0);
    EXPECT_EQ(list[0].style, "");
    for (size_t i = 0; i < want.size(); ++i) {
        // Traces the selector index and not the table index, so a failure can be looked up
        // directly in the registers tables.
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(list[i + 1].Name, want[i].name);
        EXPECT_EQ(list[i + 1].style, want[i].style);
        // Straight after activation no item may hold a reading.
        EXPECT_EQ(list[i + 1].data, 0);
    }
}

TEST_P(FamilyAMonitors, ItemsReadTheirRegisters)
{
    const auto& list = ZOLT_data_main.ZOLT_display;
    // The tuple is unpacked as list index, name and register. Checking the name as well tells an
    // item that has moved apart from one that has the wrong register.
    for (const auto& [index, name, addr] : GetParam()->registers) {
        SCOPED_TRACE(name);
        // An index past the end must end the test here, before list[index] is read.
        ASSERT_LT(index, list.size());
        EXPECT_EQ(list[index].Name, name);
        EXPECT_EQ(list[index].Addr, addr);
    }
}

// The gauges read ZOLT_RUN_HZ; it must be the list's running-frequency item.
TEST_P(FamilyAMonitors, RunningFrequencyRegisterIsTheRunningFrequencyItem)
{
    // Gathers the items at the register instead of stopping at the first, so that none, two, a
    // wrong name and a wrong scaling all fail in the single comparison below.
    std::vector<std::string> at_register;
    for (const ZOLT_display& item : ZOLT_data_main.ZOLT_display)
        if (item.Addr == ZOLT_data_main.ZOLT_RUN_HZ)
            at_register.push_back(item.Name + " (" + item.style + ")");
    // Exactly one item with the step 0.01 is accepted. For ARVO the text is "Runing frequency
    // (0.01)", and since that item is listed at 0x1001, ZOLT_RUN_HZ has to be 0x1001 too; for
    // BELTA it has to be 0x1002. The U0-00 item also shows an operating frequency but sits at
    // 0x7000, so it does not count as a match.
    EXPECT_EQ(at_register, std::vector<std::string> {std::string(GetParam()->running_frequency_item) + " (0.01)"});
}

// Runs the three tests above once for each table. The lambda puts the model name in place of a
// running number, so a failing case ends in /ARVO, /BELTA or /DELMA.
INSTANTIATE_TEST_SUITE_P(Models, FamilyAMonitors, ::testing::Values(&arvo_monitors(), &belta_monitors(), &delma_monitors()),
                         [](const auto& info) { return std::string(info.param->model); });

} // namespace
