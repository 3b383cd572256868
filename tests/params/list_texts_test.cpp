// Row texts of the parameter list and the visible-row mapping, without a window.
#include "test_catalogue.h"

#include "base/diag.h"
#include "catalog/limits.h"
#include "catalog/model_registry.h"
#include "params/list_rows.h"
#include "params/visible_rows.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

// Checks the texts of the parameter list and the mapping from visible row numbers to item indexes,
// by calling the row functions on hand-built rows or on an activated catalogue. Activation comes
// first, since its rows feed rebuild_list_rows, which fills a vector of items parallel to them.
// Refreshing and resetting then work on both lists by the same index, while the visible-row tests
// open groups by setting Checked on header items.
ZOLT_code param(uint16_t group, uint16_t serial, int32_t min, int32_t max, std::string types, std::string unit = "")
{
    ZOLT_code row;
    row.GroupAddr = group;
    row.SerialAddr = serial;
    row.MinValue = min;
    row.MaxValue = max;
    row.Types = std::move(types);
    row.Unit = std::move(unit);
    return row;
}

TEST(GroupTag, RewritesOnlyTheLeadingFAndGroup1F)
{
    // The tag is the group in two hex digits with a leading F turned into P, so 0xFE gives PE.
    // 0x0F and 0xAF prove that a trailing F is left alone, and 0x1F is the one special case, PP.
    const std::pair<uint16_t, const char*> cases[] = {
        {0xF0, "P0"}, {0xFE, "PE"}, {0x1F, "PP"}, {0xA5, "A5"}, {0xB2, "B2"}, {0xC1, "C1"}, {0x0F, "0F"}, {0xAF, "AF"},
    };
    for (const auto& [group, tag] : cases)
        EXPECT_EQ(group_tag(group), tag) << std::hex << group;
}

TEST(CodeText, HeaderAndParameterRows)
{
    ZOLT_code header;
    // FirstMenu selects the header form, which has no branch prefix and no serial.
    header.FirstMenu = true;
    header.GroupAddr = 0xF0;
    header.Name = "Basic function group";
    EXPECT_EQ(code_text(header), "◆ P0 Basic function group");
    header.GroupAddr = 0x1F;
    header.Name = "Para. No. Management";
    EXPECT_EQ(code_text(header), "◆ PP Para. No. Management");

    // The serial is printed in decimal and padded to two digits: 0 becomes 00, while 105 widens to
    // three digits instead of being cut.
    ZOLT_code row = param(0xF0, 12, 0, 0, "");
    row.Name = "Upper limit frequency";
    EXPECT_EQ(code_text(row), "├─◆ P0.12 Upper limit frequency");
    row = param(0xA5, 0, 0, 0, "");
    row.Name = "DPWM switchover frequency upper limit";
    EXPECT_EQ(code_text(row), "├─◆ A5.00 DPWM switchover frequency upper limit");
    row = param(0x1F, 0, 0, 0, "");
    row.Name = "User password ";
    EXPECT_EQ(code_text(row), "├─◆ PP.00 User password ");  // the trailing space stays
    row = param(0xF1, 105, 0, 0, "");
    row.Name = "x";
    EXPECT_EQ(code_text(row), "├─◆ P1.105 x");
}

