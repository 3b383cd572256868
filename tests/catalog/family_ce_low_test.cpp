// Groups P0-P9 and the monitor lists of the CIRRO and EVRO catalogues, checked against the
// drive tables: header names, parameter codes, signed rows, reference limits, the option rows
// with several fields and the "Bit" rows, the number of "Hex" rows, and the monitor items.
// Only rows of groups 0xF0-0xF9 are looked at, so the other groups can change freely.
#include "catalog/limits.h"
#include "catalog/model_registry.h"
#include "catalog/parameter_code.h"
#include "row_code.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Pairs a catalogue with the name used in failure messages. The pointer refers to the object the
// accessor returns, so the tests read that object and not a copy.
struct Model {
    const char* name;
    ZOLT_data* data;
};

// The group cases below store the address of these two objects, so they must have static lifetime.
const Model kCirro {"CIRRO", &ZOLT_data_CIRRO()};
const Model kEvro {"EVRO", &ZOLT_data_EVRO()};

// The upper bound leaves out 0xFA and above, and the lower bound leaves out the A, B and C groups.
bool in_low_groups(const ZOLT_code& row) { return row.GroupAddr >= 0xF0 && row.GroupAddr <= 0xF9; }

std::string trim(std::string s)
{
    const auto b = s.find_first_not_of(' ');
    const auto e = s.find_last_not_of(' ');
    // A string of spaces only has no first non-space character. Returning "" here avoids
    // substr(npos), which would throw std::out_of_range. Only spaces are stripped, not tabs or
    // line breaks.
    return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

// Parts are trimmed and blank ones dropped, so spaces after separators and a trailing separator do
// no harm: "P6.13, P6.15, " split at ',' gives two entries.
std::vector<std::string> split(const std::string& s, char sep)
{
    std::vector<std::string> out;
    std::stringstream in(s);
    for (std::string part; std::getline(in, part, sep);)
        if (!trim(part).empty())
            out.push_back(trim(part));
    return out;
}

// Codes written as in the drive tables: "P0.01-P0.28 except 02, 12", "P3.00, P3.02, P3.04-P3.08",
// several such lists joined by ";".
std::set<std::string> expand_codes(const std::string& text)
{
    // Being a set, the result hides codes listed twice and loses their written order. Order and
    // repeats among the catalogue rows are therefore checked separately, on the serial numbers.
    std::set<std::string> codes;
    for (const std::string& list : split(text, ';')) {
        std::string ranges = list;
        std::set<int> except;
        // The exception list belongs to its own ";" section only. In the signed row list, the
        // numbers after "except" thus apply to P5 and leave the P6 codes after the semicolon
        // alone.
        if (auto at = list.find(" except "); at != std::string::npos) {
            ranges = list.substr(0, at);
            // " except " is eight characters long, so at + 8 is the first character of the
            // numbers. std::stoi reads in base 10 by default, so "08" and "09" give 8 and 9.
            for (const std::string& n : split(list.substr(at + 8), ','))
                except.insert(std::stoi(n));
        }
        for (const std::string& item : split(ranges, ',')) {
            // The parsing relies on fixed positions: a two-character group, a dot and two digits.
            // An item without digits at that place makes std::stoi throw.
            const std::string group = item.substr(0, 3);  // "P5."
            const auto dash = item.find('-');
            const int first = std::stoi(item.substr(3, 2));
            // Skips the dash and the repeated group, four characters in all. In "P0.01-P0.28" the
            // dash is at 5 and the digits start at 9, giving 28. The group after the dash is not
            // looked at, so a range must stay within one group.
            const int last = dash == std::string::npos ? first : std::stoi(item.substr(dash + 4, 2));
            for (int n = first; n <= last; ++n) {
                if (except.count(n))
                    continue;
                char buf[16];
                // Restores the leading zero lost in the conversion to int. The text has to equal
                // what code_of() gives for a row, since the tests compare the two as strings.
                std::snprintf(buf, sizeof buf, "%s%02d", group.c_str(), n);
                codes.insert(buf);
            }
        }
    }
    return codes;
}

// ---- Group tables ---------------------------------------------------------------------------

struct GroupCase {
    // A pointer keeps each case small and lets all cases of a model share one catalogue.
    const Model* model;
    uint16_t group;
    const char* cn;
    const char* en;
    // Written in the notation that expand_codes() reads. The group in this text must agree with
    // the address above: 0xF5 goes with "P5.".
    const char* codes;
};

// GoogleTest prints the parameter through this operator, so a failure shows, for example, "CIRRO
// group 0xf5".
std::ostream& operator<<(std::ostream& os, const GroupCase& c)
{
    return os << c.model->name << " group 0x" << std::hex << c.group;
}

class LowGroupTable : public ::testing::TestWithParam<GroupCase> {};

TEST_P(LowGroupTable, HeaderNamesAndParameterCodes)
{
    const GroupCase& c = GetParam();
    const ZOLT_data& d = *c.model->data;
    // Row i takes its names from entry i of the language list, so the loop below needs both lists
    // to have the same length.
    ASSERT_EQ(d.ZOLT_code.size(), d.ZOLT_language.size());

    int headers = 0;
    std::set<std::string> codes;
    // Kept beside the set because a set discards order and repeats. With rows 3, 3, 5 the set
    // holds two codes while this vector holds three numbers.
    std::vector<uint16_t> serials;
    for (size_t i = 0; i < d.ZOLT_code.size(); ++i) {
        const ZOLT_code& row = d.ZOLT_code[i];
        // Rows are picked by address over the whole catalogue, so this test does not require a
        // group's rows to be contiguous.
        if (row.GroupAddr != c.group)
            continue;
        if (row.FirstMenu) {
            ++headers;
            EXPECT_EQ(row.SerialAddr, 0);
            // Fatal so that the two name lookups below cannot read past a short entry.
            ASSERT_GE(d.ZOLT_language[i].size(), 2u);
            EXPECT_EQ(d.ZOLT_language[i][0], c.cn);
            EXPECT_EQ(d.ZOLT_language[i][1], c.en);
            // The header comes right before its parameters.
            ASSERT_TRUE(serials.empty());
        } else {
            codes.insert(code_of(row));
            serials.push_back(row.SerialAddr);
        }
    }
    // Also fails when the group is absent altogether, as the count then stays at 0.
    EXPECT_EQ(headers, 1);
    EXPECT_EQ(codes, expand_codes(c.codes));
    // std::is_sorted accepts equal neighbours, so 3, 3, 5 passes here. The size comparison that
    // follows is what rejects a repeated number.
    EXPECT_TRUE(std::is_sorted(serials.begin(), serials.end()));
    EXPECT_EQ(codes.size(), serials.size()) << "a parameter number occurs twice";
}

// Each case is a complete list, so a parameter added to the catalogue must be added here too.
// "P0.01-P0.28 except 02, 12", for instance, stands for 26 codes.
INSTANTIATE_TEST_SUITE_P(Cirro, LowGroupTable, ::testing::Values(
    GroupCase {&kCirro, 0xF0, "基本功能组", "Basic function group", "P0.01-P0.28 except 02, 12"},
    GroupCase {&kCirro, 0xF1, "启停控制", "Start-stop control", "P1.00-P1.17, P1.21, P1.23-P1.29"},
    GroupCase {&kCirro, 0xF2, "V/F 控制参数", "V/F control parameters", "P2.00-P2.19 except 12, 14"},
    GroupCase {&kCirro, 0xF3, "矢量控制参数", "Vector control parameters", "P3.00-P3.28 except 01, 03, 09, 10"},
    GroupCase {&kCirro, 0xF4, "第一电机参数", "First motor parameter", "P4.00-P4.21 except 03, 14, 15, 16"},
    GroupCase {&kCirro, 0xF5, "输入端子", "Input terminal", "P5.00-P5.45 except 14, 43"},
    GroupCase {&kCirro, 0xF6, "输出端子", "Output terminal", "P6.00-P6.05, P6.09-P6.23, P6.26-P6.29"},
    GroupCase {&kCirro, 0xF7, "辅助功能与键盘显示", "Accessibility and keyboard display",
               "P7.00-P7.76 except 13, 14, 25, 32, 33, 34, 35, 42, 47, 48, 52, 66, 72, 73, 74"},
    GroupCase {&kCirro, 0xF8, "通信参数", "Communication parameters", "P8.00-P8.06"},
    GroupCase {&kCirro, 0xF9, "故障与保护", "Fault and Protection", "P9.00-P9.35 except 09, 10, 21, 25"}));

// P0 and P6 match CIRRO. P1, P2, P3, P4 and P9 only gain numbers, P7 gains 42, 80 and 81, P5 loses
// 07 to 09, and P8 has 11 in place of 06.
INSTANTIATE_TEST_SUITE_P(Evro, LowGroupTable, ::testing::Values(
    GroupCase {&kEvro, 0xF0, "基本功能组", "Basic function group", "P0.01-P0.28 except 02, 12"},
    GroupCase {&kEvro, 0xF1, "启停控制", "Start-stop control", "P1.00-P1.17, P1.21, P1.23-P1.31"},
    GroupCase {&kEvro, 0xF2, "V/F 控制参数", "V/F control parameters", "P2.00-P2.23 except 12, 14"},
    GroupCase {&kEvro, 0xF3, "矢量控制参数", "Vector control parameters", "P3.00, P3.02, P3.04-P3.08, P3.11-P3.29, P3.40-P3.42"},
    GroupCase {&kEvro, 0xF4, "第一电机参数", "First motor parameter", "P4.00-P4.02, P4.04-P4.13, P4.17-P4.21, P4.28-P4.32"},
    GroupCase {&kEvro, 0xF5, "输入端子", "Input terminal", "P5.00-P5.45 except 07, 08, 09, 14, 43"},
    GroupCase {&kEvro, 0xF6, "输出端子", "Output terminal", "P6.00-P6.05, P6.09-P6.23, P6.26-P6.29"},
    GroupCase {&kEvro, 0xF7, "辅助功能与键盘显示", "Accessibility and keyboard display",
               "P7.00-P7.81 except 13, 14, 25, 32, 33, 34, 35, 47, 48, 52, 66, 72, 73, 74, 77, 78, 79"},
    GroupCase {&kEvro, 0xF8, "通信参数", "Communication parameters", "P8.00-P8.05, P8.11"},
    GroupCase {&kEvro, 0xF9, "故障与保护", "Fault and Protection", "P9.00-P9.38 except 09, 10, 21, 25"}));

TEST(LowGroups, ComeFirstInAscendingOrder)
{
    for (const Model* m : {&kCirro, &kEvro}) {
        std::vector<uint16_t> headers;
        for (const ZOLT_code& row : m->data->ZOLT_code)
            if (row.FirstMenu)
                headers.push_back(row.GroupAddr);
        // Guards begin() + 10 below, which would run past the end of a shorter list. Headers after
        // the tenth are left unchecked on purpose of the comparison, which covers only the first
        // ten.
        ASSERT_GE(headers.size(), 10u) << m->name;
        EXPECT_EQ(std::vector<uint16_t>(headers.begin(), headers.begin() + 10),
                  (std::vector<uint16_t> {0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9}))
            << m->name;
    }
}

// ---- Signed rows and reference limits -------------------------------------------------------

// Both models share these in P0-P9.
const char* const kSignedRows = "P5.16-P5.33 except 17, 19, 20, 22, 24, 27, 29, 30, 32; P6.13, P6.15, P6.17, P6.19";

// Rows are named with a dot and their targets with a dash. Many entries mirror each other, so
// P5.15 has max P5-17 and P5.17 has min P5-15, and a change to one side usually needs the other.
// Both models are checked against this text, so an edit affects EVRO as well.
const char* const kCirroLowReferences =
    "P0.11 max P0-14; P0.16 min P0-18 max P0-14; P0.17 max P0-14; P0.18 max P0-16; P1.14 max P0-14; "
    "P2.02 max P0-14; P2.03 max P2-05; P2.05 min P2-03 max P2-07; P2.07 min P2-05 max P4-05; P2.16 max P4-02; "
    "P3.00 max P3-02; P3.02 min P3-00 max P0-14; P4.05 max P0-14; P4.07 max P4-04; P5.15 max P5-17; "
    "P5.17 min P5-15; P5.20 max P5-22; P5.22 min P5-20; P5.30 max P5-32; P5.32 min P5-30; P6.13 max P6-15; "
    "P6.15 min P6-13; P6.17 max P6-19; P6.19 min P6-17; P7.00 max P0-14; P7.09 max P0-14; P7.10 max P0-14; "
    "P7.11 max P0-14; P7.12 max P0-14; P7.22 max P0-14; P7.43 max P0-14; P7.53 max P0-14; P7.54 max P0-14; "
    "P7.55 max P0-14; P7.57 max P0-14; P7.67 max P7-68; P7.68 min P7-67";
// EVRO has CIRRO's references plus these two.
const char* const kEvroExtraReferences = "P3.29 max P0-26; P7.81 max P0-14";

// "P0.16 min P0-18 max P0-14" -> {"P0.16", {"P0-18", "P0-14"}}; "" where the limit is plain.
using ReferenceTable = std::map<std::string, std::pair<std::string, std::string>>;

// Adjacent string literals join into one text before parsing, so the line breaks in the tables
// have no meaning and only ";" ends an entry.
ReferenceTable parse_references(const std::string& text)
{
    ReferenceTable table;
    for (const std::string& entry : split(text, ';')) {
        std::stringstream in(entry);
        std::string code, word, target;
        in >> code;
        // A reference to the map entry, created here with two empty strings. A side the text does
        // not mention therefore stays "", the same value a plain limit gets in the found table.
        auto& limits = table[code];
        // Takes two words per round and stops when the entry is used up. "P2.05 min P2-03 max
        // P2-07" takes two rounds and gives {"P2-03", "P2-07"}. Any word other than "min" is
        // stored as the maximum, so a misspelt keyword would not be reported here.
        while (in >> word >> target)
            (word == "min" ? limits.first : limits.second) = target;
    }
    return table;
}

TEST(LowGroups, SignedRowsAreExactlyTheListedOnes)
{
    for (const Model* m : {&kCirro, &kEvro}) {
        // Comparing whole sets catches both a lost and an added sign flag. The list expands to 13
        // codes, nine in P5 and four in P6, and is the same for both models.
        std::set<std::string> found;
        for (const ZOLT_code& row : m->data->ZOLT_code)
            if (in_low_groups(row) && !row.FirstMenu && row.Signed)
                found.insert(code_of(row));
        EXPECT_EQ(found, expand_codes(kSignedRows)) << m->name;
    }
}

TEST(LowGroups, ReferenceLimitsNameTheirTargets)
{
    for (const Model* m : {&kCirro, &kEvro}) {
        ReferenceTable expected = parse_references(kCirroLowReferences);
        // merge() adds only keys that are not yet present. An extra entry for a code already in
        // the CIRRO table would be ignored, not replace it.
        if (m == &kEvro)
            expected.merge(parse_references(kEvroExtraReferences));
        ReferenceTable found;
        for (const ZOLT_code& row : m->data->ZOLT_code) {
            if (!in_low_groups(row) || row.FirstMenu)
                continue;
            const auto lo = min_reference(row.MinValue);
            const auto hi = max_reference(row.MaxValue);
            // Either side is enough to record the row, with "" for a plain other side. Rows with
            // two plain limits stay out, or the last loop would report them as unlisted.
            if (lo || hi)
                found[code_of(row)] = {lo ? lo->text : "", hi ? hi->text : ""};
        }
        for (const auto& [code, limits] : expected) {
            // Fatal because found[code] below would otherwise insert an empty entry for an absent
            // row.
            ASSERT_TRUE(found.count(code)) << m->name << " " << code << " has no reference limit";
            EXPECT_EQ(found[code].first, limits.first) << m->name << " " << code << " min";
            EXPECT_EQ(found[code].second, limits.second) << m->name << " " << code << " max";
        }
        // The loop above only proves that the listed rows are right. This one covers the other
        // direction, a reference limit on a row that the table does not name.
        for (const auto& [code, limits] : found)
            EXPECT_TRUE(expected.count(code)) << m->name << " " << code << " has an unlisted reference limit";
    }
}

// ---- Option rows ----------------------------------------------------------------------------

struct OptionRowCase {
    // The key into the index of rows, spelled as code_of() writes it.
    const char* code;
    const char* name;
    const char* kind;
    // The number of entries in the row's Opt, one per field. The options inside each field are not
    // compared.
    size_t fields;
};

// The same in CIRRO and EVRO.
const OptionRowCase kMultiFieldRows[] = {
    {"P0.03", "Motor control method", "Dec", 2},
    {"P0.10", "Frequency source selection", "Dec", 2},
    {"P0.19", "Command source binding selection", "Dec", 3},
    {"P5.13", "Terminal valid logic 1", "Dec", 5},
    {"P5.44", "Valid mode selection when AI is used as DI terminal", "Dec", 2},
    {"P5.45", "AI curve selection", "Dec", 2},
    {"P7.29", "LED running display", "Bit", 16},
    {"P7.30", "LED stop display", "Bit", 13},
    {"P7.65", "LED running display parameter 2", "Bit", 9},
    {"P9.22", "Fault protection action 1", "Dec", 5},
    {"P9.23", "Fault protection action 2", "Dec", 5},
    {"P9.24", "Fault protection action 3", "Dec", 5},
};

TEST(LowGroups, DecAndBitRowsAreExactlyTheListedOnes)
{
    for (const Model* m : {&kCirro, &kEvro}) {
        const ZOLT_data& d = *m->data;
        // Built anew for each model, because the two catalogues hold different parameters and the
        // same code can stand at a different row.
        std::map<std::string, size_t> index;  // code -> row index, parameters of P0-P9
        for (size_t i = 0; i < d.ZOLT_code.size(); ++i)
            if (in_low_groups(d.ZOLT_code[i]) && !d.ZOLT_code[i].FirstMenu)
                index[code_of(d.ZOLT_code[i])] = i;

        std::set<std::string> listed;
        for (const OptionRowCase& c : kMultiFieldRows) {
            SCOPED_TRACE(std::string(m->name) + " " + c.code);
            listed.insert(c.code);
            // Without this fatal check, index[c.code] would insert 0 for an unknown code and the
            // test would go on to examine row 0.
            ASSERT_TRUE(index.count(c.code));
            const size_t i = index[c.code];
            const ZOLT_code& row = d.ZOLT_code[i];
            EXPECT_EQ(d.ZOLT_language[i][1], c.name);
            EXPECT_EQ(row.Types, c.kind);
            EXPECT_EQ(row.Opt.size(), c.fields);
        }
        // Second direction: every row of these two kinds must be in the list. "Hex" rows pass
        // through here untouched, as the next test counts them.
        for (const auto& [code, i] : index) {
            const std::string& kind = d.ZOLT_code[i].Types;
            if (kind == "Dec" || kind == "Bit") {
                EXPECT_TRUE(listed.count(code)) << m->name << " " << code << " is an unlisted " << kind << " row";
            }
        }
    }
}

TEST(LowGroups, HexRowsHaveOneUncaptionedFieldAndKeepTheBudget)
{
    // These are exact counts and not upper limits. Adding or removing a "Hex" row in P0-P9, or
    // changing a row to or from that type, means updating the number for the model.
    const std::pair<const Model*, size_t> budgets[] = {{&kCirro, 80}, {&kEvro, 88}};
    for (const auto& [m, budget] : budgets) {
        size_t hex_rows = 0;
        for (const ZOLT_code& row : m->data->ZOLT_code) {
            if (!in_low_groups(row) || row.FirstMenu || row.Types != "Hex")
                continue;
            ++hex_rows;
            // This check and the next are fatal because the lines after them read the first entry
            // of the first field.
            ASSERT_EQ(row.Opt.size(), 1u) << m->name << " " << code_of(row);
            ASSERT_FALSE(row.Opt[0].empty());
            EXPECT_EQ(row.Opt[0][0].Value, -1) << m->name << " " << code_of(row);
            EXPECT_EQ(row.Opt[0][0].Name, "") << m->name << " " << code_of(row);
        }
        EXPECT_EQ(hex_rows, budget) << m->name;
    }
}

// The poller writes 2 to the command source and 7 to the main frequency source.
TEST(LowGroups, CommandAndFrequencySourcesOfferCommunication)
{
    // Looks up an option's name by its value in the first field. "(none)" turns an absent value
    // into a readable mismatch, and at(0) throws if the row has no field at all.
    auto option = [](const ZOLT_code& row, int32_t value) -> std::string {
        for (const OptS& o : row.Opt.at(0))
            if (o.Value == value)
                return o.Name;
        return "(none)";
    };
    for (const Model* m : {&kCirro, &kEvro}) {
        const ZOLT_code* command = nullptr;
        const ZOLT_code* frequency = nullptr;
        for (const ZOLT_code& row : m->data->ZOLT_code) {
            // Serial numbers repeat from group to group, so the match on SerialAddr below is only
            // meaningful within 0xF0. The header is skipped because its serial is 0 and it is not
            // a parameter.
            if (row.FirstMenu || row.GroupAddr != 0xF0)
                continue;
            if (row.SerialAddr == m->data->ZOLT_RUN_command_source)
                command = &row;
            if (row.SerialAddr == m->data->ZOLT_Frequency_source)
                frequency = &row;
        }
        // Both pointers stay null if no row has the configured serial number, and they are
        // dereferenced right after this.
        ASSERT_TRUE(command && frequency) << m->name;
        EXPECT_EQ(code_of(*command), "P0.04");
        EXPECT_EQ(code_of(*frequency), "P0.06");
        EXPECT_EQ(option(*command, 2), "Communication command channel (LED flashing)") << m->name;
        // The value comes from the catalogue itself, so this ties the configured number to the
        // option text: if either changes alone, the test fails.
        EXPECT_EQ(option(*frequency, m->data->ZOLT_Frequency_source_value), "Communication given") << m->name;
    }
}

// ---- Monitor lists --------------------------------------------------------------------------

struct MonitorCase {
    const char* name;
    // In the U0 and U1 entries the decimal number in the name is the low byte of the address:
    // U1-50 is 0x7100 + 50, which is 0x7132. Numbers the drive table skips, such as U0-11 and
    // U0-12, leave gaps in the addresses.
    uint16_t addr;
    // Compared as text, so "0.1" and "0.10" would count as different. Many items have an empty
    // style.
    const char* style;
};

// EVRO's list after "Null": communication block from 0x1000, then U0 (0x70nn) and U1 (0x71nn).
const MonitorCase kEvroMonitors[] = {
    {"Communication set value", 0x1000, "0.01"},
    {"Set frequency", 0x1001, "0.01"},
    {"Runing frequency", 0x1002, "0.01"},
    {"Bus voltage", 0x1003, "0.1"},
    {"output voltage", 0x1004, "0.1"},
    {"Output current", 0x1005, "0.1"},
    {"output power", 0x1006, "0.1"},
    {"DI input flag", 0x1007, ""},
    {"DO output flag", 0x1008, ""},
    {"PID setting", 0x1009, ""},
    {"PID feedback", 0x100A, ""},
    {"AI1 voltage", 0x100B, "0.01"},
    {"AI2 voltage", 0x100C, "0.01"},
    {"Ao1 output voltage", 0x100D, "0.01"},
    {"PLC step", 0x100E, ""},
    {"Speed", 0x100F, ""},
    {"Calculation value input", 0x1010, ""},
    {"Input pulse frequency", 0x1011, "0.01"},
    {"Feedback speed", 0x1012, "0.1"},
    {"Remaining running time", 0x1013, "0.1"},
    {"AI1 voltage before calibration", 0x1014, "0.001"},
    {"AI2 voltage before calibration", 0x1015, "0.001"},
    {"Actual linear speed", 0x1016, ""},
    {"Load speed", 0x1017, ""},
    {"Current power-on time", 0x1018, ""},
    {"Current running time", 0x1019, "0.1"},
    {"Input pulse frequency", 0x101A, ""},
    {"Main frequency X display", 0x101B, "0.01"},
    {"Auxiliary frequency Y display", 0x101C, "0.01"},
    {"Target torque", 0x101D, "0.1"},
    {"Output torque", 0x101E, "0.1"},
    {"Output torque", 0x101F, "0.1"},
    {"Torque upper limit", 0x1020, "0.1"},
    {"VF separation target voltage", 0x1021, ""},
    {"VF separate output voltage", 0x1022, ""},
    {"Reserved", 0x1023, ""},
    {"Motor 1\\2 indication", 0x1024, ""},
    {"Length value input", 0x1025, ""},
    {"AO2 output voltage", 0x1026, "0.01"},
    {"Inverter status", 0x1027, ""},
    {"Current fault", 0x1028, ""},
    {"U0-00 Last failure type", 0x7000, ""},
    {"U0-01 Last failure type", 0x7001, ""},
    {"U0-02 Types of first and second faults", 0x7002, ""},
    {"U0-03 Frequency of last failure", 0x7003, "0.01"},
    {"U0-04 Current at last fault", 0x7004, "0.01"},
    {"U0-05 Bus voltage at last fault", 0x7005, "0.1"},
    {"U0-06 Input terminal status at the last fault", 0x7006, ""},
    {"U0-07 Output terminal status at the last fault", 0x7007, ""},
    {"U0-08 Last fault inverter status", 0x7008, ""},
    {"U0-09 Running time at the last fault (starting time after power-on, minutes)", 0x7009, ""},
    {"U0-10 Running time at the last failure (time from running time, minutes)", 0x700A, ""},
    {"U0-13 Frequency at last failure", 0x700D, "0.01"},
    {"U0-14 Current at previous fault", 0x700E, "0.01"},
    {"U0-15 Bus voltage at previous fault", 0x700F, "0.1"},
    {"U0-16 Input terminal at the previous fault", 0x7010, ""},
    {"U0-17 Output terminal when the previous fault", 0x7011, ""},
    {"U0-18 Last fault inverter status", 0x7012, ""},
    {"U0-19 The running time of the previous fault (start timing after power-on, minutes)", 0x7013, ""},
    {"U0-20 Time of last failure (timed from runtime, minutes)", 0x7014, ""},
    {"U0-21 reserved variable", 0x7015, ""},
    {"U0-22 reserved variable", 0x7016, ""},
    {"U0-23 The frequency of the first and second faults", 0x7017, "0.01"},
    {"U0-24 Current at the first and second faults", 0x7018, "0.01"},
    {"U0-25 Bus voltage at the first and second faults", 0x7019, "0.1"},
    {"U0-26 Input terminal for the first and second faults", 0x701A, ""},
    {"U0-27 Output terminal when the first and second faults", 0x701B, ""},
    {"U0-28 Inverter status of previous and second faults", 0x701C, ""},
    {"U0-29 The running time of the first and second faults (start timing after power-on, minutes)", 0x701D, ""},
    {"U0-30 The time of the first and second failures (timed from the running time, minutes)", 0x701E, ""},
    {"U1-00 Operating frequency (Hz)", 0x7100, "0.01"},
    {"U1-01 Set frequency (Hz)", 0x7101, "0.01"},
    {"U1-02 Bus voltage (V)", 0x7102, "0.1"},
    {"U1-03 Output voltage (V)", 0x7103, ""},
    {"U1-04 Output current (A)", 0x7104, "0.1"},
    {"U1-05 Output power (Kw)", 0x7105, "0.1"},
    {"U1-06 DI input status, hexadecimal number", 0x7106, ""},
    {"U1-07 DO output status, hexadecimal number", 0x7107, ""},
    {"U1-08 Voltage after AI1 correction", 0x7108, "0.01"},
    {"U1-09 Voltage after AI2 correction", 0x7109, "0.01"},
    {"U1-10 PID set value, PID set value (percentage)*PA-05", 0x710A, ""},
    {"U1-11 PID feedback, PID feedback value (percentage)*PA-05", 0x710B, ""},
    {"U1-12 Count value", 0x710C, ""},
    {"U1-13 Length value", 0x710D, ""},
    {"U1-14 Motor speed", 0x710E, ""},
    {"U1-15 PLC stage, the current segment during multi-speed operation", 0x710F, ""},
    {"U1-16 PULSE pulse input frequency", 0x7110, "0.01"},
    {"U1-17 Feedback speed, the actual operating frequency of the motor", 0x7111, "0.1"},
    {"U1-18 P7-38 Remaining time of timing time", 0x7112, "0.1"},
    {"U1-19 AI1 voltage before correction", 0x7113, "0.001"},
    {"U1-20 Voltage before AI2 correction", 0x7114, "0.001"},
    {"U1-21 DI5 high-speed pulse sampling line speed, refer to P7-71 for use", 0x7115, ""},
    {"U1-22 Load speed display (set load speed when stopped), refer to P7-31 for use", 0x7116, ""},
    {"U1-23 The power-on time", 0x7117, ""},
    {"U1-24 This running time", 0x7118, "0.1"},
    {"U1-25 PULSE pulse input frequency, different from U1-16 only in unit", 0x7119, ""},
    {"U1-26 Communication setting frequency value", 0x711A, "0.01"},
    {"U1-27 Main frequency display", 0x711B, "0.01"},
    {"U1-28 Auxiliary frequency display", 0x711C, "0.01"},
    {"U1-29 Target torque, take the motor rated torque as 100%", 0x711D, "0.1"},
    {"U1-30 Output torque, take the motor rated torque as 100%", 0x711E, "0.1"},
    {"U1-31 Output torque, with the rated current of the inverter as 100%", 0x711F, "0.1"},
    {"U1-32 Torque upper limit, the rated current of the inverter is 100%", 0x7120, "0.1"},
    {"U1-33 VF separation target voltage", 0x7121, ""},
    {"U1-34 VF split output voltage", 0x7122, ""},
    {"U1-35 Reserve", 0x7123, ""},
    {"U1-36 Motor serial number currently in use", 0x7124, ""},
    {"U1-37 AO1 target voltage", 0x7125, "0.01"},
    {"U1-38 AO2 target voltage", 0x7126, "0.01"},
    {"U1-39 Inverter running status, 0: Stop, 1: Forward, 2: Reverse, 3: Fault", 0x7127, ""},
    {"U1-40 Inverter current fault", 0x7128, ""},
    {"U1-41 Agent time remaining", 0x7129, ""},
    {"U1-42 AC incoming line current", 0x712A, "0.1"},
    {"U1-43 PLC current phase remaining time", 0x712B, "0.1"},
    {"U1-47 Cumulative running time 1 (cumulative running time = U1-47 + U1-48)", 0x712F, ""},
    {"U1-48 Cumulative running time 2 (cumulative running time = U1-47 + U1-48)", 0x7130, ""},
    {"U1-50 Motor temperature", 0x7132, ""},
};

TEST(Monitors, EvroListIsTheDriveTable)
{
    const auto& list = ZOLT_data_EVRO().ZOLT_display;
    // "Null" plus the 117 entries of kEvroMonitors. It is fatal because the loop reads list[i + 1]
    // up to index 117.
    ASSERT_EQ(list.size(), 118u);
    EXPECT_EQ(list[0].Name, "Null");
    EXPECT_EQ(list[0].Addr, 0);
    EXPECT_EQ(list[0].style, "");
    for (size_t i = 0; i < std::size(kEvroMonitors); ++i) {
        SCOPED_TRACE("item " + std::to_string(i + 1));
        // Shifted by one for the "Null" item at the front, so table entry 0, address 0x1000, is
        // compared with list[1].
        const ZOLT_display& item = list[i + 1];
        EXPECT_EQ(item.Name, kEvroMonitors[i].name);
        EXPECT_EQ(item.Addr, kEvroMonitors[i].addr);
        EXPECT_EQ(item.style, kEvroMonitors[i].style);
        EXPECT_EQ(item.data, 0);
    }
    // States the end of the list independently of the table: if entries were dropped from the end
    // of kEvroMonitors, the loop would compare fewer items but these two checks would still hold
    // the last one.
    EXPECT_EQ(list.back().Name, "U1-50 Motor temperature");
    EXPECT_EQ(list.back().Addr, 0x7132);
}

TEST(Monitors, CirroIsEvroWithoutTheMotorTemperature)
{
    const auto& cirro = ZOLT_data_CIRRO().ZOLT_display;
    const auto& evro = ZOLT_data_EVRO().ZOLT_display;
    ASSERT_EQ(cirro.size(), 117u);
    // Fatal, as the loop indexes both lists with CIRRO's range. Since the first 117 items must
    // agree, the one extra EVRO item can only be the last, U1-50.
    ASSERT_EQ(evro.size(), cirro.size() + 1);
    for (size_t i = 0; i < cirro.size(); ++i) {
        EXPECT_EQ(cirro[i].Name, evro[i].Name) << i;
        EXPECT_EQ(cirro[i].Addr, evro[i].Addr) << i;
        EXPECT_EQ(cirro[i].style, evro[i].style) << i;
    }
    // Separate storage: the two catalogues' lists are not one list.
    EXPECT_NE(cirro.data(), evro.data());
}

TEST(Monitors, RunningFrequencyItemIsTheGaugeRegister)
{
    for (const ZOLT_data* d : {&ZOLT_data_CIRRO(), &ZOLT_data_EVRO()}) {
        // Searches by address and not by position, so moving the item within the list does not
        // matter here.
        const auto it = std::find_if(d->ZOLT_display.begin(), d->ZOLT_display.end(),
                                     [&](const ZOLT_display& m) { return m.Addr == d->ZOLT_RUN_HZ; });
        // Must precede the uses of it, since dereferencing the end iterator is undefined.
        ASSERT_NE(it, d->ZOLT_display.end());
        // The spelling "Runing" is what the catalogue holds and the comparison is exact. In the
        // EVRO table this name belongs to 0x1002, so the gauge register has to be that address and
        // not 0x7100, the similar "Operating frequency" item.
        EXPECT_EQ(it->Name, "Runing frequency");
        EXPECT_EQ(it->style, "0.01");
    }
}

} // namespace
