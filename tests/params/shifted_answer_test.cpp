// A duplicated or late answer must never put a value into another row, at any timing, for
// quantity-1 and block reads alike. The fault slave gives every register a value of its own, so a
// row holding another register's value fails the check; every row of the transfer is checked,
// not only the one the fault hit.
#include "fault_slave.h"

#include "link/modbus.h"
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

enum class Fault { Duplicate, Late };

struct ShiftCase {
    Fault fault;
    std::chrono::milliseconds delay;
    int block;
    int line_baud;  // 0: answers at once
};

std::string case_name(const ::testing::TestParamInfo<ShiftCase>& info)
{
    const ShiftCase& c = info.param;
    return std::string(c.fault == Fault::Duplicate ? "duplicate_" : "late_") + std::to_string(c.delay.count()) +
           "ms_block" + std::to_string(c.block) + (c.line_baud ? "_at" + std::to_string(c.line_baud) : "_fast");
}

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
        EXPECT_NE(summary.stop_reason.find("stopped answering"), std::string::npos) << summary.stop_reason;
    else
        EXPECT_TRUE(summary.complete()) << summary.failed << " failed, " << summary.unproven << " unproven, stopped: "
                                    << summary.stop_reason;
}

TEST_P(ShiftedAnswer, NoRowTakesAnotherRegistersValue)
{
    const ShiftCase& c = GetParam();
    // On a timed line a quantity-1 DownLoad of 200 rows takes seconds; fewer rows keep the
    // duplicate inside the transfer all the same.
    std::vector<ZOLT_code> rows = c.line_baud && c.block == 1 ? consecutive_rows(90, 40) : consecutive_rows(130, 70);
    const std::vector<ReadBlock> plan = plan_reads(rows, c.block);
    ASSERT_GT(plan.size(), 2u);
    const uint16_t hit = plan[1].address;  // the fault hits the second read

    FaultSlave::Faults faults;
    faults.line_baud = c.line_baud;
    if (c.fault == Fault::Duplicate) {
        faults.duplicate_at = hit;
        faults.duplicate_gap = c.delay;
    } else {
        faults.late[hit] = c.delay;
    }
    FaultSlave slave(faults);
    ASSERT_TRUE(slave.ok());
    slave.start();
    ModbusConnection link(Modbusinis {slave.path(), 9600, 8, "N", 1, 1});
    ASSERT_FALSE(link.open().has_value());

    const TransferSummary summary = download_parameters(rows, &link, 1, {}, c.block);
    expect_every_row_its_own(rows, summary, c.fault == Fault::Late && c.delay >= 2500ms);
}

std::vector<ShiftCase> shift_cases()
{
    std::vector<ShiftCase> cases;
    for (int baud : {0, 9600})
        for (int block : {1, 12, 125}) {
            for (auto gap : {0ms, 20ms, 40ms, 60ms, 200ms, 1000ms})
                cases.push_back({Fault::Duplicate, gap, block, baud});
            for (auto late : {700ms, 1200ms, 2500ms, 5000ms})
                cases.push_back({Fault::Late, late, block, baud});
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
    FaultSlave slave(faults);
    ASSERT_TRUE(slave.ok());
    slave.start();
    ModbusConnection link(Modbusinis {slave.path(), 9600, 8, "N", 1, 1});
    ASSERT_FALSE(link.open().has_value());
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
    FaultSlave slave(faults);
    ASSERT_TRUE(slave.ok());
    slave.start();
    ModbusConnection link(Modbusinis {slave.path(), 9600, 8, "N", 1, 1});
    ASSERT_FALSE(link.open().has_value());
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
