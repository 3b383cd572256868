// CIRRO and EVRO groups PA to PE, A0 to A3, B0 to B6 and C1: the group tables, signed rows,
// reference limits and option kinds that the drive documentation fixes, checked on the rows
// and names the catalogue builder makes of them.
#include "catalog/family_CE.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using Numbers = std::vector<int>;

// Both ends are included and the result keeps ascending order, so span(0, 10, {2, 5, 9}) gives 0,
// 1, 3, 4, 6, 7, 8, 10. A first above last gives an empty list.
Numbers span(int first, int last, std::initializer_list<int> except = {})
{
    Numbers n;
    for (int i = first; i <= last; ++i)
        if (std::find(except.begin(), except.end(), i) == except.end())
            n.push_back(i);
    return n;
}

// Appends without sorting or removing duplicates. The group test compares number lists element by
// element, so the operands must be added in row order: span(0, 14) + span(18, 29) gives 27
// numbers, 14 followed by 18.
Numbers operator+(Numbers a, const Numbers& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Parameter code as the drive documentation writes it: "PA.09", "B3.12".
std::string code(uint16_t group, uint16_t serial)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02X.%02u", unsigned(group), unsigned(serial));
    std::string text(buf);
    // Group bytes 0xFA to 0xFE print as "FA" to "FE" but are documented as PA to PE, so only a
    // leading F is replaced. 0xFA with 9 gives "PA.09", while 0xB3 with 12 stays "B3.12".
    if (text[0] == 'F')
        text[0] = 'P';
    return text;
}

// The group text is used as given, so callers pass "PC" and not "FC". The dot and the two-digit
// number must match the spelling of code(), or the comparisons find no common entries.
std::set<std::string> codes(const char* group, const Numbers& numbers)
{
    std::set<std::string> out;
    for (int n : numbers) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%s.%02d", group, n);
        out.insert(buf);
    }
    return out;
}

std::set<std::string> operator+(std::set<std::string> a, const std::set<std::string>& b)
{
    a.insert(b.begin(), b.end());
    return a;
}

// Compares two sets of codes and names the differences rather than dumping both sets.
void expect_same_codes(const std::set<std::string>& found, const std::set<std::string>& expected)
{
    std::vector<std::string> missing, extra;
    // std::set_difference needs both ranges sorted the same way, which std::set guarantees. The
    // first call keeps what only the expectation has, the second what only the catalogue has.
    std::set_difference(expected.begin(), expected.end(), found.begin(), found.end(), std::back_inserter(missing));
    std::set_difference(found.begin(), found.end(), expected.begin(), expected.end(), std::back_inserter(extra));
    EXPECT_TRUE(missing.empty()) << "missing: " << ::testing::PrintToString(missing);
    EXPECT_TRUE(extra.empty()) << "unexpected: " << ::testing::PrintToString(extra);
}

// One group as the catalogue must show it: byte is the raw GroupAddr, not the printed form, and
// numbers lists the SerialAddr values in row order without the header row.
struct ExpectedGroup {
    uint16_t byte;
    std::string cn;
    std::string en;
    Numbers numbers;
};

// The parameters a row's limits refer to, as their reference texts ("" for a plain limit).
struct Limits {
    std::string min;
    std::string max;
};

// "PE.02 min PE-00 max PE-04"
std::set<std::string> describe(const std::map<std::string, Limits>& refs)
{
    // Flattening each entry to one string lets expect_same_codes compare limits too. A row with a
    // wrong target then appears twice in the output, once as missing with the expected text and
    // once as unexpected with the found text.
    std::set<std::string> out;
    for (const auto& [c, l] : refs)
        out.insert(c + " min " + (l.min.empty() ? "plain" : l.min) + " max " + (l.max.empty() ? "plain" : l.max));
    return out;
}

