// The ARVO, BELTA and DELMA catalogues against the drive family's published layout:
// group tables, sizes and kinds, signed rows, reference limits, option rows with several
// fields, and ARVO's fully described rows.
#include "family_a_catalog.h"

#include "catalog/limits.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace {

// Holds the expected catalogue of three models as static tables and checks the activated catalogue
// against them from several sides. The fixture receives a pointer to one table, activates its
// model, and the tests then walk the flat row vector in ZOLT_data_main, where a header row opens a
// group and the parameter rows after it belong to that group. Most tests rebuild the expected
// shape from the rows and compare it as a whole, so missing and surplus entries both show. The
// tables overlap on purpose of checking: a changed row usually touches the group numbers, the
// counts and one of the code lists.
struct GroupExpect {
    // The group address as stored in the rows. param_code prints 0xF4 as P4 and 0xA5 unchanged,
    // while 0x1F is the special case that prints as PP.
    uint16_t byte;
    // A borrowed pointer: to a literal in the tables, or into the active catalogue for the groups
    // collected by the test. Leading and trailing spaces count in the comparison.
    const char* cn;
    const char* en;
    // Parameter numbers of the group in row order, without its header.
    std::vector<int> numbers;
};

struct CountsExpect {
    // Filled by position, so the order of these names is the order of the numbers in the tables.
    // The rows are headers and parameters together, 307 = 16 + 291 for ARVO, and monitor_items
    // includes the Null entry. A row with references at both ends adds one to reference_rows.
    size_t rows, groups, parameters, monitor_items, signed_rows, reference_rows, hex, dec, bit;
};

struct RefExpect {
    // Written with a dot, as param_code yields it, whereas the texts in min and max carry a
    // hyphen: P0.08 refers to P0-10.
    const char* code;
    const char* min;  // reference text of the minimum, or nullptr for a plain limit
    const char* max;
};

struct OptionRowExpect {
    const char* code;
    const char* name;
    const char* kind;
    // The number of option fields, not of selectable values; for a Bit row this is the number of
    // bits.
    size_t fields;
};

// Expected catalogue of one model. The counts are typed in separately from the lists, so when a
// row is added, both have to be brought up to date.
struct ModelExpect {
    const char* model;
    std::vector<GroupExpect> groups;
    CountsExpect counts;
    // The size of this set has to equal signed_rows in the counts. For ARVO it is 9 codes in P4, 2
    // in P5 and 8 in PC, together 19.
    std::set<std::string> signed_codes;
    std::vector<RefExpect> references;
    std::vector<OptionRowExpect> option_rows;  // every "Dec" and "Bit" row
};

