// Comparing value sets row by row, and finding parameter rows by code or name.
#include "test_catalogue.h"

#include "catalog/parameter_code.h"
#include "params/param_diff.h"
#include "params/param_file.h"
#include "params/param_search.h"

#include <gtest/gtest.h>

namespace {

// The row must exist in the active catalogue, because row_index's result is cast to an index
// without a check. A catalogue is therefore activated before the first call.
size_t at(uint16_t g, uint16_t s) { return size_t(row_index(g, s)); }

TEST(Diff, ListsDifferentAndOneSidedRowsWithTheirDisplayTexts)
{
    activate_test_catalogue();
    const auto rows = ZOLT_data_main.ZOLT_code;
    // Both sides run parallel to rows, one slot per catalogue row. A slot left unassigned counts
    // as no value, which is what makes a row one-sided.
    RowValues left(rows.size()), right(rows.size());
    left[at(0xF0, 0x0A)] = 5000;  right[at(0xF0, 0x0A)] = 6000;   // different
    left[at(0xF0, 0x0F)] = 80;    right[at(0xF0, 0x0F)] = 80;     // equal: not listed
    left[at(0xF0, 0x10)] = 0xFFF6;                                // only left (signed -1.0 %)
    right[at(0x1F, 0x01)] = 1;                                    // only right
    left[at(0xF0, 0x01)] = 7;     right[at(0xF0, 0x01)] = 9;      // option values outside the options
    right[0] = 3;                                                 // a header row is never compared

    const std::vector<DiffRow> d = diff_values(rows, left, right);
    // Six rows get a value and two of them drop out: P0.15 holds 80 on both sides, and row 0 is a
    // header. The count is asserted because the indexes below depend on it.
    ASSERT_EQ(d.size(), 4u);
    // Results come in catalogue order, so P0.01 leads although it was filled in late.
    EXPECT_EQ(d[0].code, "P0.01");
    EXPECT_EQ(d[1].code, "P0.10");
    EXPECT_EQ(d[1].kind, DiffKind::Different);
    EXPECT_EQ(d[1].name, "Max. frequency");
    EXPECT_EQ(d[1].left_text, "50.00");
    EXPECT_EQ(d[1].right_text, "60.00");
    EXPECT_EQ(d[2].code, "P0.16");
    EXPECT_EQ(d[2].kind, DiffKind::OnlyLeft);
    // 0xFFF6 is 65526, which a signed row reads as 65526 - 65536 = -10, and one decimal turns that
    // into -1.0.
    EXPECT_EQ(d[2].left_text, "-1.0");
    EXPECT_EQ(d[3].code, "PP.01");
    EXPECT_EQ(d[3].kind, DiffKind::OnlyRight);
    EXPECT_EQ(d[3].right_text, "1:Restore defaults。");

    EXPECT_EQ(diff_line(d[1]), "P0.10\tMax. frequency\t50.00\t60.00");
    EXPECT_EQ(diff_line(d[2]), "P0.16\tOffset\t-1.0\t(none)");
    EXPECT_EQ(diff_line(d[3]), "PP.01\tParameter initialisation\t(none)\t1:Restore defaults。");
    // Two raw values that read alike are told apart by their raw values.
    EXPECT_NE(d[0].left_text, d[0].right_text);
    EXPECT_NE(d[0].right_text.find("9"), std::string::npos);
}

TEST(Diff, FileEntriesMapToTheirRowsAndTheListSideIsItsValidValues)
{
    activate_test_catalogue();
    const auto rows = ZOLT_data_main.ZOLT_code;
    row_at(0xF0, 0x0A).CurrentValue = 5000;
    row_at(0xF0, 0x0A).CurrentValueValid = true;
    row_at(0xF0, 0x0F).CurrentValue = 99;  // not valid: no value on the list side
    // The two bytes of an address are group and serial, so 0xF00F is P0.15. 0xF0FF has no row in
    // this catalogue and adds nothing to the result.
    const RowValues file = entry_values(rows, parse_param_entries("model=ARVO\r\n0xF00A=5000\r\n0xF00F=80\r\n0xF0FF=1\r\n"));
    const std::vector<DiffRow> d = diff_values(rows, current_values(rows), file);
    // P0.10 has 5000 on both sides and is left out. P0.15 lacks the valid flag, so its 99 counts
    // as missing and the file's 80 stands alone, shown as 8.0.
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].code, "P0.15");
    EXPECT_EQ(d[0].kind, DiffKind::OnlyRight);
    EXPECT_EQ(d[0].right_text, "8.0");
}

struct SearchCase {
    const char* name;
    const char* query;
    std::vector<const char*> codes;  // the matching rows, in catalogue order
};

class Search : public ::testing::TestWithParam<SearchCase> {};

TEST_P(Search, FindsRowsByCodeAddressOrName)
{
    activate_test_catalogue();
    const auto rows = ZOLT_data_main.ZOLT_code;
    const std::vector<bool> hits = matching_rows(rows, ZOLT_data_main.ZOLT_language, GetParam().query);
    std::vector<std::string> found;
    for (size_t i = 0; i < rows.size(); ++i)
        if (hits[i])
            found.push_back(parameter_code(rows[i].GroupAddr, rows[i].SerialAddr));
    EXPECT_EQ(found, std::vector<std::string>(GetParam().codes.begin(), GetParam().codes.end()));
}

// Codes are matched as text, so P0.1 finds P0.10 but not P0.01. Blanks around a query are dropped,
// and a query with nothing left matches no row instead of all of them. Header rows stay out even
// when their name matches in full.
INSTANTIATE_TEST_SUITE_P(
    Queries, Search,
    ::testing::Values(SearchCase {"code", "P0.15", {"P0.15"}}, SearchCase {"code_lower_case", "p0.15", {"P0.15"}},
                      SearchCase {"code_with_dash", "P0-15", {"P0.15"}},
                      SearchCase {"address", "0xF00F", {"P0.15"}}, SearchCase {"address_lower_case", "0xf00f", {"P0.15"}},
                      SearchCase {"code_prefix", "P0.1", {"P0.10", "P0.12", "P0.15", "P0.16"}},
                      SearchCase {"group_pp", "PP.", {"PP.00", "PP.01"}},
                      SearchCase {"name_any_case", "FREQUENCY", {"P0.10", "P0.12", "P0.15", "A5.00"}},
                      SearchCase {"name_part_with_blanks_around", "  password ", {"PP.00"}},
                      SearchCase {"nothing", "acceleration", {}}, SearchCase {"empty", "", {}},
                      SearchCase {"blank", "   ", {}}, SearchCase {"header_name_alone", "Keys and display", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SearchNames, ChineseAndEnglishNamesOfARealModelFindTheSameRow)
{
    ASSERT_TRUE(activate_real_model("ARVO"));
    const auto rows = ZOLT_data_main.ZOLT_code;
    const std::vector<bool> chinese = matching_rows(rows, ZOLT_data_main.ZOLT_language, "加速时间1");
    const std::vector<bool> english = matching_rows(rows, ZOLT_data_main.ZOLT_language, "acceleration time 1");
    std::vector<std::string> found;
    for (size_t i = 0; i < rows.size(); ++i)
        if (chinese[i])
            found.push_back(rows[i].Name);
    // The second name is found because it contains the query text as well.
    EXPECT_EQ(found, (std::vector<std::string> {
                         "Acceleration time 1",
                         "Frequency switchover point between acceleration time 1 and acceleration time 2"}));
    // Comparing the complete flag vectors also catches a row that only one of the two languages
    // finds.
    EXPECT_EQ(chinese, english);
}

} // namespace
