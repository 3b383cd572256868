// DownLoad and UpLoad against a drive that misbehaves (a fault slave on a pseudo-terminal), and
// the text that tells the user what did not get done.
#include "test_catalogue.h"
#include "fault_slave.h"
#include "pty_pair.h"

#include "base/diag.h"
#include "link/modbus_connection.h"
#include "params/transfer_report.h"
#include "params/transfers.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace std::chrono_literals;

std::shared_ptr<ModbusConnection> open_link(const FaultSlave& slave)
{
    Modbusinis settings {slave.path(), 9600, 8, std::string("N"), 1, 1};
    auto link = std::make_shared<ModbusConnection>(settings);
    if (auto error = link->open())
        ADD_FAILURE() << error->text;
    return link;
}

// Every valid parameter row holds its own register's value.
void expect_no_row_holds_another_value()
{
    for (const ZOLT_code& row : ZOLT_data_main.ZOLT_code) {
        if (row.FirstMenu || !row.CurrentValueValid)
            continue;
        EXPECT_EQ(row.CurrentValue, FaultSlave::register_value(parameter_address(row))) << row.Name;
    }
}

TEST(TransferFaults, BytesFoundBeforeARequestLeaveNoRowWithAnotherValue)
{
    activate_test_catalogue();
    FaultSlave slave;
    ASSERT_TRUE(slave.ok());
    slave.start();
    auto link = open_link(slave);
    // Before the fourth read, a frame nobody asked for lies on the line: the answers taken so
    // far may not have been their own.
    TransferControl control;
    bool injected = false;
    control.progress = [&](size_t done, size_t) {
        if (done == 3 && !injected) {
            injected = true;
            std::vector<uint8_t> stray {0x01, 0x03, 0x02, 0xBE, 0xEF};
            rtu::append_crc(stray);
            slave.put_on_line(stray);
            EXPECT_TRUE(input_waiting(slave.path())) << "the stray frame never reached the tool's side";
        }
    };
    diag::Capture capture;
    const TransferSummary summary = download_parameters(ZOLT_data_main.ZOLT_code, link.get(), 1, control);
    EXPECT_TRUE(summary.complete());
    expect_no_row_holds_another_value();
    // Every row was read a second time to prove it: the test catalogue's rows of consecutive addresses
    // in one request each.
    EXPECT_GT(slave.reads_of_more_than_one(), 0u);
    EXPECT_GE(summary.requests, 2 * kTestParameterRows - slave.reads_of_more_than_one());
}

TEST(TransferFaults, ExceptionsDoNotCountAsADeadDrive)
{
    activate_test_catalogue();
    FaultSlave::Faults faults;
    faults.exception = 2;
    FaultSlave slave(faults);
    ASSERT_TRUE(slave.ok());
    slave.start();
    auto link = open_link(slave);
    const TransferSummary summary = download_parameters(ZOLT_data_main.ZOLT_code, link.get(), 1);
    EXPECT_EQ(summary.sent, kTestParameterRows);
    EXPECT_EQ(summary.failed, kTestParameterRows);
    EXPECT_TRUE(summary.stopped_at.empty());
    for (const ZOLT_code& row : ZOLT_data_main.ZOLT_code)
        EXPECT_EQ(row.ReadFailed, !row.FirstMenu) << row.Name;
}

