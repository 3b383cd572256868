// Block-read DownLoad and changed-only UpLoad against the drive simulator over a pseudo-terminal.
#include "test_catalogue.h"
#include "simulated_drive.h"

#include "base/diag.h"
#include "params/transfer_report.h"
#include "params/transfers.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

struct Asked {
    uint8_t function;
    uint16_t address;
    uint16_t quantity;
    std::string answer;
    bool operator==(const Asked&) const = default;
};
void PrintTo(const Asked& a, std::ostream* os)
{
    *os << int(a.function) << " " << std::hex << a.address << std::dec << " q" << a.quantity << " " << a.answer;
}

std::vector<Asked> asked(const DriveSimulator& sim)
{
    std::vector<Asked> out;
    for (const SimRequest& r : sim.request_log())
        out.push_back({r.function, r.address, r.value_or_quantity, r.answer});
    return out;
}

class BlockTransfers : public ::testing::Test {
protected:
    void start(int max_block = 12)
    {
        activate_test_catalogue();
        drive = std::make_unique<SimulatedDrive>(serving_active_catalogue(max_block));
        ASSERT_TRUE(drive->ok());
        // Every parameter a value of its own (within its limits), so a shifted word shows.
        const std::pair<uint16_t, uint16_t> values[] = {
            {0xF001, 1}, {0xF002, 2}, {0xF00A, 6001}, {0xF00C, 5002}, {0xF00F, 43}, {0xF010, 0xFFF6},
            {0x1F00, 4321}, {0x1F01, 1}, {0xA500, 1207}, {0xF705, 0x00A5}, {0xF706, 11}};
        for (auto [address, value] : values)
            sim().set_reg(address, value);
        sim().clear_request_log();
    }
    std::span<ZOLT_code> rows() { return ZOLT_data_main.ZOLT_code; }
    DriveSimulator& sim() { return drive->sim(); }
    void expect_rows_hold_the_drive_values(uint16_t except = 0)
    {
        for (const ZOLT_code& row : rows()) {
            if (row.FirstMenu || parameter_address(row) == except)
                continue;
            EXPECT_TRUE(row.CurrentValueValid) << row.Name;
            EXPECT_EQ(row.CurrentValue, sim().reg(parameter_address(row)).value_or(0xDEAD)) << row.Name;
            EXPECT_TRUE(row.DriveValueKnown) << row.Name;
            EXPECT_EQ(row.DriveValue, row.CurrentValue) << row.Name;
        }
    }
    std::unique_ptr<SimulatedDrive> drive;
};

TEST_F(BlockTransfers, BlocksPutEveryWordInItsOwnRowAndLogLikeSingleReads)
{
    start();
    diag::Capture capture;
    const TransferSummary summary = download_parameters(rows(), drive->connection().get(), 1, {}, 12);
    // The blocks, then every register read a second time, each run in one request, last first.
    EXPECT_EQ(asked(sim()), (std::vector<Asked> {{3, 0xF001, 2, "ok"}, {3, 0xF00A, 1, "ok"}, {3, 0xF00C, 1, "ok"},
                                                 {3, 0xF00F, 2, "ok"}, {3, 0x1F00, 2, "ok"}, {3, 0xA500, 1, "ok"},
                                                 {3, 0xF705, 2, "ok"},
                                                 {3, 0xF705, 2, "ok"}, {3, 0xA500, 1, "ok"}, {3, 0x1F00, 2, "ok"},
                                                 {3, 0xF00F, 2, "ok"}, {3, 0xF00C, 1, "ok"}, {3, 0xF00A, 1, "ok"},
                                                 {3, 0xF001, 2, "ok"}}));
    expect_rows_hold_the_drive_values();
    EXPECT_EQ(summary.sent, kTestParameterRows);
    EXPECT_EQ(summary.requests, 14u);
    EXPECT_EQ(summary.failed, 0u);
    EXPECT_EQ(summary.blocks_refused, 0u);
    EXPECT_TRUE(capture.has_log("F0.16:65526"));
    EXPECT_TRUE(capture.has_log("1F.0:"));  // the password row keeps its value out of the log
    EXPECT_EQ(capture.count_logs_containing("4321"), 0u);
}

// A drive that refuses every read of more than one register: the first two blocks are read
// again one by one, then the rest goes one by one from the start; the values are complete.
TEST_F(BlockTransfers, ADriveRefusingBlocksStillGetsACompleteDownLoad)
{
    start(1);
    const TransferSummary summary = download_parameters(rows(), drive->connection().get(), 1, {}, 12);
    EXPECT_EQ(asked(sim()), (std::vector<Asked> {
                                {3, 0xF001, 2, "exception 3"}, {3, 0xF001, 1, "ok"}, {3, 0xF002, 1, "ok"},
                                {3, 0xF00A, 1, "ok"}, {3, 0xF00C, 1, "ok"},
                                {3, 0xF00F, 2, "exception 3"}, {3, 0xF00F, 1, "ok"}, {3, 0xF010, 1, "ok"},
                                {3, 0x1F00, 1, "ok"}, {3, 0x1F01, 1, "ok"}, {3, 0xA500, 1, "ok"},
                                {3, 0xF705, 1, "ok"}, {3, 0xF706, 1, "ok"},
                                // every row read a second time, last first, one at a time as the
                                // drive wants
                                {3, 0xF705, 1, "ok"}, {3, 0xF706, 1, "ok"}, {3, 0xA500, 1, "ok"},
                                {3, 0x1F00, 1, "ok"}, {3, 0x1F01, 1, "ok"}, {3, 0xF00F, 1, "ok"},
                                {3, 0xF010, 1, "ok"}, {3, 0xF00C, 1, "ok"}, {3, 0xF00A, 1, "ok"},
                                {3, 0xF001, 1, "ok"}, {3, 0xF002, 1, "ok"}}));
    expect_rows_hold_the_drive_values();
    EXPECT_EQ(summary.blocks_refused, 2u);
    EXPECT_TRUE(summary.blocks_abandoned);
    EXPECT_EQ(summary.failed, 0u);
    EXPECT_NE(transfer_summary_text("DownLoad", summary).find("refused block reads"), std::string::npos);
}