// Static, because the suite at the bottom stores the address while tests are being registered and
// uses it during the run.
const ModelExpect& arvo()
{
    // In numbers() the first list holds ranges and the second holds single numbers to leave out.
    // So {{1, 27}}, {20, 24} removes 20 and 24 but keeps 21 to 23, giving 25 numbers, not 22. In
    // the references a nullptr marks a plain limit: P4.13 is bounded above by P4-15, and P4.15
    // below by P4-13, so such pairs have to be kept in step.
    static const ModelExpect e {
        "ARVO",
        {
            {0xF0, "基本参数", "Basic function group", numbers({{1, 27}}, {20, 24})},
            {0xF1, "电机参数", "Motor 1 Parameters", numbers({{0, 5}, {10, 10}, {37, 37}})},
            {0xF2, "矢量参数", "Vector Control", numbers({{0, 10}, {13, 17}})},
            {0xF3, "V/F 控制参数 ", "V/F Control", numbers({{0, 11}})},
            {0xF4, "输入端子", " Input Terminals", numbers({{0, 4}, {10, 39}})},
            {0xF5, "输出端子 ", "Output Terminals", numbers({{0, 23}}, {3, 5, 8, 12, 13, 14, 15, 16, 20, 21, 22})},
            {0xF6, " 启停控制", "Start/Stop Control", numbers({{0, 15}})},
            {0xF7, " 键盘与显示 ", "Keypad Control And LED Display", numbers({{1, 6}, {9, 9}, {12, 12}})},
            {0xF8, "辅助功能 ", "Auxiliary Functions", numbers({{0, 10}, {14, 21}, {25, 53}})},
            {0xF9, "故障与保护", "Fault And Protection", numbers({{0, 7}, {9, 13}, {54, 55}, {59, 65}})},
            {0xFA, "PID功能 ", "Process Control And PID Function", numbers({{0, 28}}, {14})},
            {0xFB, "摆频、定长和计数", "Wobble Frequency, Fixed Length And Count", numbers({{0, 9}})},
            {0xFC, "多段指令和简易 PLC ", "Multi-Reference And Simple PLC Function", numbers({{0, 7}, {16, 33}, {50, 51}})},
            {0xFD, "通讯参数", "Communication", numbers({{0, 7}})},
            {0x1F, "功能码管理", "Para. No. Management", numbers({{0, 2}, {4, 4}})},
            {0xA5, " 控制优化参数", "Control Optimization", numbers({{0, 9}})},
        },
        {307, 16, 291, 78, 19, 40, 70, 10, 3},
        merged({codes("P4", numbers({{14, 31}}, {15, 17, 18, 20, 22, 25, 27, 28, 30})), codes("P5", numbers({{10, 11}})),
                codes("PC", numbers({{0, 7}}))}),
        {
            {"P0.08", nullptr, "P0-10"}, {"P0.12", "P0-14", "P0-10"}, {"P0.13", nullptr, "P0-10"},
            {"P0.14", nullptr, "P0-12"}, {"P0.21", nullptr, "P0-10"}, {"P1.04", nullptr, "P0-10"},
            {"P1.10", nullptr, "P1-03"}, {"P2.02", nullptr, "P2-05"}, {"P2.05", "P2-02", "P0-10"},
            {"P3.02", nullptr, "P0-10"}, {"P3.03", nullptr, "P3-05"}, {"P3.05", "P3-03", "P3-07"},
            {"P3.07", "P3-05", "P1-04"}, {"P4.13", nullptr, "P4-15"}, {"P4.15", "P4-13", nullptr},
            {"P4.18", nullptr, "P4-20"}, {"P4.20", "P4-18", nullptr}, {"P4.23", nullptr, "P4-25"},
            {"P4.25", "P4-23", nullptr}, {"P4.28", nullptr, "P4-30"}, {"P4.30", "P4-28", nullptr},
            {"P6.03", nullptr, "P0-08"}, {"P6.11", nullptr, "P0-10"}, {"P8.00", nullptr, "P0-10"},
            {"P8.09", nullptr, "P0-10"}, {"P8.10", nullptr, "P0-10"}, {"P8.19", nullptr, "P0-10"},
            {"P8.25", nullptr, "P0-10"}, {"P8.26", nullptr, "P0-10"}, {"P8.28", nullptr, "P0-10"},
            {"P8.30", nullptr, "P0-10"}, {"P8.32", nullptr, "P0-10"}, {"P8.45", nullptr, "P8-46"},
            {"P8.46", "P8-45", nullptr}, {"P8.49", "P8-51", "P0-10"}, {"P8.51", nullptr, "P8-49"},
            {"P9.60", "P9-62", nullptr}, {"PA.08", nullptr, "P0-10"}, {"PA.19", nullptr, "PA-20"},
            {"PA.20", "PA-19", nullptr},
        },
        {
            {"P0.07", "Frequency source superposition mode selection", "Dec", 2},
            {"P0.27", "Binding command source to frequency", "Dec", 4},
            {"P4.33", "AI curve selection", "Dec", 3},
            {"P4.34", "Setting for AI less than minimum input", "Dec", 3},
            {"P4.38", "DI active mode selection 1", "Dec", 5},
            {"P7.03", "LED display running parameters 1", "Bit", 16},
            {"P7.04", "LED display running parameters 2", "Bit", 16},
            {"P7.05", "LED display stop parameters", "Bit", 13},
            {"P7.12", "Number of decimal places for load speed display", "Dec", 2},
            {"P9.12", "Input phase loss protection selection", "Dec", 2},
            {"PA.25", "PID integral property", "Dec", 2},
            {"PC.17", "Simple PLC retentive selection", "Dec", 2},
            {"PP.02", "Function parameter group display selection", "Dec", 2},
        },
    };
    return e;
}