TEST(LimitAndUnitTexts, FollowTheKindAndTheReferenceEncoding)
{
    // A decimal step in Types also sets the number of decimals of the limits: 5000 with 0.01 reads
    // 50.00 and -5 reads -0.05. An empty Types prints plain integers, and Hex, Bit and Dec rows
    // show no limits. The unit text is Types followed directly by Unit, so Dec and x give Decx.
    struct Case {
        ZOLT_code row;
        const char* min;
        const char* max;
        const char* unit;
    };
    // A limit can point to another parameter, its address shifted by 131072 out of the 16-bit
    // range. -69618 + 131072 = 61454 = 0xF00E, group F0 serial 14, shown as P0-14; 192522 - 131072
    // = 61450 = 0xF00A, shown as P0-10.
    const Case cases[] = {
        {param(0xF0, 10, 5000, 32000, "0.01", "Hz"), "50.00", "320.00", "0.01Hz"},
        {param(0xF0, 12, -69618, 192522, "0.01", "Hz"), "P0-14", "P0-10", "0.01Hz"},
        {param(0xF0, 15, 5, 160, "0.1", "KHz"), "0.5", "16.0", "0.1KHz"},
        {param(0xF0, 1, 0, 4, "Hex"), "", "", "Hex"},
        {param(0xF7, 5, 0, 0, "Bit"), "", "", "Bit"},
        {param(0xF7, 6, 0, 0, "Dec", "x"), "", "", "Decx"},
        {param(0xF1, 1, -1000, 1000, "0.1", "%"), "-100.0", "100.0", "0.1%"},
        {param(0xF1, 2, -5, 7, "0.01"), "-0.05", "0.07", "0.01"},
        {param(0xF1, 3, 0, 65535, "", "%"), "0", "65535", "%"},
        {param(0xF1, 4, 1, 12345, "0.001"), "0.001", "12.345", "0.001"},
        {param(0xF1, 5, 0, 99999, "0.0001"), "0.0000", "9.9999", "0.0001"},
        // A reference into group 0x1F keeps its digits; -65536 and 131071 are plain limits.
        {param(0xF1, 6, min_ref(0x1F01), max_ref(0x1F01), ""), "1F-01", "1F-01", ""},
        {param(0xF1, 7, -65536, 131071, ""), "-65536", "131071", ""},
        // An unknown kind shows no limits.
        {param(0xF1, 8, 1, 2, "0.5"), "", "", "0.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row.MinValue);
        EXPECT_EQ(min_text(c.row), c.min);
        EXPECT_EQ(max_text(c.row), c.max);
        EXPECT_EQ(unit_text(c.row), c.unit);
    }
}

TEST(Rebuild, FillsTextsCollapsesGroupsLeavesValuesAndTimesItself)
{
    ZOLT_data& data = activate_test_catalogue();
    data.ZOLT_code[3].CurrentValue = 5000;
    data.ZOLT_code[3].CurrentValueValid = true;
    // The list starts with the wrong size and an open first item, so the size and the cleared
    // Checked seen below must come from the rebuild.
    std::vector<TTempItem> items(3);
    items[0].Checked = true;
    diag::Capture capture;
    rebuild_list_rows(data.ZOLT_code, items);

    ASSERT_EQ(items.size(), data.ZOLT_code.size());
    EXPECT_TRUE(items[0].FirstMenu);
    EXPECT_FALSE(items[0].Checked);
    EXPECT_EQ(items[0].Code, "◆ P0 Basic function group");
    EXPECT_EQ(items[0].MinString, "");
    EXPECT_EQ(items[0].Unit, "");
    EXPECT_EQ(items[4].Code, "├─◆ P0.12 Upper limit frequency");
    EXPECT_EQ(items[4].MinString, "P0-14");
    EXPECT_EQ(items[4].MaxString, "P0-10");
    EXPECT_EQ(items[3].CurrentString, "50.00");  // a valid value stays visible
    EXPECT_EQ(items[5].CurrentString, "");       // a row without a value shows none
    EXPECT_TRUE(data.ZOLT_code[3].CurrentValueValid);
    EXPECT_EQ(data.ZOLT_code[3].CurrentValue, 5000);

    // The times differ from run to run, so the pattern pins only the wording and the last number,
    // which is the row count: 4 headers and 11 parameters make 15.
    const auto traces = capture.traces();
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_TRUE(std::regex_match(traces[0], std::regex("t: [0-9]+ ns,  [0-9]+ ms 15"))) << traces[0];
}

TEST(Rebuild, EmptyCatalogueGivesAnEmptyListAndTimingLineEndingInZero)
{
    // Four leftover items show that an empty catalogue clears the list rather than leaving it
    // untouched.
    std::vector<TTempItem> items(4);
    diag::Capture capture;
    rebuild_list_rows({}, items);
    EXPECT_TRUE(items.empty());
    ASSERT_EQ(capture.traces().size(), 1u);
    EXPECT_TRUE(capture.traces()[0].ends_with(" ms 0")) << capture.traces()[0];
}

// A rebuild leaves the catalogue values alone, but a reset writes to both lists: it closes and
// blanks the items, and also zeroes the values and their valid flags in the catalogue rows.
TEST(Reset, CollapsesEmptiesAndInvalidatesEveryRow)
{
    ZOLT_data& data = activate_test_catalogue();
    std::vector<TTempItem> items;
    rebuild_list_rows(data.ZOLT_code, items);
    for (ZOLT_code& row : data.ZOLT_code) {
        row.CurrentValue = 7;
        row.CurrentValueValid = true;
    }
    refresh_current_strings(data.ZOLT_code, items);
    items[0].Checked = items[7].Checked = true;
    // Raw 7 with two decimals reads 0.07. This confirms that there was text to clear before the
    // reset runs.
    ASSERT_EQ(items[3].CurrentString, "0.07");
    reset_list_rows(data.ZOLT_code, items);
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_FALSE(items[i].Checked);
        EXPECT_EQ(items[i].CurrentString, "");
        EXPECT_FALSE(data.ZOLT_code[i].CurrentValueValid);
        EXPECT_EQ(data.ZOLT_code[i].CurrentValue, 0);
    }
}

