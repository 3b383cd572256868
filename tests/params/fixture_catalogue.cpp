/*
 * Builds a small catalogue from group definitions and makes it, or a compiled-in model, the active
 * one, so that tests of the parameter page and files start from known rows without values. Both
 * ways end in the global ZOLT_data_main, which the row helpers then search, so a catalogue has to
 * be active before a row is looked up or given a value. The shared lock is held while the active
 * catalogue is replaced, but not by the row helpers.
 */
#include "fixture_catalogue.h"

#include "base/shared_state.h"
#include "catalog/catalog_builder.h"
#include "catalog/model_registry.h"

#include <stdexcept>

namespace {

// The order here fixes the row indexes listed in the header, with one header row in front of each
// group. The parameters add up to 6 + 2 + 1 + 2 = 11, which kFixtureParameterRows has to match
// when one is added.
std::vector<GroupDef> fixture_groups()
{
    std::vector<OptField> sixteen_bits;
    for (int i = 0; i < 16; ++i)
        sixteen_bits.push_back(bit_field("bit " + std::to_string(i)));
    return {
        GroupDef {0xF0, "", "Basic function group", {
            hex(0x01, "", "Control mode", options({{0, "Sensorless vector control"}, {1, "V/F control"}})),
            hex(0x02, "", "Command source selection", options({{0, "Panel command channel (LED off)"},
                                                                {1, "Terminal command channel (LED on)"},
                                                                {2, "Communication command channel (LED flashing)"}})),
            num(0x0A, "", "Max. frequency", 5000, 32000, "Hz", "0.01"),
            num(0x0C, "", "Upper limit frequency", min_ref(0xF00E), max_ref(0xF00A), "Hz", "0.01"),
            num(0x0F, "", "Carrier frequency", 5, 160, "KHz", "0.1"),
            snum(0x10, "", "Offset", -1000, 1000, "%", "0.1"),
        }, 0, ""},
        GroupDef {0x1F, "", "Para. No. Management", {
            num(0x00, "", "User password ", 0, 65535),
            hex(0x01, "", "Parameter initialisation", options({{0, "No operation"}, {1, "Restore defaults"}})),
        }, 0, ""},
        GroupDef {0xA5, "", "Control optimisation", {
            num(0x00, "", "DPWM switchover frequency upper limit", 0, 1500, "Hz", "0.01"),
        }, 0, ""},
        GroupDef {0xF7, "", "Keys and display", {
            bits(0x05, "", "LED display", sixteen_bits),
            dec(0x06, "", "Memory selection", {field("power-down memory", {{0, "No memory after power failure"},
                                                                            {1, "Memory after power failure"}}),
                                                 field("shutdown memory", {{0, "No shutdown memory"},
                                                                           {1, "Shutdown memory"}})}),
        }, 0, ""},
    };
}

} // namespace

ZOLT_data& activate_fixture()
{
    // Static, so that anything in the active catalogue that refers to these stays valid after the
    // return. Groups and names do not change and are built once.
    static const std::vector<GroupDef> groups = fixture_groups();
    static std::vector<ZOLT_code> rows;
    static const std::vector<ZOLT_name_entry> names = build_names(groups);
    static ZOLT_data data;
    // Built anew on each call, which drops the values an earlier test left in the rows.
    rows = build_rows(groups);
    data = ZOLT_data {"FIXTURE", 0x1001, 2, 3, 9, rows, {}, names};
    // Taken just for the replacement. It is released on return, so the caller uses the returned
    // reference without it.
    std::lock_guard lock(shared_state_lock());
    ZOLT_data_main = data;
    fill_in_names(ZOLT_data_main);
    return ZOLT_data_main;
}

::testing::AssertionResult activate_real_model(std::string_view model)
{
    std::lock_guard lock(shared_state_lock());
    if (!activate_model(model))
        return ::testing::AssertionFailure() << "the tool knows no model " << model;
    if (ZOLT_data_main.ZOLT_code.empty())
        return ::testing::AssertionFailure() << model << "'s catalogue has no rows";
    // The rows of a compiled-in model live as long as the program and may carry values and marks
    // from an earlier test, so all value state is put back.
    for (ZOLT_code& row : ZOLT_data_main.ZOLT_code) {
        row.CurrentValue = 0;
        row.CurrentValueValid = false;
        row.DriveValueKnown = false;
        row.ReadFailed = false;
        row.Origin = ValueOrigin::Unknown;
    }
    return ::testing::AssertionSuccess();
}

int row_index(uint16_t group, uint16_t serial)
{
    const auto rows = ZOLT_data_main.ZOLT_code;
    // The first match wins. Header rows are skipped so that a group's heading cannot be taken for
    // one of its parameters.
    for (size_t i = 0; i < rows.size(); ++i)
        if (!rows[i].FirstMenu && rows[i].GroupAddr == group && rows[i].SerialAddr == serial)
            return int(i);
    return -1;
}

ZOLT_code& row_at(uint16_t group, uint16_t serial)
{
    const int i = row_index(group, serial);
    // Without this check the -1 for a missing row would turn into a huge index. The exception
    // fails the test and names the reason.
    if (i < 0)
        throw std::out_of_range("no such parameter row in the active catalogue");
    return ZOLT_data_main.ZOLT_code[size_t(i)];
}

void set_row_value(uint16_t group, uint16_t serial, uint16_t value)
{
    // Takes the register count, not the shown number: 5500 in P0.10 reads 55.00 Hz.
    // DriveValueKnown and Origin stay as they were.
    ZOLT_code& row = row_at(group, serial);
    row.CurrentValue = value;
    row.CurrentValueValid = true;
}