// A table of its own and not a variation on ARVO, although many entries agree; a correction that
// holds for both models must be made in both.
const ModelExpect& belta()
{
    // Adds the groups 0xB2 to 0xB5 to the ones ARVO has. The argument {27, 29} given to codes() is
    // a plain list of two numbers, not a range, so P5.28 is not expected to be signed. The signed
    // rows add up to 9 + 2 + 8 + 1 + 8 + 2 = 30. P7.12 and P7.29 are Dec rows with a single field,
    // so Dec does not imply several fields.
    static const ModelExpect e {
        "BELTA",
        {
            {0xF0, "基本参数", "Basic function group", numbers({{1, 28}}, {20, 24})},
            {0xF1, "电机参数", "Motor 1 Parameters", numbers({{0, 5}, {10, 10}, {37, 37}})},
            {0xF2, "矢量参数", "Vector Control", numbers({{0, 18}, {21, 21}})},
            {0xF3, "V/F 控制参数 ", "V/F Control", numbers({{0, 11}})},
            {0xF4, "输入端子", " Input Terminals", numbers({{0, 4}, {10, 39}, {41, 41}, {44, 44}})},
            {0xF5, "输出端子 ", "Output Terminals",
             numbers({{0, 2}, {4, 4}, {6, 7}, {9, 9}, {17, 19}, {23, 23}, {27, 30}})},
            {0xF6, " 启停控制", "Start/Stop Control", numbers({{0, 15}})},
            {0xF7, " 键盘与显示 ", "Keypad Control And LED Display",
             numbers({{1, 36}}, {7, 8, 10, 11, 13, 14, 17, 18, 21, 22, 23, 26, 30, 31, 34, 35})},
            {0xF8, "辅助功能 ", "Auxiliary Functions", numbers({{0, 56}}, {11, 12, 13, 22, 23, 24, 54})},
            {0xF9, "故障与保护", "Fault And Protection", numbers({{0, 7}, {9, 13}, {54, 55}, {59, 65}})},
            {0xFA, "PID功能 ", "Process Control And PID Function", numbers({{0, 28}}, {14})},
            {0xFB, "摆频、定长和计数", "Wobble Frequency, Fixed Length And Count", numbers({{0, 9}})},
            {0xFC, "多段指令和简易 PLC ", "Multi-Reference And Simple PLC Function", numbers({{0, 7}, {16, 33}, {50, 51}})},
            {0xFD, "通讯参数", "Communication", numbers({{0, 17}}, {9, 12, 16})},
            {0x1F, "功能码管理", "Para. No. Management", numbers({{0, 2}, {4, 4}})},
            {0xA5, " 控制优化参数", "Control Optimization", numbers({{0, 9}}, {5, 7})},
            {0xB2, "", "Optimization parameter", numbers({{1, 3}})},
            {0xB3, "", "AIAO correction parameters", numbers({{0, 3}, {12, 15}})},
            {0xB4, "", "Master/slave control parameters", numbers({{0, 8}})},
            {0xB5, "", "Brake function parameters", numbers({{0, 6}})},
        },
        {366, 20, 346, 88, 30, 47, 80, 12, 3},
        merged({codes("P4", numbers({{14, 31}}, {15, 17, 18, 20, 22, 25, 27, 28, 30})), codes("P5", {27, 29}),
                codes("PC", numbers({{0, 7}})), codes("PD", {8}), codes("B3", numbers({{0, 3}, {12, 15}})),
                codes("B4", {5, 6})}),
        {
            {"P0.08", nullptr, "P0-10"}, {"P0.12", "P0-14", "P0-10"}, {"P0.13", nullptr, "P0-10"},
            {"P0.14", nullptr, "P0-12"}, {"P0.21", nullptr, "P0-10"}, {"P1.04", nullptr, "P0-10"},
            {"P1.10", nullptr, "P1-03"}, {"P2.02", nullptr, "P2-05"}, {"P2.05", "P2-02", "P0-10"},
            {"P3.02", nullptr, "P0-10"}, {"P3.03", nullptr, "P3-05"}, {"P3.05", "P3-03", "P3-07"},
            {"P3.07", "P3-05", "P1-04"}, {"P4.13", nullptr, "P4-15"}, {"P4.15", "P4-13", nullptr},
            {"P4.18", nullptr, "P4-20"}, {"P4.20", "P4-18", nullptr}, {"P4.23", nullptr, "P4-25"},
            {"P4.25", "P4-23", nullptr}, {"P4.28", nullptr, "P4-30"}, {"P4.30", "P4-28", nullptr},
            {"P5.27", nullptr, "P5-29"}, {"P5.29", "P5-27", nullptr}, {"P6.03", nullptr, "P0-08"},
            {"P6.11", nullptr, "P0-10"}, {"P7.15", nullptr, "P0-10"}, {"P7.16", nullptr, "P0-10"},
            {"P8.00", nullptr, "P0-10"}, {"P8.09", nullptr, "P0-10"}, {"P8.10", nullptr, "P0-10"},
            {"P8.19", nullptr, "P0-10"}, {"P8.25", nullptr, "P0-10"}, {"P8.26", nullptr, "P0-10"},
            {"P8.28", nullptr, "P0-10"}, {"P8.30", nullptr, "P0-10"}, {"P8.32", nullptr, "P0-10"},
            {"P8.45", nullptr, "P8-46"}, {"P8.46", "P8-45", nullptr}, {"P8.49", "P8-51", "P0-10"},
            {"P8.51", nullptr, "P8-49"}, {"P8.56", nullptr, "P0-10"}, {"P9.60", "P9-62", nullptr},
            {"PA.08", nullptr, "P0-10"}, {"PA.19", nullptr, "PA-20"}, {"PA.20", "PA-19", nullptr},
            {"PD.10", nullptr, "P0-10"}, {"PD.11", nullptr, "P0-10"},
        },
        {
            {"P0.07", "Frequency source superposition mode selection", "Dec", 2},
            {"P0.27", "Binding command source to frequency", "Dec", 4},
            {"P4.33", "AI curve selection", "Dec", 3},
            {"P4.34", "Setting for AI less than minimum input", "Dec", 3},
            {"P4.38", "DI active mode selection 1", "Dec", 5},
            {"P4.44", "Select the valid mode when AI serves as the DI terminal", "Dec", 3},
            {"P7.03", "LED display running parameters 1", "Bit", 16},
            {"P7.04", "LED display running parameters 2", "Bit", 16},
            {"P7.05", "LED display stop parameters", "Bit", 13},
            {"P7.12", "Number of decimal places for load speed display", "Dec", 1},
            {"P7.29", "Is the jumping frequency effective during acceleration and deceleration", "Dec", 1},
            {"P9.12", "Input phase loss protection selection", "Dec", 2},
            {"PA.25", "PID integral property", "Dec", 2},
            {"PC.17", "Simple PLC retentive selection", "Dec", 2},
            {"PP.02", "Function parameter group display selection", "Dec", 2},
        },
    };
    return e;
}

