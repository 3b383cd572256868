// Invariants every compiled catalogue keeps, and the size and kind figures of each model.
#include "catalog/limits.h"
#include "catalog/model_registry.h"
#include "catalog/monitor_unit.h"
#include "catalog/value_encoding.h"
#include "catalog/register_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

namespace {

// Holds each compiled drive catalogue to the structure and figures the tool relies on, and reports
// breaches as test failures. The parameterised tests run once per row of the figures table and
// reach their catalogue by its model name through the fixture, while the plain tests at the end
// compare or pin data across catalogues. Most walk the rows and treat group headers (FirstMenu)
// apart from parameters. ASSERT guards what later lines dereference or index, and EXPECT lets a
// walk go on to list further breaches. In the figures, rows is groups plus parameters: 16 + 291 =
// 307 for ARVO.
struct ModelFigures {
    const char* model;
    size_t rows, groups, parameters, monitors, signed_rows, reference_rows, hex, dec, bit;
};

// Figures of the five drive models' parameter tables.
const ModelFigures kFigures[] = {
    {"ARVO", 307, 16, 291, 78, 19, 40, 70, 10, 3},
    {"BELTA", 366, 20, 346, 88, 30, 47, 80, 12, 3},
    {"CIRRO", 552, 26, 526, 117, 66, 55, 113, 10, 3},
    {"DELMA", 368, 16, 352, 74, 29, 42, 77, 17, 3},
    {"EVRO", 653, 27, 626, 118, 68, 66, 135, 10, 3},
};

// GoogleTest finds this overload by argument-dependent lookup and prints the model's name for the
// parameter, where it would otherwise dump the struct's bytes.
void PrintTo(const ModelFigures& f, std::ostream* os) { *os << f.model; }

// The kinds whose value is picked from option lists instead of lying between two limits. The match
// is exact, including case.
bool is_option_kind(const std::string& t) { return t == "Hex" || t == "Dec" || t == "Bit"; }

class Catalogue : public ::testing::TestWithParam<ModelFigures> {
protected:
    // The result is dereferenced directly, so each model name in the figures table must be one
    // that find_model knows.
    const ZOLT_data& data() const { return *find_model(GetParam().model); }
};

TEST_P(Catalogue, SizesAndKindsMatchTheModelTable)
{
    const ModelFigures& f = GetParam();
    const ZOLT_data& d = data();
    size_t groups = 0, params = 0, signed_rows = 0, refs = 0, hex = 0, dec = 0, bit = 0;
    for (const ZOLT_code& row : d.ZOLT_code) {
        if (row.FirstMenu) {
            ++groups;
            continue;
        }
        ++params;
        signed_rows += row.Signed;
        // The || counts a row once even when both its limits are references, so the figure is a
        // number of rows, not of references.
        refs += min_reference(row.MinValue).has_value() || max_reference(row.MaxValue).has_value();
        hex += row.Types == "Hex";
        dec += row.Types == "Dec";
        bit += row.Types == "Bit";
    }
    EXPECT_EQ(d.ZOLT_code.size(), f.rows);
    EXPECT_EQ(groups, f.groups);
    EXPECT_EQ(params, f.parameters);
    EXPECT_EQ(d.ZOLT_display.size(), f.monitors);
    EXPECT_EQ(signed_rows, f.signed_rows);
    EXPECT_EQ(refs, f.reference_rows);
    EXPECT_EQ(hex, f.hex);
    EXPECT_EQ(dec, f.dec);
    EXPECT_EQ(bit, f.bit);
}

TEST_P(Catalogue, RowsAreInDisplayOrder)
{
    const ZOLT_data& d = data();
    ASSERT_FALSE(d.ZOLT_code.empty());
    EXPECT_TRUE(d.ZOLT_code[0].FirstMenu);
    std::vector<uint16_t> group_order;
    // Starts at -1, and returns to it at each header, so that serial 0 passes the strict
    // comparison as a group's first parameter.
    int last_serial = -1;
    for (const ZOLT_code& row : d.ZOLT_code) {
        if (row.FirstMenu) {
            EXPECT_EQ(row.SerialAddr, 0);
            group_order.push_back(row.GroupAddr);
            last_serial = -1;
            continue;
        }
        // The check that row 0 is a header does not stop the test, so this one must before back()
        // is called on an empty list.
        ASSERT_FALSE(group_order.empty());
        EXPECT_EQ(row.GroupAddr, group_order.back()) << "parameter outside its group";
        // Serials may skip numbers within a group but may not repeat or go back.
        EXPECT_GT(int(row.SerialAddr), last_serial) << "group " << std::hex << row.GroupAddr;
        last_serial = row.SerialAddr;
    }
    // First the groups 0xF0..0xFF ascending, then the others ascending.
    auto first_other = std::find_if(group_order.begin(), group_order.end(), [](uint16_t g) { return g < 0xF0; });
    // The split is at the first group below 0xF0. With no such group it is the end, and the checks
    // on the second part pass on an empty range.
    EXPECT_TRUE(std::is_sorted(group_order.begin(), first_other));
    EXPECT_TRUE(std::is_sorted(first_other, group_order.end()));
    // Catches a high group after the split: F0, A0, F1 splits into F0 and A0, F1, which are both
    // sorted, yet F1 is out of place.
    EXPECT_TRUE(std::all_of(first_other, group_order.end(), [](uint16_t g) { return g < 0xF0; }));
    // is_sorted accepts equal neighbours, so a group listed twice shows only as a set smaller than
    // the list.
    EXPECT_EQ(std::set<uint16_t>(group_order.begin(), group_order.end()).size(), group_order.size());
}

TEST_P(Catalogue, ParameterAddressesAreUnique)
{
    std::set<uint16_t> seen;
    for (const ZOLT_code& row : data().ZOLT_code)
        if (!row.FirstMenu) {
            EXPECT_TRUE(seen.insert(parameter_address(row)).second) << std::hex << parameter_address(row);
        }
}

// Names are matched to rows by index, so the two tables must have equal length. Headers need an
// English name as well as parameters.
TEST_P(Catalogue, NameTableMatchesTheRows)
{
    const ZOLT_data& d = data();
    ASSERT_EQ(d.ZOLT_language.size(), d.ZOLT_code.size());
    for (const ZOLT_name_entry& entry : d.ZOLT_language) {
        // Must stop the test on a short entry, because positions 1 to 3 are indexed next.
        ASSERT_EQ(entry.size(), 4u);
        EXPECT_FALSE(entry[1].empty()) << "row without English name";
        EXPECT_EQ(entry[2], "");
        EXPECT_EQ(entry[3], "");
    }
}

// In each field, entry 0 names the field and carries the value -1; the options follow from index
// 1.
TEST_P(Catalogue, OptionFieldsAreWellFormed)
{
    for (const ZOLT_code& row : data().ZOLT_code) {
        if (row.FirstMenu)
            continue;
        // The address appears in decimal in failure messages: 0xF004 reads 61444.
        const std::string where = std::string(GetParam().model) + " " + std::to_string(parameter_address(row));
        // Works both ways: an option kind without fields fails, and so does a numeric kind with
        // them.
        ASSERT_EQ(!row.Opt.empty(), is_option_kind(row.Types)) << where;
        if (row.Opt.empty())
            continue;
        // Option rows take their valid values from the option list, so their limits stay 0 and
        // they are unsigned.
        EXPECT_EQ(row.MinValue, 0) << where;
        EXPECT_EQ(row.MaxValue, 0) << where;
        EXPECT_FALSE(row.Signed) << where;
        if (row.Types == "Hex") {
            EXPECT_EQ(row.Opt.size(), 1u) << where;
        }
        // Each Dec field is one decimal digit, 0 to 9, and the largest 16-bit value, 65535, has
        // five digits.
        if (row.Types == "Dec") {
            EXPECT_LE(row.Opt.size(), 5u) << where;
        }
        // Applies to every option kind but adds a bound only for Bit, the others being held to one
        // or five fields above. Each Bit field is 0 or 1, one for each bit of a 16-bit value.
        EXPECT_LE(row.Opt.size(), 16u) << where;
        for (const auto& field : row.Opt) {
            ASSERT_GE(field.size(), 2u) << where << ": a field needs its naming entry and an option";
            EXPECT_EQ(field[0].Value, -1) << where;
            // A fresh set for each field: two fields of one row may use the same values, but one
            // field may not repeat a value.
            std::set<int32_t> values;
            for (size_t k = 1; k < field.size(); ++k) {
                EXPECT_NE(field[k].Value, -1) << where;
                EXPECT_TRUE(values.insert(field[k].Value).second) << where << ": option value twice";
                if (row.Types == "Dec") {
                    EXPECT_TRUE(field[k].Value >= 0 && field[k].Value <= 9) << where;
                }
                if (row.Types == "Bit") {
                    EXPECT_TRUE(field[k].Value == 0 || field[k].Value == 1) << where;
                }
                if (row.Types == "Hex") {
                    EXPECT_TRUE(field[k].Value >= 0 && field[k].Value <= 65535) << where;
                }
            }
        }
    }
}

TEST_P(Catalogue, PlainLimitsFitTheRowsRange)
{
    for (const ZOLT_code& row : data().ZOLT_code) {
        if (row.FirstMenu || is_option_kind(row.Types))
            continue;
        const std::string where = std::string(GetParam().model) + " " + std::to_string(parameter_address(row));
        EXPECT_GE(kind_decimals(row.Types), 0) << where << " kind " << row.Types;
        // A limit can stand for another parameter instead of a number. Such a limit is left out of
        // the range checks, and the order of the two is compared only when both are plain.
        const bool min_ref = min_reference(row.MinValue).has_value();
        const bool max_ref = max_reference(row.MaxValue).has_value();
        // The raw 16-bit range, two's complement for signed rows. Limits are compared as raw
        // integers, without applying the kind's decimals.
        const int32_t lo = row.Signed ? -32768 : 0, hi = row.Signed ? 32767 : 65535;
        if (!min_ref) {
            EXPECT_GE(row.MinValue, lo) << where;
            EXPECT_LE(row.MinValue, hi) << where;
            // Fails only for a negative minimum on an unsigned row: -1 gives true against false
            // there, while 0 gives false on both sides.
            EXPECT_EQ(row.MinValue < 0, row.MinValue < 0 && row.Signed) << where;
        }
        if (!max_ref) {
            EXPECT_GE(row.MaxValue, lo) << where;
            EXPECT_LE(row.MaxValue, hi) << where;
        }
        if (!min_ref && !max_ref) {
            EXPECT_LE(row.MinValue, row.MaxValue) << where;
        }
    }
}

TEST_P(Catalogue, MonitorListFollowsTheRegisterRules)
{
    const ZOLT_data& d = data();
    ASSERT_FALSE(d.ZOLT_display.empty());
    // Entry 0 is a placeholder with address 0. The loop starts after it and requires a non-zero
    // address of the real monitors.
    EXPECT_EQ(d.ZOLT_display[0].Name, "Null");
    EXPECT_EQ(d.ZOLT_display[0].Addr, 0);
    const std::set<std::string> styles = {"", "0.1", "0.01", "0.001", "0.0001"};
    bool run_hz_listed = false, setpoint_listed = false;
    for (size_t i = 1; i < d.ZOLT_display.size(); ++i) {
        const ZOLT_display& m = d.ZOLT_display[i];
        EXPECT_TRUE(styles.count(m.style)) << m.Name;
        EXPECT_EQ(m.data, 0);
        EXPECT_NE(m.Addr, 0) << m.Name;
        run_hz_listed |= m.Addr == d.ZOLT_RUN_HZ;
        setpoint_listed |= m.Addr == reg::SpeedSetpoint;
        // rfind with position 0 tests for a prefix. The two digits after it are read as decimal
        // and added to the base, so "U0-10" must be at 0x700A, not 0x7010.
        if (m.Name.rfind("U0-", 0) == 0) {
            EXPECT_EQ(m.Addr, 0x7000 + std::stoi(m.Name.substr(3, 2))) << m.Name;
        } else if (m.Name.rfind("U1-", 0) == 0) {
            EXPECT_EQ(m.Addr, 0x7100 + std::stoi(m.Name.substr(3, 2))) << m.Name;
        } else {
            EXPECT_TRUE(m.Addr >= 0x1000 && m.Addr < 0x1100) << m.Name;
        }
    }
    EXPECT_TRUE(run_hz_listed);
    EXPECT_TRUE(setpoint_listed);
}

// Every monitor unit is a plain one; a name that states a unit agrees with the record; and the
// items whose meaning fixes their unit carry it in every model, whether the name says so or not.
TEST_P(Catalogue, MonitorUnitsAgreeWithTheirNamesAndMeanings)
{
    const ZOLT_data& d = data();
    const std::set<std::string> plain = {"", "V", "A", "Hz", "kHz", "%", "kW", "rpm", "m/min", "min", "s", "h", "℃"};
    // Brings the spellings used in names to the record's form before the two are compared.
    const std::map<std::string, std::string> spelled = {{"Min", "min"}, {"m/Min", "m/min"}};
    struct Meaning {
        const char* words;
        const char* unit;
    };
    const Meaning meanings[] = {
        {"bus voltage", "V"},          {"output current", "A"},    {"runing frequency", "Hz"},
        {"running frequency", "Hz"},   {"operating frequency", "Hz"}, {"output torque", "%"},
        {"motor temperature", "℃"},  {"target torque", "%"},
    };
    for (const ZOLT_display& m : d.ZOLT_display) {
        EXPECT_TRUE(plain.count(m.unit)) << m.Name << ": " << m.unit;
        std::string stated = monitor_unit(m.Name);
        if (spelled.count(stated))
            stated = spelled.at(stated);
        if (!stated.empty()) {
            EXPECT_EQ(m.unit, stated) << m.Name;
        }
        std::string lower = m.Name;
        // Taking unsigned char matters because names can hold non-ASCII bytes, and tolower is
        // undefined for negative values other than EOF.
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        // The wording decides the unit only where the name states none. Names with "(%)" are
        // skipped too, so "Output current (%)" would not be held to A.
        for (const Meaning& meaning : meanings)
            if (lower.find(meaning.words) != std::string::npos && stated.empty() && lower.find("(%)") == std::string::npos) {
                EXPECT_EQ(m.unit, meaning.unit) << m.Name;
            }
        if (m.Addr == d.ZOLT_RUN_HZ) {
            EXPECT_EQ(m.unit, "Hz") << m.Name;
        }
    }
}

TEST_P(Catalogue, SourceRegistersAreRamAddressesOfTheirParameters)
{
    const ZOLT_data& d = data();
    // The command source register tells the families apart: 4 is what ram_address must return for
    // parameter 0xF004. Any other value selects the 0xF002 and 0xF003 pair.
    const bool second_family = d.ZOLT_RUN_command_source == 4;
    const uint16_t command_param = second_family ? 0xF004 : 0xF002;
    const uint16_t frequency_param = second_family ? 0xF006 : 0xF003;
    auto find = [&](uint16_t addr) -> const ZOLT_code* {
        for (const ZOLT_code& row : d.ZOLT_code)
            if (!row.FirstMenu && parameter_address(row) == addr)
                return &row;
        return nullptr;
    };
    const ZOLT_code* command = find(command_param);
    const ZOLT_code* frequency = find(frequency_param);
    ASSERT_TRUE(command && frequency);
    EXPECT_EQ(ram_address(command->GroupAddr, command->SerialAddr), d.ZOLT_RUN_command_source);
    EXPECT_EQ(ram_address(frequency->GroupAddr, frequency->SerialAddr), d.ZOLT_Frequency_source);
    // The kind is tested first, so Opt[0] is read only for Hex rows, which have a single field.
    // The search starts at the second entry to pass over the field's naming entry.
    auto has_option = [](const ZOLT_code& row, int32_t value) {
        return row.Types == "Hex" && std::any_of(row.Opt[0].begin() + 1, row.Opt[0].end(),
                                                 [&](const OptS& o) { return o.Value == value; });
    };
    EXPECT_TRUE(has_option(*command, 2));
    EXPECT_TRUE(has_option(*frequency, d.ZOLT_Frequency_source_value));
}

// Runs every TEST_P of the fixture for each figures row and uses the model as the test name's
// suffix, so models must be unique and hold only characters GoogleTest allows there.
INSTANTIATE_TEST_SUITE_P(Models, Catalogue, ::testing::ValuesIn(kFigures),
                         [](const auto& info) { return std::string(info.param.model); });

// Compares for equality, so a new unit fails and so does a listed one that no parameter uses any
// more. Spellings such as "KHz" and "kHz" count as different units; headers are left out.
TEST(Catalogues, UnitTextsAreTheKnownSet)
{
    const std::set<std::string> expected = {"Hz", "%", "S", "s", "s(h)", "h", "min", "Min", "ms", "V", "A",
                                            "KHz", "kHz", "KHZ", "KW", "kw", "rpm", "Hz/s", "m", "mm", "m/min",
                                            "Mh", "mH", "Ω", "ohm", "°C", "℃", "°", "N", "kg/m^3", ""};
    std::set<std::string> seen;
    for (const ZOLT_data* d : all_catalogues())
        for (const ZOLT_code& row : d->ZOLT_code)
            if (!row.FirstMenu)
                seen.insert(row.Unit);
    EXPECT_EQ(seen, expected);
}

// Pins data on a header row, which the per-model limit and unit checks pass over.
TEST(Catalogues, FirstHeadersOfTheFirstFamilyCarryTheirLeftoverLimit)
{
    for (const ZOLT_data* d : {&ZOLT_data_ARVO(), &ZOLT_data_BELTA()}) {
        ASSERT_FALSE(d->ZOLT_code.empty());
        EXPECT_EQ(d->ZOLT_code[0].MaxValue, 2);
        EXPECT_EQ(d->ZOLT_code[0].Unit, "0,2");
    }
}

// Covers headers as well as parameters. The false flag is what marks the 0 as no reading, since 0
// could also be a real value.
TEST(Catalogues, CompiledRowsHoldNoValues)
{
    for (const ZOLT_data* d : all_catalogues())
        for (const ZOLT_code& row : d->ZOLT_code) {
            EXPECT_EQ(row.CurrentValue, 0);
            EXPECT_FALSE(row.CurrentValueValid);
        }
}

} // namespace
