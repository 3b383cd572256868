/*
 * Builds a small catalogue of parameter groups, monitors and names for tests, in a plain variant
 * and one with limit rows. Rows and names are both derived from the same group definitions, so
 * they agree as long as both are asked for with the same flag. Two functions hand out constant
 * catalogues built once, while the activating functions change ZOLT_data_main under
 * shared_state_lock(). The row helpers at the end search ZOLT_data_main, so a catalogue has to be
 * activated before they are used.
 */
#include "test_catalogue.h"

#include "base/shared_state.h"
#include "catalog/catalog_builder.h"
#include "catalog/model_registry.h"

#include <stdexcept>
#include <string>

namespace {

// The catalogue's groups; with `limit_rows` also a lower limit P0.14 that the upper limit P0.12
// refers to and that refers back to it, and a Bit row of two fields (P7.07).
std::vector<GroupDef> test_catalogue_groups(bool limit_rows)
{
    // One field for each bit of a 16-bit register, named "bit 0" to "bit 15".
    std::vector<OptField> sixteen_bits;
    for (int i = 0; i < 16; ++i)
        sixteen_bits.push_back(bit_field("bit " + std::to_string(i)));
    // Bounds are raw register values: 5000 to 32000 in steps of 0.01 Hz is 50.00 to 320.00 Hz. A
    // referenced bound joins group and serial, so 0xF00A is row 0x0A of group 0xF0, the maximum
    // frequency. Without limit_rows, 0xF00E points at a row this catalogue does not have.
    std::vector<ParamDef> basic {
        hex(0x01, "", "Control mode", options({{0, "Sensorless vector control"}, {1, "V/F control"}})),
        hex(0x02, "", "Command source selection", options({{0, "Panel command channel (LED off)"},
                                                            {1, "Terminal command channel (LED on)"},
                                                            {2, "Communication command channel (LED flashing)"}})),
        num(0x0A, "", "Max. frequency", 5000, 32000, "Hz", "0.01"),
        num(0x0C, "", "Upper limit frequency", min_ref(0xF00E), max_ref(0xF00A), "Hz", "0.01"),
        num(0x0F, "", "Carrier frequency", 5, 160, "KHz", "0.1"),
        snum(0x10, "", "Offset", -1000, 1000, "%", "0.1"),
    };
    std::vector<ParamDef> keys {
        bits(0x05, "", "LED display", sixteen_bits),
        dec(0x06, "", "Memory selection", {field("power-down memory", {{0, "No memory after power failure"},
                                                                        {1, "Memory after power failure"}}),
                                             field("shutdown memory", {{0, "No shutdown memory"},
                                                                       {1, "Shutdown memory"}})}),
    };
    if (limit_rows) {
        // Position 4 lies behind 0x01, 0x02, 0x0A and 0x0C and before 0x0F, which keeps the
        // serials ascending. A row added to the list ahead of this place means the 4 has to change
        // too.
        basic.insert(basic.begin() + 4, num(0x0E, "", "Lower limit frequency", 0, max_ref(0xF00C), "Hz", "0.01"));
        keys.push_back(bits(0x07, "", "Terminal bits", {bit_field("Bit 0"), bit_field("Bit 1")}));
    }
    // The groups take copies of basic and keys, so rows must be added to those lists before this
    // point.
    return {
        GroupDef {0xF0, "", "Basic function group", basic, 0, ""},
        GroupDef {0x1F, "", "Para. No. Management", {
            num(0x00, "", "User password ", 0, 65535),
            hex(0x01, "", "Parameter initialisation", options({{0, "No operation"}, {1, "Restore defaults"}})),
        }, 0, ""},
        GroupDef {0xA5, "", "Control optimisation", {
            num(0x00, "", "DPWM switchover frequency upper limit", 0, 1500, "Hz", "0.01"),
        }, 0, ""},
        GroupDef {0xF7, "", "Keys and display", keys, 0, ""},
    };
}

const std::vector<GroupDef>& groups(bool limit_rows = false)
{
    // Both variants are built on the first call, whichever is asked for, and live until the
    // program ends, so the returned reference stays valid.
    static const std::vector<GroupDef> plain = test_catalogue_groups(false);
    static const std::vector<GroupDef> with_limit_rows = test_catalogue_groups(true);
    return limit_rows ? with_limit_rows : plain;
}

std::vector<ZOLT_display> test_monitors()
{
    // The U1 entries are not in number order (00, 40, 30, 01, 31, 41), so an entry's place in the
    // list does not tell the number in its label.
    return build_monitors(
        {{"Communication set value", "0.01"}, {"Set frequency", "0.01", "Hz"}, {"Runing frequency", "0.01", "Hz"},
         {"Bus voltage", "0.1", "V"}, {"output voltage", "0.1", "V"}, {"Output current", "0.1", "A"}},
        {}, {{"U1-00 Operating frequency (Hz)", "0.01", "Hz"}, {"U1-40 Inverter current fault"},
             {"U1-30 Output torque, take the motor rated torque as 100%", "0.1", "%", kNegativeValues},
             {"U1-01 Set frequency (Hz)", "0.01", "Hz"}, {"U1-31 Output power (kW)", "0.1", "kW"},
             {"U1-41 Inverter current fault count"}});
}

const std::vector<ZOLT_name_entry>& names(bool limit_rows = false)
{
    static const std::vector<ZOLT_name_entry> plain = build_names(groups(false));
    static const std::vector<ZOLT_name_entry> with_limit_rows = build_names(groups(true));
    return limit_rows ? with_limit_rows : plain;
}

ZOLT_data catalogue_over(std::vector<ZOLT_code>& rows, std::vector<ZOLT_display>& monitors, bool limit_rows = false)
{
    // Here limit_rows chooses the names alone; the caller must have built the rows with the same
    // flag.
    return ZOLT_data {"FIXTURE", 0x1002, 0x0002, 0x0003, 9, rows, monitors, names(limit_rows)};
}

} // namespace