// The third table, for a model that has group 0xA0 but no 0x1F, so no PP codes occur in its lists.
const ModelExpect& delma()
{
    // Group 0xF3 leaves out number 7, yet P3.05 still lists P3-07 as its maximum: a reference may
    // name a parameter that the model lacks. P4.25 is signed here, unlike in the other two tables,
    // because 25 is absent from the excepted numbers; that makes 10 codes in P4, and 10 + 2 + 16 +
    // 1 = 29 in total. P9.60 has no reference in this model.
    static const ModelExpect e {
        "DELMA",
        {
            {0xF0, "基本参数", "Basic function group", numbers({{1, 27}}, {20, 22, 24})},
            {0xF1, "电机参数", "Motor 1 Parameters", numbers({{0, 10}, {27, 28}, {30, 30}, {34, 34}, {36, 37}})},
            {0xF2, "矢量参数", "Vector Control", numbers({{0, 22}}, {8, 15, 16})},
            {0xF3, "V/F 控制参数 ", "V/F Control", numbers({{0, 6}, {11, 11}, {13, 26}})},
            {0xF4, "输入端子", " Input Terminals", numbers({{0, 5}, {10, 39}})},
            {0xF5, "输出端子 ", "Output Terminals", numbers({{0, 2}, {6, 11}, {17, 18}, {20, 20}, {22, 22}})},
            {0xF6, " 启停控制", "Start/Stop Control", numbers({{0, 15}, {18, 18}, {21, 21}})},
            {0xF7, " 键盘与显示 ", "Keypad Control And LED Display", numbers({{1, 6}, {12, 12}})},
            {0xF8, "辅助功能 ", "Auxiliary Functions", numbers({{0, 22}, {25, 54}})},
            {0xF9, "故障与保护", "Fault And Protection",
             numbers({{0, 4}, {7, 13}, {47, 50}, {54, 65}, {67, 73}})},
            {0xFA, "PID功能 ", "Process Control And PID Function", numbers({{0, 28}}, {14, 23, 24})},
            {0xFB, "摆频、定长和计数", "Wobble Frequency, Fixed Length And Count", numbers({{5, 9}})},
            {0xFC, "多段指令和简易 PLC ", "Multi-Reference And Simple PLC Function", numbers({{0, 51}})},
            {0xFD, "通讯参数", "Communication", numbers({{0, 6}})},
            {0xA0, "", "Torque Control Parameters", numbers({{0, 8}}, {2, 4})},
            {0xA5, " 控制优化参数", "Control Optimization", numbers({{0, 11}}, {7, 10})},
        },
        {368, 16, 352, 74, 29, 42, 77, 17, 3},
        merged({codes("P4", numbers({{14, 31}}, {15, 17, 18, 20, 22, 27, 28, 30})), codes("P5", numbers({{10, 11}})),
                codes("PC", numbers({{0, 15}})), codes("A0", {3})}),
        {
            {"P0.08", nullptr, "P0-10"}, {"P0.12", "P0-14", "P0-10"}, {"P0.13", nullptr, "P0-10"},
            {"P0.14", nullptr, "P0-12"}, {"P0.21", nullptr, "P0-10"}, {"P1.04", nullptr, "P0-10"},
            {"P1.10", nullptr, "P1-03"}, {"P2.02", nullptr, "P2-05"}, {"P2.05", "P2-02", "P0-10"},
            {"P3.02", nullptr, "P0-10"}, {"P3.03", nullptr, "P3-05"}, {"P3.05", "P3-03", "P3-07"},
            {"P3.14", nullptr, "P1-02"}, {"P4.13", nullptr, "P4-15"}, {"P4.15", "P4-13", nullptr},
            {"P4.18", nullptr, "P4-20"}, {"P4.20", "P4-18", nullptr}, {"P4.23", nullptr, "P4-25"},
            {"P4.25", "P4-23", nullptr}, {"P4.28", nullptr, "P4-30"}, {"P4.30", "P4-28", nullptr},
            {"P6.11", nullptr, "P0-10"}, {"P8.00", nullptr, "P0-10"}, {"P8.09", nullptr, "P0-10"},
            {"P8.10", nullptr, "P0-10"}, {"P8.11", nullptr, "P0-10"}, {"P8.19", nullptr, "P0-10"},
            {"P8.25", nullptr, "P0-10"}, {"P8.26", nullptr, "P0-10"}, {"P8.28", nullptr, "P0-10"},
            {"P8.30", nullptr, "P0-10"}, {"P8.32", nullptr, "P0-10"}, {"P8.45", nullptr, "P8-46"},
            {"P8.46", "P8-45", nullptr}, {"P8.49", "P8-51", "P0-10"}, {"P8.51", nullptr, "P8-49"},
            {"PA.08", nullptr, "P0-10"}, {"PA.19", nullptr, "PA-20"}, {"PA.20", "PA-19", nullptr},
            {"A0.05", nullptr, "P0-10"}, {"A0.06", nullptr, "P0-10"}, {"A5.00", nullptr, "P0-10"},
        },
        {
            {"P0.07", "Main and auxiliary frequency superposition selection", "Dec", 2},
            {"P0.27", "Running command bundled main frequency command selection", "Dec", 3},
            {"P4.33", "AI curve selection", "Dec", 2},
            {"P4.34", "Setting for AI less than minimum input", "Dec", 2},
            {"P4.38", "Digital input terminal X valid mode selection 1", "Dec", 5},
            {"P4.39", "Digital input terminal X valid mode selection 2", "Dec", 1},
            {"P5.22", "DO output terminal valid state selection", "Dec", 5},
            {"P7.03", "LED display running parameters 1", "Bit", 16},
            {"P7.04", "LED display running parameters 2", "Bit", 16},
            {"P7.05", "LED display stop parameters", "Bit", 13},
            {"P7.12", "Number of decimal places for load speed display", "Dec", 2},
            {"P9.07", "Short-circuit protection selection to ground", "Dec", 2},
            {"P9.12", "Input phase loss protection selection", "Dec", 2},
            {"P9.13", "Output phase loss protection selection", "Dec", 2},
            {"P9.47", "Fault protection action selection 1", "Dec", 5},
            {"P9.48", "Fault protection action selection 2", "Dec", 5},
            {"P9.49", "Fault protection action selection 3", "Dec", 5},
            {"P9.50", "Fault protection action selection 4", "Dec", 3},
            {"PA.25", "PID integral property", "Dec", 2},
            {"PC.17", "Simple PLC retentive selection", "Dec", 2},
        },
    };
    return e;
}