// Everything the parameterised tests expect of one model. The sets and maps are complete lists, so
// a row that is signed or has a reference limit without being entered here fails a test.
struct ModelCase {
    const char* name;
    CEModel model;
    std::vector<ExpectedGroup> groups;
    std::set<std::string> signed_rows;
    std::map<std::string, Limits> references;
    int hex_rows;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ModelCase. It keeps failure messages down to the model name.
void PrintTo(const ModelCase& c, std::ostream* os) { *os << c.name; }

// The order of the entries is part of the expectation: the group test walks this list and the
// catalogue rows side by side.
const std::vector<ExpectedGroup> kCirroGroups = {
    {0xFA, "PID 功能", "PID function", span(0, 14) + span(18, 29)},
    {0xFB, "摆频、定长和计数", "Swing Frequency, Fixed Length and Count", span(0, 9)},
    {0xFC, "多段指令及简易 PLC 功能", "Multi-segment instruction and simple PLC function", span(0, 53) + Numbers {55}},
    {0xFD, "组转矩控制", "Torque control", span(0, 10, {2, 5, 9})},
    {0xFE, "AI 多点曲线设定", "AI multi-point curve setting", span(0, 15) + span(24, 27)},
    {0xA0, "第二电机参数设定", "Second motor parameter setting", span(0, 2)},
    {0xA1, "第二电机参数", "Second Motor Parameters", span(0, 13, {3})},
    {0xA2, "第二电机 VF 参数设定", "Second motor VF parameter setting", Numbers {0, 2}},
    {0xA3, "第二电机矢量控制参数", "Second motor vector control parameters", span(0, 23, {1, 3, 9, 10})},
    {0xB0, "系统参数", "System parameters", span(0, 5)},
    {0xB1, "用户功能码定制", "User function code customization", span(0, 31)},
    {0xB2, "优化控制参数", "Optimize control parameters", span(0, 8)},
    {0xB3, "AIAO 校正参数", "AIAO correction parameters", span(0, 7) + span(12, 19)},
    {0xB4, "主从控制参数", "Master-slave control parameters", span(0, 8)},
    {0xB5, "抱闸功能参数", "Brake function parameters", span(0, 6)},
    {0xB6, "休眠唤醒功能参数", "Sleep wakeup function parameters", span(0, 5)},
};

// Differs from the CIRRO list in four places: B0 has only 0 and 4, B5 runs to 20, B6 gains 7, and
// C1 is added at the end.
const std::vector<ExpectedGroup> kEvroGroups = {
    {0xFA, "PID 功能", "PID function", span(0, 14) + span(18, 29)},
    {0xFB, "摆频、定长和计数", "Swing Frequency, Fixed Length and Count", span(0, 9)},
    {0xFC, "多段指令及简易 PLC 功能", "Multi-segment instruction and simple PLC function", span(0, 53) + Numbers {55}},
    {0xFD, "组转矩控制", "Torque control", span(0, 10, {2, 5, 9})},
    {0xFE, "AI 多点曲线设定", "AI multi-point curve setting", span(0, 15) + span(24, 27)},
    {0xA0, "第二电机参数设定", "Second motor parameter setting", span(0, 2)},
    {0xA1, "第二电机参数", "Second Motor Parameters", span(0, 13, {3})},
    {0xA2, "第二电机 VF 参数设定", "Second motor VF parameter setting", Numbers {0, 2}},
    {0xA3, "第二电机矢量控制参数", "Second motor vector control parameters", span(0, 23, {1, 3, 9, 10})},
    {0xB0, "系统参数", "System parameters", Numbers {0, 4}},
    {0xB1, "用户功能码定制", "User function code customization", span(0, 31)},
    {0xB2, "优化控制参数", "Optimize control parameters", span(0, 8)},
    {0xB3, "AIAO 校正参数", "AIAO correction parameters", span(0, 7) + span(12, 19)},
    {0xB4, "主从控制参数", "Master-slave control parameters", span(0, 8)},
    {0xB5, "抱闸功能参数", "Brake function parameters", span(0, 20)},
    {0xB6, "休眠唤醒功能参数", "Sleep wakeup function parameters", span(0, 5) + Numbers {7}},
    {0xC1, "张力控制功能参数", "Tension control function parameters", span(0, 71, {47})},
};

// Also the base of the EVRO set, which adds only C1.60 and C1.62, so a change here affects both
// models.
const std::set<std::string> kCirroSigned = codes("PC", span(0, 15)) + codes("PD", {1})
    + codes("PE", span(0, 15) + Numbers {24, 26}) + codes("B3", span(0, 7) + span(12, 19))
    + codes("B4", {5, 6});

// Keys use a dot as code() writes them, while targets use a dash as in the reference texts.
// Neighbouring PE rows bound each other in both directions: PE.02 lies between PE-00 and PE-04,
// and each of those names PE-02 in turn. The chain breaks between PE.06 and PE.08.
const std::map<std::string, Limits> kCirroHighReferences = {
    {"PA.09", {"", "P0-14"}},
    {"PA.22", {"", "PA-23"}},
    {"PA.23", {"PA-22", ""}},
    {"PD.03", {"", "P0-14"}},
    {"PD.04", {"", "P0-14"}},
    {"PE.00", {"", "PE-02"}},
    {"PE.02", {"PE-00", "PE-04"}},
    {"PE.04", {"PE-02", "PE-06"}},
    {"PE.06", {"PE-04", ""}},
    {"PE.08", {"", "PE-10"}},
    {"PE.10", {"PE-08", "PE-12"}},
    {"PE.12", {"PE-10", "PE-14"}},
    {"PE.14", {"PE-12", ""}},
    {"A1.05", {"", "P0-14"}},
    {"A1.07", {"", "A1-04"}},
    {"A3.00", {"", "A3-02"}},
    {"A3.02", {"A3-00", "P0-14"}},
    {"B6.01", {"", "P0-14"}},
};

std::map<std::string, Limits> evro_references()
{
    std::map<std::string, Limits> refs = kCirroHighReferences;
    // None of these nine codes is in the CIRRO map, so they extend the copy from 18 to 27 entries
    // without overwriting any.
    for (const char* c : {"B5.14", "B5.15", "B6.07", "C1.02", "C1.03", "C1.33", "C1.43", "C1.57", "C1.69"})
        refs[c] = {"", "P0-14"};
    return refs;
}

// Built during static initialisation from the tables above. Objects in one source file are
// initialised in order of definition, so those tables must stay ahead of this array.
const ModelCase kCases[] = {
    {"CIRRO", CEModel::CIRRO, kCirroGroups, kCirroSigned, kCirroHighReferences, 33},
    {"EVRO", CEModel::EVRO, kEvroGroups, kCirroSigned + codes("C1", {60, 62}), evro_references(), 47},
};

class CeHighGroups : public ::testing::TestWithParam<ModelCase> {
protected:
    void SetUp() override
    {
        const std::vector<GroupDef> groups = ce_high_groups(GetParam().model);
        rows = build_rows(groups);
        names = build_names(groups);
        // The tests use one index for both vectors, so equal length is a precondition. A fatal
        // failure in SetUp makes GoogleTest skip the test body.
        ASSERT_EQ(rows.size(), names.size());
    }

