/*
 * Builds the catalogue once, on the first call, and returns the same object from then on: the
 * group definitions give the rows and names, separate lists give the monitors.
 */
#include "link_catalogue.h"

#include "catalog/catalog_builder.h"

const ZOLT_data& link_catalogue()
{
    static const std::vector<GroupDef> groups = {
        GroupDef {0xF0, "", "Basic", {
            hex(0x04, "", "Command source selection", options({{0, "Keypad"}, {1, "Terminal"}, {2, "Communication"}})),
            hex(0x06, "", "Main frequency source", options({{0, "0"}, {1, "1"}, {2, "2"}, {3, "3"}, {4, "4"},
                                                            {5, "5"}, {6, "6"}, {7, "Communication given"}})),
            num(0x0A, "", "Max. frequency", 5000, 32000, "Hz", "0.01"),
        }, 0, ""},
    };
    static std::vector<ZOLT_code> rows = build_rows(groups);
    static const std::vector<ZOLT_name_entry> names = build_names(groups);
    // Order matters: the monitor constants in the header are positions in these lists, counted
    // from 1 because 0 is Null. "Bus voltage" is fourth, hence BusVoltage = 4; inserting an entry
    // shifts all later ones.
    static std::vector<ZOLT_display> monitors = build_monitors(
        {{"Communication set value", "0.01"}, {"Set frequency", "0.01", "Hz"}, {"Runing frequency", "0.01", "Hz"},
         {"Bus voltage", "0.1", "V"}, {"output voltage", "0.1", "V"}},
        {}, {{"U1-00 Operating frequency (Hz)", "0.01", "Hz"}, {"U1-40 Inverter current fault"},
             {"U1-30 Output torque, take the motor rated torque as 100%", "0.1", "%", kNegativeValues},
             {"U1-01 Set frequency (Hz)", "0.01", "Hz"}, {"U1-31 Output power (kW)", "0.1", "kW"},
             {"U1-41 Inverter current fault count"}});
    // 4, 6 and 7 must match the group above: rows 0x04 and 0x06, and option 7, "Communication
    // given".
    static const ZOLT_data data {"LINKTEST", 0x1002, 4, 6, 7, rows, monitors, names};
    return data;
}