// Tests written against this fixture run for all three models, so anything particular to one model
// belongs in its table and not in a test body.
class FamilyACatalog : public ::testing::TestWithParam<const ModelExpect*> {
protected:
    // Activation comes first because the tests read the global catalogue directly; if it fails,
    // the body is skipped.
    void SetUp() override { ASSERT_TRUE(activate_model(GetParam()->model)); }
    // Refers to the static table, so references taken from it stay good for the whole test.
    const ModelExpect& expect() const { return *GetParam(); }
};

TEST_P(FamilyACatalog, GroupTableMatchesTheLayout)
{
    const auto& rows = ZOLT_data_main.ZOLT_code;
    const auto& names = ZOLT_data_main.ZOLT_language;
    // Names sit in a vector parallel to the rows and are looked up with the same index, so unequal
    // lengths must end the test before names[i] is read.
    ASSERT_EQ(names.size(), rows.size());

    std::vector<GroupExpect> actual;
    for (size_t i = 0; i < rows.size(); ++i) {
        // A header starts a new group with an empty number list, and the parameter rows that
        // follow are added to it until the next header.
        if (rows[i].FirstMenu) {
            EXPECT_EQ(rows[i].SerialAddr, 0) << "header of group " << std::hex << rows[i].GroupAddr;
            // Index 0 is the Chinese name and index 1 the English one. The c_str() pointers belong
            // to the catalogue, so the comparison has to finish before another model is activated.
            actual.push_back({rows[i].GroupAddr, names[i][0].c_str(), names[i][1].c_str(), {}});
            continue;
        }
        // back() on an empty vector is undefined, so a parameter row ahead of the first header
        // must stop the test at this point.
        ASSERT_FALSE(actual.empty()) << "parameter row before the first header";
        // The group is stated twice, by position under a header and by the row's own address; the
        // two must agree.
        EXPECT_EQ(rows[i].GroupAddr, actual.back().byte) << param_code(rows[i]) << " sits under another group";
        actual.back().numbers.push_back(rows[i].SerialAddr);
    }

    // The loop indexes both vectors with g, so the number of groups is settled first.
    ASSERT_EQ(actual.size(), expect().groups.size());
    for (size_t g = 0; g < actual.size(); ++g) {
        const GroupExpect& want = expect().groups[g];
        // Number 0 serves merely to form a readable label: 0xF4 is traced as P4.00.
        SCOPED_TRACE(param_code(want.byte, 0));
        EXPECT_EQ(actual[g].byte, want.byte);
        // Both sides are char pointers, for which EXPECT_EQ would compare addresses; STREQ
        // compares the text.
        EXPECT_STREQ(actual[g].cn, want.cn);
        EXPECT_STREQ(actual[g].en, want.en);
        // numbers() returns its result ascending and without duplicates, so a group whose rows are
        // out of order or repeated fails here even if the same numbers occur.
        EXPECT_EQ(actual[g].numbers, want.numbers);
    }
}

