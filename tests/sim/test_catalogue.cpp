/*
 * Describes a small made-up drive once as parameter groups, then derives from that one table both
 * the parameter rows and their names, so the two cannot disagree. Monitors are listed separately,
 * and everything is joined into one catalogue that is built on the first call and shared by later
 * callers.
 */
#include "test_catalogue.h"

#include "catalog/catalog_builder.h"

namespace {

const std::vector<GroupDef>& groups()
{
    // Limits are whole numbers counted in the row's step: 5000 at 0.01 means 50.00 Hz. min_ref and
    // max_ref take a full address, group then row, so 0xF00A is row 0x0A of group 0xF0;
    // renumbering a row means changing its references too.
    static const std::vector<GroupDef> g = {
        GroupDef {0xF0, "", "Basic", {
            hex(0x02, "", "Command source selection", options({{0, "Keypad"}, {1, "Terminal"}, {2, "Communication"}})),
            hex(0x03, "", "Main frequency source", options({{0, "0"}, {1, "1"}, {2, "2"}, {3, "3"}, {4, "4"},
                                                            {5, "5"}, {6, "6"}, {7, "7"}, {8, "8"}, {9, "Communication given"}})),
            num(0x0A, "", "Max. frequency", 5000, 32000, "Hz", "0.01"),
            num(0x0C, "", "Upper limit frequency", min_ref(0xF00E), max_ref(0xF00A), "Hz", "0.01"),
            num(0x0E, "", "Lower limit frequency", 0, max_ref(0xF00C), "Hz", "0.01"),
            num(0x11, "", "Acceleration time 1", 0, 65000, "s", "0.1"),
            snum(0x15, "", "Offset", -1000, 1000, "%", "0.1"),
        }, 0, ""},
        GroupDef {0xF5, "", "Terminals", {
            dec(0x00, "", "Digits", {field("Units", {{0, "a"}, {1, "b"}, {2, "c"}}), field("Tens", {{0, "x"}, {1, "y"}})}),
            bits(0x01, "", "Bits", {bit_field("Bit 0"), bit_field("Bit 1")}),
        }, 0, ""},
        GroupDef {0x1F, "", "User", {num(0x01, "", "User password", 0, 65535)}, 0, ""},
        GroupDef {0xA1, "", "Extension", {num(0x04, "", "Plain", 0, 100)}, 0, ""},
    };
    return g;
}

} // namespace

const ZOLT_data& test_catalogue()
{
    static std::vector<ZOLT_code> rows = build_rows(groups());
    static const std::vector<ZOLT_name_entry> names = build_names(groups());
    // Order matters in the first list: addresses run from 0x1000, so the third entry is 0x1002,
    // the address given to data below. In the last list the number in the name counts: U1-40 is
    // 0x7128, as 40 is 0x28.
    static std::vector<ZOLT_display> monitors = build_monitors(
        {{"Communication set value", "0.01"}, {"Set frequency", "0.01", "Hz"}, {"Runing frequency", "0.01", "Hz"},
         {"Bus voltage", "0.1", "V"}, {"output voltage", "0.1", "V"}, {"Output current", "0.1", "A"}},
        {}, {{"U1-00 Operating frequency (Hz)", "0.01", "Hz"}, {"U1-40 Inverter current fault"}});
    static const ZOLT_data data {"TEST", 0x1002, 2, 3, 9, rows, monitors, names};
    return data;
}
