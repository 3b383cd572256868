// DownLoad and UpLoad against the drive simulator over a pseudo-terminal.
#include "test_catalogue.h"
#include "download_reads.h"
#include "simulated_drive.h"

#include "base/diag.h"
#include "params/transfers.h"

#include <gtest/gtest.h>

namespace {

// Checks which requests a transfer puts on the line and what it leaves in the catalogue rows, by
// comparing the simulator's request log with addresses worked out from the catalogue. The fixture
// activates the test catalogue, starts a simulated drive that serves it and empties the log. A
// test then prepares rows or simulator registers, runs a transfer over the global row list, and
// looks at the log, the rows and the summary. The last test activates a real model instead and
// builds its own drive.
constexpr uint8_t kRead = 3;
constexpr uint8_t kWrite = 6;

// Keeps the order and any repeats of the log, so comparing the result with a list checks sequence
// and count as well as membership.
std::vector<uint16_t> addresses_of(const std::vector<SimRequest>& log, uint8_t function)
{
    std::vector<uint16_t> out;
    for (const SimRequest& r : log)
        if (r.function == function)
            out.push_back(r.address);
    return out;
}

// The expected address list, in row order. Rows with FirstMenu set are headers and are left out,
// as they stand for no register.
std::vector<uint16_t> parameter_addresses()
{
    std::vector<uint16_t> out;
    for (const ZOLT_code& row : ZOLT_data_main.ZOLT_code)
        if (!row.FirstMenu)
            out.push_back(parameter_address(row));
    return out;
}

class Transfers : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must come before the drive is built, which takes its registers from the active
        // catalogue. Tests that count valid rows also rely on the rows starting without values.
        activate_test_catalogue();
        drive = std::make_unique<SimulatedDrive>(serving_active_catalogue());
        ASSERT_TRUE(drive->ok());
        drive->sim().clear_request_log();
    }
    // A view of the global rows, not a copy: what a test sets here is what the transfer sees, and
    // the reverse.
    std::span<ZOLT_code> rows() { return ZOLT_data_main.ZOLT_code; }
    DriveSimulator& sim() { return drive->sim(); }
    // Held by pointer because the drive can only be built in SetUp, once the catalogue is active.
    std::unique_ptr<SimulatedDrive> drive;
};

TEST_F(Transfers, DownLoadReadsEveryParameterOnceInCatalogueOrder)
{
    sim().set_reg(0xF00A, 6000);
    // A distinctive value, so that finding 4321 nowhere in the log shows the password was held
    // back.
    sim().set_reg(0x1F00, 4321);
    sim().set_reg(0xA500, 1200);
    diag::Capture capture;
    const TransferSummary summary = download_parameters(rows(), drive->connection().get(), 1);

    const auto log = first_reads(sim().request_log());
    ASSERT_EQ(log.size(), kTestParameterRows);
    EXPECT_EQ(addresses_of(log, kRead), parameter_addresses());  // catalogue order, not address order
    for (const SimRequest& r : log) {
        EXPECT_EQ(r.function, kRead);
        // One register per request. In a write the same field carries the value instead.
        EXPECT_EQ(r.value_or_quantity, 1);
        EXPECT_EQ(r.slave, 1);
    }
    EXPECT_EQ(summary.sent, kTestParameterRows);
    EXPECT_EQ(summary.failed, 0u);
    for (const ZOLT_code& row : rows()) {
        if (row.FirstMenu) {
            EXPECT_FALSE(row.CurrentValueValid);
            continue;
        }
        EXPECT_TRUE(row.CurrentValueValid) << row.Name;
        // A register the simulator does not hold becomes 0xDEAD, so the comparison fails rather
        // than reading an empty optional.
        EXPECT_EQ(row.CurrentValue, sim().reg(parameter_address(row)).value_or(0xDEAD)) << row.Name;
    }
    EXPECT_EQ(row_at(0xF0, 0x0A).CurrentValue, 6000);
    // The log names a row by its group in hex and its index in decimal: 0xF00A gives F0.10.
    EXPECT_TRUE(capture.has_log("F0.10:6000"));
    EXPECT_TRUE(capture.has_log("A5.0:1200"));
    // The password row is logged without its value but takes it.
    EXPECT_TRUE(capture.has_log("1F.0:"));
    EXPECT_EQ(capture.count_logs_containing("4321"), 0u);
    EXPECT_EQ(row_at(0x1F, 0x00).CurrentValue, 4321);
}

