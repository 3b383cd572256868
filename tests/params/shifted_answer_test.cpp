// A duplicated or late answer must never put a value into another row, at any timing, for
// quantity-1 and block reads alike. The fault slave gives every register a value of its own, so a
// row holding another register's value fails the check; every row of the transfer is checked,
// not only the one the fault hit.
#include "fault_line.h"

#include "link/modbus_connection.h"
#include "catalog/register_map.h"
#include "params/transfer_plan.h"
#include "params/transfers.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// A catalogue of consecutive addresses: 130 rows in group F0 and 70 in F1, each group under its
// header, so that reads of 1, 12 and 125 registers all fit.
std::vector<ZOLT_code> consecutive_rows(uint16_t first_group_rows, uint16_t second_group_rows)
{
    std::vector<ZOLT_code> rows;
    auto group = [&](uint16_t g, uint16_t count) {
        ZOLT_code header;
        header.FirstMenu = true;
        header.GroupAddr = g;
        rows.push_back(header);
        for (uint16_t s = 0; s < count; ++s) {
            ZOLT_code row;
            row.GroupAddr = g;
            row.SerialAddr = s;
            row.Name = "Parameter " + std::to_string(s);
            rows.push_back(row);
        }
    };
    group(0xF0, first_group_rows);
    group(0xF1, second_group_rows);
    return rows;
}

enum class Fault {
    Duplicate,          // the second read is answered twice, the copy `delay` after the answer
    Late,               // the second read is answered `delay` late
    LateEvery,          // every `period`-th read is answered `delay` late, the checks' reads included
    LateInTwoChunks,    // the second read and the last one are answered `delay` late
    DuplicateNextLost,  // as Duplicate, and a request sent while the copy is due is lost
};

struct ShiftCase {
    Fault fault;
    std::chrono::milliseconds delay;
    int block;
    int line_baud;  // 0: answers at once
    size_t period = 0;
};

std::string case_name(const ::testing::TestParamInfo<ShiftCase>& info)
{
    const ShiftCase& c = info.param;
    static const char* const names[] = {"duplicate_", "late_", "late_every", "late_in_two_chunks_",
                                        "duplicate_next_lost_"};
    std::string name = names[int(c.fault)];
    if (c.fault == Fault::LateEvery)
        name += "_" + std::to_string(c.period) + "_reads_";
    return name + std::to_string(c.delay.count()) + "ms_block" + std::to_string(c.block) +
           (c.line_baud ? "_at" + std::to_string(c.line_baud) : "_fast");
}

bool repeated(const ShiftCase& c) { return c.fault == Fault::LateEvery || c.fault == Fault::LateInTwoChunks; }

// The rows of a case: on a timed line a quantity-1 DownLoad of 200 rows takes seconds, and with
// repeated late answers every fault costs a time-out: fewer rows keep the faults inside the
// transfer all the same.
std::vector<ZOLT_code> case_rows(const ShiftCase& c)
{
    if (c.block == 1 && (c.line_baud || repeated(c)))
        return consecutive_rows(90, 40);
    return consecutive_rows(130, 70);
}

// Repeated faults on a line without timing: the link waits 150 ms for an answer and 100 ms for
// a quiet line, so that a fault costs a third of what it costs with the tool's own waits.
LinkTimeouts case_timeouts(const ShiftCase& c)
{
    LinkTimeouts timeouts;
    if ((repeated(c) || c.fault == Fault::DuplicateNextLost) && c.line_baud == 0) {
        timeouts.answer = 150ms;
        timeouts.late_answer_quiet = 100ms;
    }
    return timeouts;
}

FaultSlave::Faults case_faults(const ShiftCase& c, const std::vector<ReadBlock>& plan)
{
    FaultSlave::Faults faults;
    faults.line_baud = c.line_baud;
    const uint16_t hit = plan[1].address;  // the fault hits the second read
    switch (c.fault) {
    case Fault::Duplicate:
    case Fault::DuplicateNextLost:
        faults.duplicate_at = hit;
        faults.duplicate_gap = c.delay;
        faults.lose_requests_while_pending = c.fault == Fault::DuplicateNextLost;
        break;
    case Fault::Late:
        faults.late[hit] = c.delay;
        break;
    case Fault::LateEvery:
        faults.late_every = c.period;
        faults.late_every_delay = c.delay;
        break;
    case Fault::LateInTwoChunks:
        faults.late[hit] = c.delay;
        faults.late[plan.back().address] = c.delay;  // its rows are proven in another chunk
        break;
    }
    return faults;
}