const ZOLT_data& test_catalogue()
{
    // Statics are initialised in the order they stand, so rows and monitors are filled before data
    // is made from them. Later calls return the same object.
    static std::vector<ZOLT_code> rows = build_rows(groups());
    static std::vector<ZOLT_display> monitors = test_monitors();
    static const ZOLT_data data = catalogue_over(rows, monitors);
    return data;
}

const ZOLT_data& test_catalogue_with_limit_rows()
{
    static std::vector<ZOLT_code> rows = build_rows(groups(true));
    static std::vector<ZOLT_display> monitors = test_monitors();
    static const ZOLT_data data = catalogue_over(rows, monitors, true);
    return data;
}

ZOLT_data& activate_test_catalogue()
{
    static std::vector<ZOLT_code> rows;
    static std::vector<ZOLT_display> monitors;
    // Rows and monitors are rebuilt on each call, so values that an earlier test set in them do
    // not carry over.
    rows = build_rows(groups());
    monitors = test_monitors();
    // Held until the names are filled in, so that code taking the same lock does not meet a
    // half-prepared catalogue.
    std::lock_guard lock(shared_state_lock());
    ZOLT_data_main = catalogue_over(rows, monitors);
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
    // Forgets what was known of each row, in place, so that a test starts with no value read,
    // whatever the rows held before.
    for (ZOLT_code& row : ZOLT_data_main.ZOLT_code) {
        row.CurrentValue = 0;
        row.CurrentValueValid = false;
        row.DriveValueKnown = false;
        row.ReadFailed = false;
        row.Origin = ValueOrigin::Unknown;
    }
    return ::testing::AssertionSuccess();
}

// Gives the place of a parameter in the active catalogue, or -1 if there is none. Rows marked
// FirstMenu are passed over even when their addresses match, and of duplicates the first one wins.
int row_index(uint16_t group, uint16_t serial)
{
    const auto rows = ZOLT_data_main.ZOLT_code;
    for (size_t i = 0; i < rows.size(); ++i)
        if (!rows[i].FirstMenu && rows[i].GroupAddr == group && rows[i].SerialAddr == serial)
            return int(i);
    return -1;
}

ZOLT_code& row_at(uint16_t group, uint16_t serial)
{
    const int i = row_index(group, serial);
    // A reference cannot stand for "not found", so a missing row throws, and a mistyped address
    // ends the test instead of changing some other row.
    if (i < 0)
        throw std::out_of_range("no such parameter row in the active catalogue");
    return ZOLT_data_main.ZOLT_code[size_t(i)];
}

// Stores a raw register value, so 5000 in the maximum frequency row means 50.00 Hz. It is not
// compared with the row's limits, and DriveValueKnown, ReadFailed and Origin keep what they held.
// An address without a row throws, as in row_at().
void set_row_value(uint16_t group, uint16_t serial, uint16_t value)
{
    ZOLT_code& row = row_at(group, serial);
    row.CurrentValue = value;
    row.CurrentValueValid = true;
}