// A row without an answer is asked once more at the end of the DownLoad; each read that gets no
// answer is one log line.
TEST_F(Transfers, SilentRowsKeepTheirStateWithALogLinePerRead)
{
    ZOLT_code& p010 = row_at(0xF0, 0x0A);
    // An earlier value shows that a failed read does not clear the row; A5.0 starts without one
    // and must stay so.
    p010.CurrentValue = 777;
    p010.CurrentValueValid = true;
    sim().set_silent_for({0xF00A, 0xA500});
    diag::Capture capture;
    const TransferSummary summary = download_parameters(rows(), drive->connection().get(), 1);

    // Counts rows, not reads: the two repeated reads do not raise sent, and failed is 2 although
    // four reads went unanswered.
    EXPECT_EQ(summary.sent, kTestParameterRows);
    EXPECT_EQ(summary.failed, 2u);
    EXPECT_EQ(p010.CurrentValue, 777);
    EXPECT_TRUE(p010.CurrentValueValid);
    EXPECT_FALSE(row_at(0xA5, 0x00).CurrentValueValid);
    EXPECT_TRUE(row_at(0xF0, 0x0C).CurrentValueValid);  // the rows after a silent one are read
    EXPECT_EQ(capture.count_logs_containing("F0.10:\t"), 2u);
    EXPECT_EQ(capture.count_logs_containing("A5.0:\t"), 2u);
    // Two silent rows times two reads; a higher total would mean that some other row also logged
    // an empty answer.
    EXPECT_EQ(capture.count_logs_containing(":\t"), 4u);
}

TEST_F(Transfers, UpLoadWritesRamAddressesWhileTheBoxIsClearAndSkipsGroup1F)
{
    row_at(0xF0, 0x01).CurrentValue = 1;
    row_at(0xF0, 0x01).CurrentValueValid = true;
    row_at(0xA5, 0x00).CurrentValue = 1000;
    row_at(0xA5, 0x00).CurrentValueValid = true;
    row_at(0x1F, 0x00).CurrentValue = 55;
    row_at(0x1F, 0x00).CurrentValueValid = true;
    diag::Capture capture;
    const TransferSummary summary = upload_parameters(rows(), drive->connection().get(), 1, false);

    const auto log = sim().request_log();
    // The RAM address is the parameter address with its top digit changed: 0xF001 becomes 0x0001
    // and 0xA500 becomes 0x4500.
    EXPECT_EQ(addresses_of(log, kWrite), (std::vector<uint16_t> {0x0001, 0x4500}));
    EXPECT_TRUE(addresses_of(log, kRead).empty());
    EXPECT_EQ(log.at(0).value_or_quantity, 1);
    EXPECT_EQ(log.at(1).value_or_quantity, 1000);
    // Only the 1F row counts as skipped; rows without a value are passed over uncounted.
    EXPECT_EQ(summary.skipped, 1u);
    EXPECT_EQ(capture.count_logs_containing("PP.00 has no RAM address"), 1u);
    // The write went to 0x0001, yet the simulator shows it at the parameter address too.
    EXPECT_EQ(sim().reg(0xF001), 1);
}