void PrintTo(const ShiftCase& c, std::ostream* os) { *os << case_name({c, 0}); }

class ShiftedAnswer : public ::testing::TestWithParam<ShiftCase> {};

// Every row that holds a value holds its own register's; the transfer says it is complete
// exactly when every row was read; and a single fault leaves nothing unread unless the drive
// stayed silent long enough to count as gone (a late answer of seconds), which the transfer says.
void expect_every_row_its_own(std::span<const ZOLT_code> rows, const TransferSummary& summary, bool may_stop)
{
    size_t valid = 0;
    for (const ZOLT_code& row : rows) {
        if (row.FirstMenu || !row.CurrentValueValid)
            continue;
        ++valid;
        const uint16_t address = parameter_address(row.GroupAddr, row.SerialAddr);
        EXPECT_EQ(row.CurrentValue, FaultSlave::register_value(address)) << std::hex << "row at 0x" << address;
    }
    EXPECT_EQ(summary.complete(), valid == download_total(rows));
    if (may_stop && !summary.complete())
        EXPECT_FALSE(summary.stop_reason.empty() && summary.failed == 0) << "incomplete without a word";
    else
        EXPECT_TRUE(summary.complete()) << summary.failed << " failed, " << summary.unproven << " unproven, stopped: "
                                    << summary.stop_reason;
}

TEST_P(ShiftedAnswer, NoRowTakesAnotherRegistersValue)
{
    const ShiftCase& c = GetParam();
    std::vector<ZOLT_code> rows = case_rows(c);
    const std::vector<ReadBlock> plan = plan_reads(rows, c.block);
    ASSERT_GT(plan.size(), 2u);
    FaultLine line(case_faults(c, plan), case_timeouts(c));
    ASSERT_TRUE(line.ok());
    FaultSlave& slave = line.slave;
    ModbusConnection& link = line.connection;

    const TransferSummary summary = download_parameters(rows, &link, 1, {}, c.block);
    const bool may_stop = (c.fault == Fault::Late && c.delay >= 2500ms) || repeated(c);
    expect_every_row_its_own(rows, summary, may_stop);
    if (c.fault == Fault::DuplicateNextLost && c.delay < 500ms) {
        EXPECT_GT(slave.lost_requests(), 0u) << "no request was lost: the case shows nothing";
    }
}

// read_drive_values, which diff against a drive and a changed-only UpLoad compare with, under
// the repeated faults: no drive value lands in another row.
class ShiftedDriveValues : public ::testing::TestWithParam<ShiftCase> {};

TEST_P(ShiftedDriveValues, NoDriveValueTakesAnotherRegistersValue)
{
    const ShiftCase& c = GetParam();
    std::vector<ZOLT_code> rows = case_rows(c);
    const std::vector<ReadBlock> plan = plan_reads(rows, c.block);
    FaultLine line(case_faults(c, plan), case_timeouts(c));
    ASSERT_TRUE(line.ok());
    ModbusConnection& link = line.connection;
    const TransferSummary summary = read_drive_values(rows, &link, 1, {}, c.block);
    size_t known = 0;
    for (const ZOLT_code& row : rows) {
        if (row.FirstMenu || !row.DriveValueKnown)
            continue;
        ++known;
        EXPECT_EQ(row.DriveValue, FaultSlave::register_value(parameter_address(row.GroupAddr, row.SerialAddr)))
            << std::hex << "row at 0x" << parameter_address(row.GroupAddr, row.SerialAddr);
    }
    EXPECT_EQ(summary.complete(), known == download_total(rows));
}

INSTANTIATE_TEST_SUITE_P(RepeatedFaults, ShiftedDriveValues, ::testing::Values(
    ShiftCase {Fault::LateEvery, 300ms, 1, 0, 29},
    ShiftCase {Fault::LateEvery, 1500ms, 12, 9600, 23},
    ShiftCase {Fault::DuplicateNextLost, 20ms, 1, 0},
    ShiftCase {Fault::DuplicateNextLost, 20ms, 12, 9600},
    ShiftCase {Fault::LateInTwoChunks, 450ms, 125, 0}), case_name);

