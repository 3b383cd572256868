// Planning block reads and block writes over catalogue gaps, and choosing the rows of a
// changed-only UpLoad.
#include "test_catalogue.h"

#include "params/transfer_plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

namespace {

struct Block {
    uint16_t address;
    uint16_t quantity;
    bool operator==(const Block&) const = default;
};
void PrintTo(const Block& b, std::ostream* os) { *os << std::hex << b.address << "x" << std::dec << b.quantity; }

std::vector<Block> shape(const std::vector<ReadBlock>& plan)
{
    std::vector<Block> out;
    for (const ReadBlock& b : plan)
        out.push_back({b.address, b.quantity()});
    return out;
}

struct PlanCase {
    const char* name;
    int block_size;
    std::vector<Block> expected;
};

class FixturePlan : public ::testing::TestWithParam<PlanCase> {};

// Fixture addresses: F001 F002 | F00A | F00C | F00F F010 | 1F00 1F01 | A500 | F705 F706
// (headers between groups; gaps inside group F0).
TEST_P(FixturePlan, BlocksFollowRunsOfConsecutiveAddresses)
{
    activate_test_catalogue();
    EXPECT_EQ(shape(plan_reads(ZOLT_data_main.ZOLT_code, GetParam().block_size)), GetParam().expected);
}

const std::vector<Block> kRuns = {{0xF001, 2}, {0xF00A, 1}, {0xF00C, 1}, {0xF00F, 2},
                                  {0x1F00, 2}, {0xA500, 1}, {0xF705, 2}};
const std::vector<Block> kSingles = {{0xF001, 1}, {0xF002, 1}, {0xF00A, 1}, {0xF00C, 1}, {0xF00F, 1}, {0xF010, 1},
                                     {0x1F00, 1}, {0x1F01, 1}, {0xA500, 1}, {0xF705, 1}, {0xF706, 1}};

INSTANTIATE_TEST_SUITE_P(Sizes, FixturePlan,
                         ::testing::Values(PlanCase {"one", 1, kSingles}, PlanCase {"zero_means_one", 0, kSingles},
                                           PlanCase {"negative_means_one", -5, kSingles},
                                           PlanCase {"two", 2, kRuns}, PlanCase {"twelve", 12, kRuns},
                                           PlanCase {"above_limit", 1000, kRuns}),
                         [](const auto& info) { return std::string(info.param.name); });

// A run longer than the block size is cut into full blocks and a rest; a header inside a run of
// addresses does not cut it, and rows are taken in catalogue order, not sorted.
TEST(ReadPlan, LongRunsAreCutAtTheBlockSizeAndRowsStayInCatalogueOrder)
{
    std::vector<ZOLT_code> rows;
    auto param = [&](uint16_t group, uint16_t serial) {
        ZOLT_code r;
        r.GroupAddr = group;
        r.SerialAddr = serial;
        rows.push_back(r);
    };
    auto header = [&] {
        ZOLT_code r;
        r.FirstMenu = true;
        r.GroupAddr = 0xF0;
        rows.push_back(r);
    };
    for (uint16_t s = 0; s < 7; ++s)
        param(0xF0, s);
    header();
    param(0xF0, 7);
    param(0xF0, 9);  // gap
    param(0xF0, 8);  // back: catalogue order is kept, so this starts a block of its own
    const auto plan = plan_reads(rows, 3);
    EXPECT_EQ(shape(plan), (std::vector<Block> {{0xF000, 3}, {0xF003, 3}, {0xF006, 2}, {0xF009, 1}, {0xF008, 1}}));
    EXPECT_EQ(plan[2].rows, (std::vector<size_t> {6, 8}));  // row 7 is the header
}

// Over whole catalogues: every parameter row is read exactly once, in catalogue order, by a
// block whose addresses are consecutive and within the size.
TEST(ReadPlan, EveryRowOfARealCatalogueIsReadOnceAtItsOwnAddress)
{
    for (const char* model : {"ARVO", "EVRO"}) {
        ASSERT_TRUE(activate_real_model(model));
        const auto rows = ZOLT_data_main.ZOLT_code;
        for (int size : {1, 12, 125}) {
            std::vector<size_t> seen;
            for (const ReadBlock& b : plan_reads(rows, size)) {
                ASSERT_LE(b.rows.size(), size_t(size));
                for (size_t k = 0; k < b.rows.size(); ++k) {
                    EXPECT_EQ(parameter_address(rows[b.rows[k]]), b.address + k) << model << " size " << size;
                    seen.push_back(b.rows[k]);
                }
            }
            std::vector<size_t> parameters;
            for (size_t i = 0; i < rows.size(); ++i)
                if (!rows[i].FirstMenu)
                    parameters.push_back(i);
            EXPECT_EQ(seen, parameters) << model << " size " << size;
        }
    }
}

// Block writes over the test catalogue: at the RAM addresses (group 0x1F has none and is in no run) or
// at the parameter addresses, over every parameter row or only the chosen ones.
struct WritePlanCase {
    const char* name;
    bool eeprom;
    int block_size;
    std::vector<std::pair<uint16_t, uint16_t>> left_out;  // (group, number) of parameter rows not chosen
    std::vector<Block> expected;
};

void PrintTo(const WritePlanCase& c, std::ostream* os) { *os << c.name; }

class FixtureWritePlan : public ::testing::TestWithParam<WritePlanCase> {};

TEST_P(FixtureWritePlan, RunsFollowTheAddressesWrittenTo)
{
    activate_test_catalogue();
    const WritePlanCase& c = GetParam();
    std::vector<size_t> chosen;
    for (size_t i = 0; i < ZOLT_data_main.ZOLT_code.size(); ++i) {
        const ZOLT_code& row = ZOLT_data_main.ZOLT_code[i];
        const auto code = std::make_pair(row.GroupAddr, row.SerialAddr);
        if (!row.FirstMenu && std::find(c.left_out.begin(), c.left_out.end(), code) == c.left_out.end())
            chosen.push_back(i);
    }
    EXPECT_EQ(shape(plan_writes(ZOLT_data_main.ZOLT_code, chosen, c.eeprom, c.block_size)), c.expected);
}

const std::vector<Block> kRamRuns = {{0x0001, 2}, {0x000A, 1}, {0x000C, 1}, {0x000F, 2}, {0x4500, 1}, {0x0705, 2}};
const std::vector<Block> kRamSingles = {{0x0001, 1}, {0x0002, 1}, {0x000A, 1}, {0x000C, 1}, {0x000F, 1},
                                        {0x0010, 1}, {0x4500, 1}, {0x0705, 1}, {0x0706, 1}};

INSTANTIATE_TEST_SUITE_P(Cases, FixtureWritePlan, ::testing::Values(
    WritePlanCase {"ram", false, 12, {}, kRamRuns},
    WritePlanCase {"ram_at_the_most_one_request_carries", false, 123, {}, kRamRuns},
    WritePlanCase {"ram_above_the_most_is_the_most", false, 1000, {}, kRamRuns},
    WritePlanCase {"ram_one_by_one", false, 1, {}, kRamSingles},
    WritePlanCase {"ram_zero_means_one", false, 0, {}, kRamSingles},
    WritePlanCase {"eeprom_takes_group_1F_too", true, 12, {},
                   {{0xF001, 2}, {0xF00A, 1}, {0xF00C, 1}, {0xF00F, 2}, {0x1F00, 2}, {0xA500, 1}, {0xF705, 2}}},
    WritePlanCase {"rows_left_out_cut_the_runs", false, 12, {{0xF0, 0x02}, {0xF7, 0x05}},
                   {{0x0001, 1}, {0x000A, 1}, {0x000C, 1}, {0x000F, 2}, {0x4500, 1}, {0x0706, 1}}},
    WritePlanCase {"nothing_chosen", true, 12,
                   {{0xF0, 0x01}, {0xF0, 0x02}, {0xF0, 0x0A}, {0xF0, 0x0C}, {0xF0, 0x0F}, {0xF0, 0x10}, {0x1F, 0x00},
                    {0x1F, 0x01}, {0xA5, 0x00}, {0xF7, 0x05}, {0xF7, 0x06}},
                   {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A long run is cut at the block size; a header or a row without RAM address between two rows
// written to consecutive addresses does not cut it; rows stay in catalogue order.
TEST(WritePlan, LongRunsAreCutAndRowsWithoutAddressStayOut)
{
    std::vector<ZOLT_code> rows;
    auto row = [&](uint16_t group, uint16_t serial, bool header = false) {
        ZOLT_code r;
        r.GroupAddr = group;
        r.SerialAddr = serial;
        r.FirstMenu = header;
        rows.push_back(r);
    };
    for (uint16_t s = 0; s < 7; ++s)
        row(0xF0, s);
    row(0xF0, 0, true);
    row(0x1F, 3);  // no RAM address
    row(0xF0, 7);
    row(0xF0, 9);  // gap
    row(0xF0, 8);  // back: a run of its own
    std::vector<size_t> chosen;
    for (size_t i = 0; i < rows.size(); ++i)
        if (!rows[i].FirstMenu)
            chosen.push_back(i);
    const auto plan = plan_writes(rows, chosen, false, 3);
    EXPECT_EQ(shape(plan), (std::vector<Block> {{0x0000, 3}, {0x0003, 3}, {0x0006, 2}, {0x0009, 1}, {0x0008, 1}}));
    EXPECT_EQ(plan[2].rows, (std::vector<size_t> {6, 9}));  // row 7 is the header, row 8 has no RAM address
    EXPECT_EQ(shape(plan_writes(rows, chosen, true, 3)),
              (std::vector<Block> {{0xF000, 3}, {0xF003, 3}, {0xF006, 1}, {0x1F03, 1}, {0xF007, 1}, {0xF009, 1},
                                   {0xF008, 1}}));
}

// Over whole catalogues, at either address: every row with an address to write to is in exactly
// one run, in catalogue order, at the address it is written to, and no run is too long.
TEST(WritePlan, EveryRowOfARealCatalogueIsWrittenOnceAtItsOwnAddress)
{
    for (const char* model : {"ARVO", "EVRO"}) {
        ASSERT_TRUE(activate_real_model(model));
        const auto rows = ZOLT_data_main.ZOLT_code;
        std::vector<size_t> parameters;
        for (size_t i = 0; i < rows.size(); ++i)
            if (!rows[i].FirstMenu)
                parameters.push_back(i);
        for (bool eeprom : {false, true}) {
            std::vector<size_t> expected;
            for (size_t i : parameters)
                if (upload_address(rows[i], eeprom))
                    expected.push_back(i);
            for (int size : {1, 12, 123}) {
                std::vector<size_t> seen;
                for (const WriteRun& run : plan_writes(rows, parameters, eeprom, size)) {
                    ASSERT_LE(run.rows.size(), size_t(size));
                    for (size_t k = 0; k < run.rows.size(); ++k) {
                        EXPECT_EQ(upload_address(rows[run.rows[k]], eeprom), run.address + k)
                            << model << " size " << size << " eeprom " << eeprom;
                        seen.push_back(run.rows[k]);
                    }
                }
                EXPECT_EQ(seen, expected) << model << " size " << size << " eeprom " << eeprom;
            }
        }
    }
}

TEST(ChangedOnly, WritesDifferencesAndUnknownsUnlessTheseAreSkipped)
{
    activate_test_catalogue();
    auto set = [](uint16_t g, uint16_t s, std::optional<uint16_t> value, std::optional<uint16_t> drive) {
        ZOLT_code& r = row_at(g, s);
        r.CurrentValueValid = value.has_value();
        r.CurrentValue = value.value_or(0);
        r.DriveValueKnown = drive.has_value();
        r.DriveValue = drive.value_or(0);
    };
    set(0xF0, 0x01, 1, 1);          // unchanged
    set(0xF0, 0x0A, 6000, 5000);    // changed
    set(0xF0, 0x0F, 80, std::nullopt);  // drive value unknown
    set(0xF0, 0x10, std::nullopt, 7);   // no value in the list: never written
    set(0x1F, 0x00, 0, 65535);      // changed (to zero)
    const auto rows = ZOLT_data_main.ZOLT_code;

    const ChangedOnlyChoice all = choose_changed_rows(rows, false);
    EXPECT_EQ(all.write, (std::vector<size_t> {size_t(row_index(0xF0, 0x0A)), size_t(row_index(0xF0, 0x0F)),
                                               size_t(row_index(0x1F, 0x00))}));
    EXPECT_EQ(all.unchanged, 1u);
    EXPECT_EQ(all.unknown, 1u);

    const ChangedOnlyChoice known = choose_changed_rows(rows, true);
    EXPECT_EQ(known.write, (std::vector<size_t> {size_t(row_index(0xF0, 0x0A)), size_t(row_index(0x1F, 0x00))}));
    EXPECT_EQ(known.unknown, 1u);
}

} // namespace