// A block that gets no answer falls back to single reads; only the silent register fails (its
// row keeps its earlier value), and the next block is read as a block again. After each time-out
// the link trusts an answer only when a second read agrees with it, so those reads go out twice.
// The rows read are proven by a second read, and the silent register is asked once more at the end.
TEST_F(BlockTransfers, ASilentBlockFallsBackToSingleReads)
{
    start();
    row_at(0xF0, 0x10).CurrentValue = 77;
    row_at(0xF0, 0x10).CurrentValueValid = true;
    sim().set_silent_for({0xF010});
    const TransferSummary summary = download_parameters(rows(), drive->connection().get(), 1, {}, 12);
    const auto log = asked(sim());
    ASSERT_EQ(log.size(), 19u);
    EXPECT_EQ(log[18], (Asked {3, 0xF010, 1, "silent"}));
    // Before that, the ten rows read are read a second time, a run in one request, last first;
    // the silent register is no part of it.
    EXPECT_EQ(std::vector(log.begin() + 11, log.begin() + 18),
              (std::vector<Asked> {{3, 0xF705, 2, "ok"}, {3, 0xA500, 1, "ok"}, {3, 0x1F00, 2, "ok"},
                                   {3, 0xF00F, 1, "ok"}, {3, 0xF00C, 1, "ok"}, {3, 0xF00A, 1, "ok"},
                                   {3, 0xF001, 2, "ok"}}));
    EXPECT_EQ(log[3], (Asked {3, 0xF00F, 2, "silent"}));
    EXPECT_EQ(log[4], (Asked {3, 0xF00F, 1, "ok"}));
    EXPECT_EQ(log[5], (Asked {3, 0xF00F, 1, "ok"}));
    EXPECT_EQ(log[6], (Asked {3, 0xF010, 1, "silent"}));
    EXPECT_EQ(log[7], (Asked {3, 0x1F00, 2, "ok"}));
    EXPECT_EQ(log[8], (Asked {3, 0x1F00, 2, "ok"}));
    expect_rows_hold_the_drive_values(0xF010);
    EXPECT_EQ(row_at(0xF0, 0x10).CurrentValue, 77);
    EXPECT_FALSE(row_at(0xF0, 0x10).DriveValueKnown);
    EXPECT_EQ(summary.failed, 1u);
    EXPECT_EQ(summary.blocks_refused, 1u);
    EXPECT_FALSE(summary.blocks_abandoned);
}

// A block answer that arrives after the time-out is not taken for the answer to the reads that follow.
TEST_F(BlockTransfers, ALateBlockAnswerLandsInNoRow)
{
    start();
    sim().delay_next_reply(std::chrono::milliseconds(800));
    const TransferSummary summary = download_parameters(rows(), drive->connection().get(), 1, {}, 12);
    expect_rows_hold_the_drive_values();
    EXPECT_EQ(summary.failed, 0u);
    EXPECT_EQ(summary.blocks_refused, 1u);
}

TEST_F(BlockTransfers, ChangedOnlyUpLoadWritesTheDifferencesAndRemembersConfirmedWrites)
{
    start();
    ASSERT_EQ(download_parameters(rows(), drive->connection().get(), 1, {}, 12).failed, 0u);
    row_at(0xF0, 0x0A).CurrentValue = 6100;   // changed
    row_at(0xF0, 0x0F).CurrentValue = 500;    // changed, but above the drive's limit of 160
    row_at(0xA5, 0x00).DriveValueKnown = false;  // unknown drive value, same value
    sim().clear_request_log();

    UploadOptions options;
    options.eeprom = true;
    options.changed_only = true;
    const TransferSummary summary = upload_parameters(rows(), drive->connection().get(), 1, options);
    EXPECT_EQ(asked(sim()), (std::vector<Asked> {{6, 0xF00A, 6100, "ok"}, {6, 0xF00F, 500, "exception 3"},
                                                 {6, 0xA500, 1207, "ok"}}));
    EXPECT_EQ(summary.succeeded(), 2u);
    EXPECT_EQ(summary.failed, 1u);
    EXPECT_EQ(summary.unchanged, 8u);
    EXPECT_EQ(row_at(0xF0, 0x0A).DriveValue, 6100);     // confirmed
    EXPECT_EQ(row_at(0xF0, 0x0F).DriveValue, 43);       // refused: the drive still holds its old value
    EXPECT_TRUE(row_at(0xA5, 0x00).DriveValueKnown);
    EXPECT_EQ(transfer_summary_text("UpLoad", summary),
              "UpLoad: 2 parameters written, 8 skipped as unchanged, 1 failed.");

    // The same again with unknown rows skipped: nothing new is written but the refused row.
    row_at(0xA5, 0x00).DriveValueKnown = false;
    sim().clear_request_log();
    options.skip_unknown = true;
    const TransferSummary again = upload_parameters(rows(), drive->connection().get(), 1, options);
    EXPECT_EQ(asked(sim()), (std::vector<Asked> {{6, 0xF00F, 500, "exception 3"}}));
    EXPECT_EQ(again.unknown_skipped, 1u);
    EXPECT_EQ(again.unchanged, 9u);
}

} // namespace