std::vector<ShiftCase> shift_cases()
{
    std::vector<ShiftCase> cases;
    for (int baud : {0, 9600})
        for (int block : {1, 12, 125}) {
            for (auto gap : {0ms, 20ms, 40ms, 60ms, 200ms, 1000ms})
                cases.push_back({Fault::Duplicate, gap, block, baud});
            for (auto late : {700ms, 1200ms, 2500ms, 5000ms})
                cases.push_back({Fault::Late, late, block, baud});
            // Faults that repeat: periodic late answers at two periods and delays (several reads
            // of the transfer hit), late answers in two chunks of rows, and a duplicate whose
            // copy swallows the next request. Without line timing the link waits less, so that
            // many faults fit in a short test; the delays are as many time-outs long as above.
            // Periods for a few hits in the transfer (blocks make few reads). With blocks of 12 a
            // short period makes the line's recovery after each fault cascade into the next one:
            // correct, but seconds long, so that block size gets the longer period only.
            if (baud == 0) {
                if (block != 12)
                    cases.push_back({Fault::LateEvery, 300ms, block, baud, size_t(block == 1 ? 29 : 2)});
                cases.push_back({Fault::LateEvery, 700ms, block, baud, size_t(block == 1 ? 53 : block == 12 ? 17 : 3)});
                cases.push_back({Fault::LateInTwoChunks, 450ms, block, baud});
            } else if (block == 125) {
                cases.push_back({Fault::LateEvery, 1500ms, block, baud, 3});
            } else if (block == 12) {
                cases.push_back({Fault::LateInTwoChunks, 1200ms, block, baud});
            }
            for (auto gap : {20ms, 100ms})
                cases.push_back({Fault::DuplicateNextLost, gap, block, baud});
        }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Timings, ShiftedAnswer, ::testing::ValuesIn(shift_cases()), case_name);

// read_drive_values (what diff against a drive and a changed-only UpLoad compare with) goes
// through the same reads: a duplicate leaves no drive value in another row either.
TEST(ShiftedAnswerDriveValues, ADuplicateLeavesNoDriveValueInAnotherRow)
{
    std::vector<ZOLT_code> rows = consecutive_rows(60, 0);
    FaultSlave::Faults faults;
    faults.duplicate_at = 0xF003;
    faults.duplicate_gap = 20ms;
    FaultLine line(faults);
    ASSERT_TRUE(line.ok());
    ModbusConnection& link = line.connection;
    const TransferSummary summary = read_drive_values(rows, &link, 1);
    EXPECT_TRUE(summary.complete());
    for (const ZOLT_code& row : rows) {
        if (row.FirstMenu)
            continue;
        ASSERT_TRUE(row.DriveValueKnown);
        EXPECT_EQ(row.DriveValue, FaultSlave::register_value(parameter_address(row.GroupAddr, row.SerialAddr)));
        EXPECT_FALSE(row.CurrentValueValid);  // the list's own values stay as they were
    }
}

// A line where every answer comes twice cannot be trusted: the DownLoad stops soon,
// says why, and keeps no row it could not prove.
TEST(ShiftedAnswerLine, EveryAnswerTwiceStopsTheTransferSoon)
{
    std::vector<ZOLT_code> rows = consecutive_rows(130, 70);
    FaultSlave::Faults faults;
    faults.duplicate_every_read = true;
    faults.duplicate_gap = 20ms;
    faults.line_baud = 19200;
    FaultLine line(faults);
    ASSERT_TRUE(line.ok());
    FaultSlave& slave = line.slave;
    ModbusConnection& link = line.connection;
    const TransferSummary summary = download_parameters(rows, &link, 1);
    EXPECT_FALSE(summary.complete());
    EXPECT_FALSE(summary.stop_reason.empty());
    EXPECT_LT(slave.requests().size(), 200u);
    for (const ZOLT_code& row : rows) {
        if (!row.FirstMenu && row.CurrentValueValid) {
            EXPECT_EQ(row.CurrentValue, FaultSlave::register_value(parameter_address(row.GroupAddr, row.SerialAddr)));
        }
    }
}

} // namespace