TEST_F(Transfers, UpLoadWithTheBoxCheckedWritesParameterAddresses)
{
    row_at(0xF0, 0x01).CurrentValue = 1;
    row_at(0xF0, 0x01).CurrentValueValid = true;
    row_at(0x1F, 0x00).CurrentValue = 55;
    row_at(0x1F, 0x00).CurrentValueValid = true;
    row_at(0xF0, 0x10).CurrentValue = 0xFFF1;  // signed -15 goes out as its 16 bits
    row_at(0xF0, 0x10).CurrentValueValid = true;
    const TransferSummary summary = upload_parameters(rows(), drive->connection().get(), 1, true);

    const auto log = sim().request_log();
    // Catalogue order again: 0xF010 goes out before 0x1F00 although its value was set last.
    EXPECT_EQ(addresses_of(log, kWrite), (std::vector<uint16_t> {0xF001, 0xF010, 0x1F00}));
    EXPECT_EQ(log.at(1).value_or_quantity, 0xFFF1);
    EXPECT_EQ(summary.skipped, 0u);
    EXPECT_EQ(summary.failed, 0u);
}

TEST_F(Transfers, UpLoadAfterResetSendsNothing)
{
    for (ZOLT_code& row : rows()) {
        row.CurrentValue = 0;
        row.CurrentValueValid = false;
    }
    rows()[0].CurrentValueValid = true;  // a header row never causes a request
    const TransferSummary summary = upload_parameters(rows(), drive->connection().get(), 1, true);
    EXPECT_EQ(summary.sent, 0u);
    EXPECT_TRUE(sim().request_log().empty());
}

TEST_F(Transfers, CancelStopsBeforeTheNextRequestAndKeepsWhatWasRead)
{
    std::atomic<bool> cancel {false};
    TransferControl control;
    control.cancel = &cancel;
    // Runs before each request with the number already done. At done == 4 the flag is set, the
    // fifth read goes out, and the check ahead of the sixth ends the transfer.
    control.progress = [&](size_t done, size_t) {
        if (done == 4)
            cancel = true;
    };
    const TransferSummary summary = download_parameters(rows(), drive->connection().get(), 1, control);

    EXPECT_TRUE(summary.cancelled);
    EXPECT_EQ(summary.sent, 5u);  // the request announced with done == 4 still goes out
    EXPECT_EQ(first_reads(sim().request_log()).size(), 5u);
    size_t valid = 0;
    for (const ZOLT_code& row : rows())
        valid += row.CurrentValueValid;
    EXPECT_EQ(valid, 5u);
    EXPECT_TRUE(row_at(0xF0, 0x0F).CurrentValueValid);   // fifth parameter
    EXPECT_FALSE(row_at(0xF0, 0x10).CurrentValueValid);  // sixth: never asked
}

TEST_F(Transfers, WithoutConnectionNothingIsSent)
{
    const TransferSummary down = download_parameters(rows(), nullptr, 1);
    EXPECT_TRUE(down.no_connection);
    // Gives the UpLoad something to send, so that sent == 0 comes from the missing connection and
    // not from an empty list.
    row_at(0xF0, 0x01).CurrentValueValid = true;
    const TransferSummary up = upload_parameters(rows(), nullptr, 1, true);
    EXPECT_TRUE(up.no_connection);
    EXPECT_EQ(up.sent, 0u);
    EXPECT_TRUE(sim().request_log().empty());
}

// Does not use the fixture, whose SetUp would activate the test catalogue in place of the real
// model.
TEST(RealCatalogueTransfers, ArvoDownLoadSends291ReadsFirstAtF001)
{
    ASSERT_TRUE(activate_real_model("ARVO"));
    SimulatedDrive drive(serving_active_catalogue());
    ASSERT_TRUE(drive.ok());
    drive.sim().clear_request_log();
    const TransferSummary summary = download_parameters(ZOLT_data_main.ZOLT_code, drive.connection().get(), 1);
    const auto reads = addresses_of(first_reads(drive.sim().request_log()), kRead);
    // Has to be an ASSERT: front() on an empty vector is undefined.
    ASSERT_EQ(reads.size(), 291u);
    EXPECT_EQ(reads.front(), 0xF001);
    EXPECT_EQ(reads, parameter_addresses());
    EXPECT_EQ(summary.failed, 0u);
}

} // namespace