TEST(RefreshCurrentStrings, ShowsValidValuesOnlyAndIgnoresAForeignList)
{
    ZOLT_data& data = activate_test_catalogue();
    std::vector<TTempItem> items;
    rebuild_list_rows(data.ZOLT_code, items);
    items[5].CurrentString = "stale";
    data.ZOLT_code[3].CurrentValue = 5000;
    data.ZOLT_code[3].CurrentValueValid = true;
    // A row with option texts shows the number, a colon and the text of that option.
    data.ZOLT_code[2].CurrentValue = 2;
    data.ZOLT_code[2].CurrentValueValid = true;
    refresh_current_strings(data.ZOLT_code, items);
    EXPECT_EQ(items[3].CurrentString, "50.00");
    EXPECT_EQ(items[2].CurrentString, "2:Communication command channel (LED flashing)。");
    EXPECT_EQ(items[5].CurrentString, "");  // not valid: emptied

    // One item fewer makes the sizes differ, and the refresh must then leave the list as it is.
    // Item 3 exists in both lists, so it would read 60.00 if the call had written to it.
    std::vector<TTempItem> shorter(items.begin(), items.end() - 1);
    data.ZOLT_code[3].CurrentValue = 6000;
    refresh_current_strings(data.ZOLT_code, shorter);
    EXPECT_EQ(shorter[3].CurrentString, "50.00");
}

// Visible rows of the test catalogue: headers at 0, 8, 11, 13; groups of 7, 2, 1 and 3 parameters.
class VisibleRows : public ::testing::Test {
protected:
    // Each test gets its own freshly rebuilt list with all groups closed. Headers are at items 0,
    // 7, 10 and 12, followed by 6, 2, 1 and 2 parameters.
    void SetUp() override { rebuild_list_rows(activate_test_catalogue().ZOLT_code, items); }
    std::vector<TTempItem> items;
};

TEST_F(VisibleRows, OnlyHeadersWhileEveryGroupIsClosed)
{
    const int expected[] = {0, 7, 10, 12};
    for (int k = 0; k < 4; ++k) {
        const VisibleRow row = visible_row(items, k);
        EXPECT_EQ(row.count, 4);
        EXPECT_TRUE(row.found);
        EXPECT_EQ(row.index, expected[k]);
    }
}