    // Returns pointers into rows, leaving out the group headers. They stay valid only while rows
    // is neither resized nor reassigned, which no test does after SetUp.
    std::vector<const ZOLT_code*> parameters() const
    {
        std::vector<const ZOLT_code*> out;
        for (const ZOLT_code& r : rows)
            if (!r.FirstMenu)
                out.push_back(&r);
        return out;
    }

    std::vector<ZOLT_code> rows;
    std::vector<ZOLT_name_entry> names;
};

TEST_P(CeHighGroups, GroupsInCatalogueOrderWithTheirNamesAndCodes)
{
    const std::vector<ExpectedGroup>& expected = GetParam().groups;
    size_t g = 0;
    // Each pass handles one group. The index i is advanced inside the body, over the header and
    // then its parameters, so the loop statement itself only counts groups.
    for (size_t i = 0; i < rows.size(); ++g) {
        // Must come before expected[g] is read, because a catalogue with more groups than listed
        // would index past the end.
        ASSERT_LT(g, expected.size()) << "extra group at row " << i;
        const ExpectedGroup& want = expected[g];
        SCOPED_TRACE(code(want.byte, 0));
        ASSERT_TRUE(rows[i].FirstMenu);
        EXPECT_EQ(rows[i].GroupAddr, want.byte);
        EXPECT_EQ(rows[i].SerialAddr, 0);
        EXPECT_EQ(names[i][0], want.cn);
        EXPECT_EQ(names[i][1], want.en);
        Numbers numbers;
        // The leading ++i steps over the header. The loop stops at the next header or at the end
        // of rows, so the outer loop resumes exactly where a new group starts.
        for (++i; i < rows.size() && !rows[i].FirstMenu; ++i) {
            EXPECT_EQ(rows[i].GroupAddr, want.byte);
            numbers.push_back(rows[i].SerialAddr);
        }
        EXPECT_EQ(numbers, want.numbers);
    }
    // Catches groups absent from the end of the catalogue, where the walk simply finishes early.
    EXPECT_EQ(g, expected.size());
}

TEST_P(CeHighGroups, SignedExactlyWhereDocumented)
{
    std::set<std::string> found;
    for (const ZOLT_code* r : parameters())
        if (r->Signed)
            found.insert(code(r->GroupAddr, r->SerialAddr));
    expect_same_codes(found, GetParam().signed_rows);
}

TEST_P(CeHighGroups, ReferenceLimitsPointAtTheDocumentedParameters)
{
    std::map<std::string, Limits> found;
    for (const ZOLT_code* r : parameters()) {
        auto min = min_reference(r->MinValue);
        auto max = max_reference(r->MaxValue);
        // Rows with two plain limits are left out. If only one side is a reference, the other is
        // stored as "" and describe() prints it as "plain".
        if (min || max)
            found[code(r->GroupAddr, r->SerialAddr)] = {min ? min->text : "", max ? max->text : ""};
    }
    expect_same_codes(describe(found), describe(GetParam().references));
}

TEST_P(CeHighGroups, PidIntegralPropertiesIsTheOnlyDigitRow)
{
    int dec_rows = 0;
    for (const ZOLT_code* r : parameters()) {
        EXPECT_NE(r->Types, "Bit") << code(r->GroupAddr, r->SerialAddr);
        if (r->Types != "Dec")
            continue;
        ++dec_rows;
        EXPECT_EQ(code(r->GroupAddr, r->SerialAddr), "PA.28");
        // Fatal because the checks below are meant for exactly two fields. In each field the first
        // entry carries Value -1 and the rest are choices for a single decimal digit, hence 0 to
        // 9.
        ASSERT_EQ(r->Opt.size(), 2u);
        for (const OptField& f : r->Opt) {
            ASSERT_GE(f.size(), 2u);
            EXPECT_EQ(f.front().Value, -1);
            for (size_t k = 1; k < f.size(); ++k) {
                EXPECT_GE(f[k].Value, 0);
                EXPECT_LE(f[k].Value, 9);
            }
        }
    }
    EXPECT_EQ(dec_rows, 1);
}

TEST_P(CeHighGroups, HexRowsHaveOneUncaptionedFieldAndKeepTheBudget)
{
    int hex_rows = 0;
    for (const ZOLT_code* r : parameters()) {
        if (r->Types != "Hex")
            continue;
        ++hex_rows;
        SCOPED_TRACE(code(r->GroupAddr, r->SerialAddr));
        ASSERT_EQ(r->Opt.size(), 1u);
        ASSERT_GE(r->Opt[0].size(), 2u);
        EXPECT_EQ(r->Opt[0][0].Value, -1);
        EXPECT_EQ(r->Opt[0][0].Name, "");
        // Starts at 1 because entry 0 is the one marked with -1. A second -1 among the choices
        // would make that marker ambiguous.
        for (size_t k = 1; k < r->Opt[0].size(); ++k)
            EXPECT_NE(r->Opt[0][k].Value, -1);
    }
    EXPECT_EQ(hex_rows, GetParam().hex_rows);
}

TEST_P(CeHighGroups, LimitsFitTheRowsAndEveryRowIsNamed)
{
    for (size_t i = 0; i < rows.size(); ++i) {
        const ZOLT_code& r = rows[i];
        if (r.FirstMenu)
            continue;
        SCOPED_TRACE(code(r.GroupAddr, r.SerialAddr));
        EXPECT_FALSE(names[i][1].empty());
        const bool option_row = r.Types == "Hex" || r.Types == "Dec" || r.Types == "Bit";
        // Comparing the two booleans checks both directions: an option row must have fields, and a
        // numeric row must have none.
        EXPECT_EQ(option_row, !r.Opt.empty());
        if (option_row) {
            EXPECT_EQ(r.MinValue, 0);
            EXPECT_EQ(r.MaxValue, 0);
            EXPECT_FALSE(r.Signed);
            continue;
        }
        // Limits must fit a 16-bit register read the way the row declares it, so 40000 is accepted
        // as a maximum on an unsigned row but not on a signed one.
        const int32_t low = r.Signed ? -32768 : 0;
        const int32_t high = r.Signed ? 32767 : 65535;
        // A reference is carried in the same member as a number, so its raw value is not a limit.
        // Range checks apply only to plain sides, and the min to max comparison needs both sides
        // plain.
        const bool min_plain = !min_reference(r.MinValue);
        const bool max_plain = !max_reference(r.MaxValue);
        if (min_plain) {
            EXPECT_GE(r.MinValue, low);
            EXPECT_LE(r.MinValue, high);
        }
        if (max_plain) {
            EXPECT_GE(r.MaxValue, low);
            EXPECT_LE(r.MaxValue, high);
        }
        if (min_plain && max_plain) {
            EXPECT_LE(r.MinValue, r.MaxValue);
        }
    }
}

TEST_P(CeHighGroups, UnitsComeFromTheCatalogueSet)
{
    // Matching is exact, so spellings such as "KHz", "kHz" and "KHZ" are separate entries. The
    // empty string admits rows without a unit.
    static const std::set<std::string> allowed = {
        "Hz", "%", "S", "s", "s(h)", "h", "min", "Min", "ms", "V", "A", "KHz", "kHz", "KHZ", "KW", "kw",
        "rpm", "Hz/s", "m", "mm", "m/min", "Mh", "mH", "Ω", "ohm", "°C", "℃", "°", "N", "kg/m^3", ""};
    for (const ZOLT_code* r : parameters())
        EXPECT_TRUE(allowed.count(r->Unit)) << code(r->GroupAddr, r->SerialAddr) << " unit " << r->Unit;
}

// The lambda makes the test names end in the model name instead of an index. GoogleTest requires
// these suffixes to be unique and free of spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Models, CeHighGroups, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CeTensionControl, UsesTheTensionLengthDensityAndLineSpeedUnits)
{
    std::set<std::string> units;
    for (const ZOLT_code& r : build_rows(ce_high_groups(CEModel::EVRO)))
        if (r.GroupAddr == 0xC1 && !r.FirstMenu)
            units.insert(r.Unit);
    // Checks in one direction only: the four units must each occur somewhere in C1, but other
    // units may occur as well.
    for (const char* u : {"N", "kg/m^3", "mm", "m/min"})
        EXPECT_TRUE(units.count(u)) << u;
}

} // namespace