TEST_P(FamilyACatalog, SizesAndKindsMatchTheCountsTable)
{
    // The braces set the counters to zero, which the increments below depend on.
    CountsExpect got {};
    got.rows = ZOLT_data_main.ZOLT_code.size();
    got.monitor_items = ZOLT_data_main.ZOLT_display.size();
    for (const ZOLT_code& row : ZOLT_data_main.ZOLT_code) {
        // Headers count as rows and groups but not as parameters, so whatever they carry in
        // Signed, MaxValue or Types stays out of the other counters.
        if (row.FirstMenu) {
            ++got.groups;
            continue;
        }
        ++got.parameters;
        // A bool adds 0 or 1; the comparisons with Types further down work the same way.
        got.signed_rows += row.Signed;
        // Joined with ||, so P0.12, which has a reference at both ends, adds one and not two.
        got.reference_rows += (min_reference(row.MinValue) || max_reference(row.MaxValue));
        got.hex += row.Types == "Hex";
        got.dec += row.Types == "Dec";
        got.bit += row.Types == "Bit";
    }
    const CountsExpect& want = expect().counts;
    EXPECT_EQ(got.rows, want.rows);
    EXPECT_EQ(got.groups, want.groups);
    EXPECT_EQ(got.parameters, want.parameters);
    EXPECT_EQ(got.monitor_items, want.monitor_items);
    EXPECT_EQ(got.signed_rows, want.signed_rows);
    EXPECT_EQ(got.reference_rows, want.reference_rows);
    EXPECT_EQ(got.hex, want.hex);
    EXPECT_EQ(got.dec, want.dec);
    EXPECT_EQ(got.bit, want.bit);
}