TEST_F(VisibleRows, AnOpenGroupShowsItsParametersAndShiftsTheNextHeader)
{
    // Four headers plus six parameters make 10 visible rows. Rows 0 to 7 equal their item indexes,
    // then row 8 jumps over the closed items 8 and 9 to the header at 10.
    items[0].Checked = true;
    EXPECT_EQ(visible_count(items), 10);
    for (int k = 0; k <= 6; ++k)
        EXPECT_EQ(visible_row(items, k).index, k);
    EXPECT_EQ(visible_row(items, 1 + 6).index, 7);  // second header: visible row 1 + p
    EXPECT_EQ(visible_row(items, 8).index, 10);

    // The first group must close again before the count can be 4 + 1 = 5. The visible rows are
    // then items 0, 7, 10, 11 and 12.
    items[0].Checked = false;
    items[10].Checked = true;
    EXPECT_EQ(visible_count(items), 5);
    EXPECT_EQ(visible_row(items, 2).index, 10);
    EXPECT_EQ(visible_row(items, 3).index, 11);
    EXPECT_EQ(visible_row(items, 4).index, 12);
}

TEST_F(VisibleRows, OutOfRangeLogsAndAnswersRowZero)
{
    // Opening the last group gives 4 + 2 = 6 visible rows, so 6 is the first number past the end.
    // Index 0 is also a real row, so only found tells a failed lookup from the first header.
    items[12].Checked = true;
    for (int32_t k : {6, 100, -1}) {
        diag::Capture capture;
        const VisibleRow row = visible_row(items, k);
        EXPECT_FALSE(row.found);
        EXPECT_EQ(row.index, 0);
        EXPECT_EQ(row.count, 6);
        EXPECT_TRUE(capture.has_log("tempData_Index错误"));
    }
}

TEST_F(VisibleRows, TempDataGetWalksTheGlobalList)
{
    tempData = items;
    // With the second group open the visible items begin 0, 7, 8, so visible row 2 is its first
    // parameter.
    tempData[7].Checked = true;
    const VisibleRow row = tempData_get(2);
    EXPECT_EQ(row.count, 6);
    EXPECT_EQ(row.index, 8);
}

// The real catalogues, once they carry their rows.
TEST(RealCatalogueTexts, ArvoExamples)
{
    ASSERT_TRUE(activate_real_model("ARVO"));
    std::vector<TTempItem> items;
    rebuild_list_rows(ZOLT_data_main.ZOLT_code, items);
    EXPECT_EQ(items[0].Code, "◆ P0 Basic function group");
    // row_index looks the row up by group and serial, which keeps these checks independent of its
    // position in the catalogue.
    const TTempItem& p012 = items[size_t(row_index(0xF0, 12))];
    EXPECT_EQ(p012.Code, "├─◆ P0.12 Upper limit frequency");
    EXPECT_EQ(p012.MinString, "P0-14");
    EXPECT_EQ(p012.MaxString, "P0-10");
    EXPECT_EQ(p012.Unit, "0.01Hz");
    const TTempItem& p010 = items[size_t(row_index(0xF0, 10))];
    EXPECT_EQ(p010.MinString, "50.00");
    EXPECT_EQ(p010.MaxString, "320.00");
    const TTempItem& p015 = items[size_t(row_index(0xF0, 15))];
    EXPECT_EQ(p015.MinString, "0.5");
    EXPECT_EQ(p015.MaxString, "16.0");
    EXPECT_EQ(p015.Unit, "0.1KHz");
    const TTempItem& p001 = items[size_t(row_index(0xF0, 1))];
    EXPECT_EQ(p001.MinString, "");
    EXPECT_EQ(p001.MaxString, "");
    EXPECT_EQ(p001.Unit, "Hex");
    EXPECT_EQ(items[size_t(row_index(0x1F, 0))].Code, "├─◆ PP.00 User password ");
    // A rebuild leaves every group closed, so this count equals the number of headers.
    EXPECT_EQ(visible_count(items), 16);
}

TEST(RealCatalogueTexts, EvroShowsTwentySevenHeaders)
{
    ASSERT_TRUE(activate_real_model("EVRO"));
    std::vector<TTempItem> items;
    rebuild_list_rows(ZOLT_data_main.ZOLT_code, items);
    EXPECT_EQ(visible_count(items), 27);
}

} // namespace