// A drive that falls silent after a few requests: the transfer stops after kDeadDriveLimit
// exchanges without an answer, says where, and keeps what was done.
TEST(TransferFaults, ADeadDriveStopsDownLoadAndUpLoadAndKeepsWhatWasDone)
{
    activate_test_catalogue();
    for (ZOLT_code& row : ZOLT_data_main.ZOLT_code) {
        row.CurrentValue = 1;
        row.CurrentValueValid = !row.FirstMenu;
    }
    FaultSlave::Faults faults;
    faults.silent_after = 2;
    {
        FaultSlave slave(faults);
        ASSERT_TRUE(slave.ok());
        slave.start();
        auto link = open_link(slave);
        diag::Capture capture;
        const TransferSummary summary = download_parameters(ZOLT_data_main.ZOLT_code, link.get(), 1);
        EXPECT_EQ(summary.sent, 2u + kDeadDriveLimit);
        EXPECT_EQ(summary.stopped_at, "P0.10");
        EXPECT_TRUE(capture.has_log("the drive stopped answering at P0.10"));
        // The two rows read before the drive fell silent could not be read a second time: not
        // proven, they keep their earlier value and are marked, as the rows that got no answer.
        EXPECT_EQ(row_at(0xF0, 0x01).CurrentValue, 1);
        EXPECT_TRUE(row_at(0xF0, 0x01).ReadFailed);
        EXPECT_EQ(row_at(0xF0, 0x0A).CurrentValue, 1);  // kept, and marked
        EXPECT_TRUE(row_at(0xF0, 0x0A).ReadFailed);
        EXPECT_FALSE(row_at(0xA5, 0x00).ReadFailed);  // never reached
        EXPECT_EQ(transfer_report("DownLoad", summary, ZOLT_data_main.ZOLT_code),
                  "DownLoad: 0 read, 7 failed (P0.01 P0.02 P0.10 P0.12 P0.15 P0.16 PP.00)\n"
                  "2 rows were not kept: a second read could not confirm their values.\n"
                  "Stopped: the drive stopped answering at P0.10; 4 rows were not reached.");
        // The side status line says it too.
        EXPECT_NE(transfer_summary_text("DownLoad", summary)
                      .find("Stopped: the drive stopped answering at P0.10; 4 rows were not reached."),
                  std::string::npos)
            << transfer_summary_text("DownLoad", summary);
    }
    {
        FaultSlave slave(faults);
        ASSERT_TRUE(slave.ok());
        slave.start();
        auto link = open_link(slave);
        const TransferSummary summary = upload_parameters(ZOLT_data_main.ZOLT_code, link.get(), 1, true);
        EXPECT_EQ(summary.sent, 2u + kDeadDriveLimit);
        EXPECT_EQ(summary.stopped_at, "P0.10");
        EXPECT_EQ(slave.written().size(), 2u);
        EXPECT_EQ(slave.requests().size(), 2u + kDeadDriveLimit);
    }
}

// What the user is told: nothing when all went well, else counts and the failed rows.
struct ReportCase {
    const char* name;
    TransferSummary summary;
    const char* verb;
    const char* text;
};

void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.name; }

class TransferReport : public ::testing::TestWithParam<ReportCase> {};

TEST_P(TransferReport, SaysWhatWasNotDone)
{
    activate_test_catalogue();
    EXPECT_EQ(transfer_report(GetParam().verb, GetParam().summary, ZOLT_data_main.ZOLT_code), GetParam().text);
}

TransferSummary summary_of(size_t total, size_t sent, std::vector<size_t> failed_rows, bool cancelled = false)
{
    TransferSummary s;
    s.total = total;
    s.sent = sent;
    s.failed = failed_rows.size();
    s.failed_rows = std::move(failed_rows);
    s.cancelled = cancelled;
    return s;
}

INSTANTIATE_TEST_SUITE_P(Cases, TransferReport, ::testing::Values(
    ReportCase{"allWell", summary_of(11, 11, {}), "DownLoad", ""},
    ReportCase{"cancelledWithoutFailure", summary_of(11, 4, {}, true), "DownLoad", ""},
    ReportCase{"twoFailed", summary_of(11, 11, {3, 11}), "DownLoad", "DownLoad: 9 read, 2 failed (P0.10 A5.00)"},
    ReportCase{"uploadFailed", summary_of(9, 9, {1}), "UpLoad", "UpLoad: 8 written, 1 failed (P0.01)"},
    ReportCase{"manyFailedAreCut", summary_of(11, 11, {1, 2, 3, 4, 5, 6, 8, 9, 11}), "DownLoad",
               "DownLoad: 2 read, 9 failed (P0.01 P0.02 P0.10 P0.12 P0.15 P0.16 PP.00 PP.01 ...)"},
    ReportCase{"cancelledAfterAFailure", summary_of(11, 4, {2}, true), "DownLoad",
               "DownLoad: 3 read, 1 failed (P0.02)\nCancelled; 7 rows were not reached."}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