TEST_P(FamilyACatalog, SignedRowsAreExactlyTheListedOnes)
{
    std::set<std::string> got;
    for (const ZOLT_code& row : ZOLT_data_main.ZOLT_code)
        if (!row.FirstMenu && row.Signed)
            got.insert(param_code(row));
    // Equality of the sets covers both directions: a listed code that is not signed and a signed
    // code that is not listed both fail.
    EXPECT_EQ(got, expect().signed_codes);
}

TEST_P(FamilyACatalog, ReferenceLimitsNameTheirTargets)
{
    // Maps a code to its minimum and maximum reference texts, with an empty text standing for a
    // plain limit. P0.08 becomes an empty text and P0-10, P4.15 becomes P4-13 and an empty text.
    std::map<std::string, std::pair<std::string, std::string>> got, want;
    for (const ZOLT_code& row : ZOLT_data_main.ZOLT_code) {
        if (row.FirstMenu)
            continue;
        auto lo = min_reference(row.MinValue);
        auto hi = max_reference(row.MaxValue);
        // A row enters the map if at least one end is a reference. Rows with two plain limits stay
        // out, as they do in the table, so a reference that turns into a plain number shows as a
        // missing or changed entry.
        if (lo || hi)
            got[param_code(row)] = {lo ? lo->text : "", hi ? hi->text : ""};
    }
    // The nullptr has to become an empty text before it reaches std::string, which must not be
    // constructed from a null pointer.
    for (const RefExpect& r : expect().references)
        want[r.code] = {r.min ? r.min : "", r.max ? r.max : ""};
    EXPECT_EQ(got, want);
}

TEST_P(FamilyACatalog, DecAndBitRowsAreTheListedOnes)
{
    // Holds name, kind and number of fields under the code. Being maps, both sides ignore row
    // order, which the group table test checks instead.
    std::map<std::string, std::tuple<std::string, std::string, size_t>> got, want;
    for (const ZOLT_code& row : ZOLT_data_main.ZOLT_code)
        if (!row.FirstMenu && (row.Types == "Dec" || row.Types == "Bit"))
            got[param_code(row)] = {row.Name, row.Types, row.Opt.size()};
    // A code entered twice in option_rows would keep the later entry, since the assignment
    // replaces the earlier one.
    for (const OptionRowExpect& r : expect().option_rows)
        want[r.code] = {r.name, r.kind, r.fields};
    EXPECT_EQ(got, want);
}

// The poller writes 2 to P0.02 to take command over the link; every model must offer it.
TEST_P(FamilyACatalog, CommandSourceTwoIsTheCommunicationChannel)
{
    const ZOLT_code* row = find_row("P0.02");
    // Fatal, because the pointer is dereferenced in the next step.
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->Types, "Hex");
    bool found = false;
    // The search goes by value and not by position, so the models may order their options
    // differently. The caption entry has Value -1 and cannot match 2.
    for (const OptS& o : row->Opt[0])
        if (o.Value == 2) {
            found = true;
            // Looks for the word inside the name, since the models may phrase the rest
            // differently; the name is printed if the word is missing.
            EXPECT_NE(o.Name.find("Communication"), std::string::npos) << o.Name;
        }
    // Without this check, a row that offers no value 2 would pass, as the loop would then compare
    // nothing.
    EXPECT_TRUE(found);
    // The three settings are expected to be alike for all models, so they stand here and not in
    // the tables. The 2 is the same value that was just looked up in P0.02.
    EXPECT_EQ(ZOLT_data_main.ZOLT_RUN_command_source, 2);
    EXPECT_EQ(ZOLT_data_main.ZOLT_Frequency_source, 3);
    EXPECT_EQ(ZOLT_data_main.ZOLT_Frequency_source_value, 9);
}

// Registers the tests above once for each model, with the model name as suffix. A new model needs
// a table function like the ones above and an entry in this list.
INSTANTIATE_TEST_SUITE_P(Models, FamilyACatalog, ::testing::Values(&arvo(), &belta(), &delma()),
                         [](const auto& info) { return std::string(info.param->model); });

} // namespace
