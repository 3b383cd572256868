// The second read that proves a register value: its shape, and what it finds against a real
// slave on a pseudo-terminal whose every register holds a value of its own.
#include "link/value_proof.h"

#include "fault_slave.h"
#include "link/modbus_connection.h"
#include "test_catalogue.h"
#include "pty_pair.h"
#include "simulated_drive.h"

#include <gtest/gtest.h>

namespace {

using value_proof::CheckRead;
using value_proof::Taken;
using value_proof::Verdict;

// Taken values at the given addresses, each its register's own.
std::vector<Taken> taken_at(std::initializer_list<uint16_t> addresses)
{
    std::vector<Taken> taken;
    for (uint16_t address : addresses)
        taken.push_back({address, FaultSlave::register_value(address)});
    return taken;
}

struct PlanCase {
    const char* name;
    std::vector<Taken> taken;
    int max_quantity;
    std::vector<std::pair<uint16_t, uint16_t>> expected;  // address, quantity of each check read
};

void PrintTo(const PlanCase& c, std::ostream* os) { *os << c.name; }

class CheckPlan : public ::testing::TestWithParam<PlanCase> {};

// Every register is checked exactly once, neighbours in the list in one request.
TEST_P(CheckPlan, ReadsEveryRegisterOnce)
{
    const PlanCase& c = GetParam();
    const std::vector<CheckRead> reads = value_proof::plan_checks(c.taken, c.max_quantity);
    std::vector<std::pair<uint16_t, uint16_t>> shapes;
    size_t next = 0;
    for (const CheckRead& read : reads) {
        shapes.emplace_back(read.address, read.quantity);
        EXPECT_EQ(read.first, next);
        for (size_t k = read.first; k < read.first + read.quantity; ++k)
            EXPECT_EQ(c.taken[k].address, uint16_t(read.address + (k - read.first)));
        next = read.first + read.quantity;
    }
    EXPECT_EQ(next, c.taken.size());
    EXPECT_EQ(shapes, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Shapes, CheckPlan, ::testing::Values(
    PlanCase {"singles_in_one_run", taken_at({0x100, 0x101, 0x102}), 125, {{0x100, 3}}},
    PlanCase {"a_gap_splits", taken_at({0x100, 0x101, 0x105, 0x106}), 125, {{0x100, 2}, {0x105, 2}}},
    PlanCase {"isolated_register", taken_at({0x100, 0x102}), 125, {{0x100, 1}, {0x102, 1}}},
    PlanCase {"longest_request", taken_at({0x100, 0x101, 0x102, 0x103, 0x104}), 2,
              {{0x100, 2}, {0x102, 2}, {0x104, 1}}},
    // Listed out of address order (rows read again at the end): only neighbours in the list join.
    PlanCase {"list_order_counts", taken_at({0x105, 0x100, 0x101}), 125, {{0x105, 1}, {0x100, 2}}},
    PlanCase {"top_of_the_address_space", taken_at({0xFFFE, 0xFFFF}), 125, {{0xFFFE, 2}}}),
    [](const auto& info) { return std::string(info.param.name); });

Modbusinis line_for(const FaultSlave& slave) { return Modbusinis {slave.path(), 9600, 8, "N", 1, 1}; }

// A word taken from another register's answer is found: the check reads the register itself.
TEST(ValueCheck, AWordFromAnotherRegisterDiffersAndTheRestAgree)
{
    FaultSlave slave;
    ASSERT_TRUE(slave.ok());
    slave.start();
    ModbusConnection link(line_for(slave));
    ASSERT_FALSE(link.open().has_value());

    std::vector<Taken> taken = taken_at({0xF000, 0xF001, 0xF002, 0xF003, 0xF010});
    taken[2].value = FaultSlave::register_value(0xF001);  // what a duplicated answer would leave
    const auto reads = value_proof::plan_checks(taken, 125);
    const value_proof::CheckOutcome outcome = value_proof::check(link, 1, taken, reads);
    EXPECT_EQ(outcome.verdicts,
              (std::vector<Verdict> {Verdict::Agreed, Verdict::Agreed, Verdict::Differed, Verdict::Agreed, Verdict::Agreed}));
    EXPECT_EQ(outcome.checked[2], FaultSlave::register_value(0xF002));
    // One block for the run, one read for the register apart: the last first.
    using Requests = std::vector<std::pair<uint8_t, uint16_t>>;
    EXPECT_EQ(slave.requests(), (Requests {{3, 0xF010}, {3, 0xF000}}));
}

// A drive that refuses every read of more than one register: the first refusal halves the
// length down to one, and from then on every register is checked alone.
TEST(ValueCheck, RefusedReadsAreCheckedOneRegisterAtATime)
{
    FaultSlave::Faults faults;
    faults.exception = 2;  // every request refused: nothing can be proven
    FaultSlave refusing(faults);
    ASSERT_TRUE(refusing.ok());
    refusing.start();
    ModbusConnection link(line_for(refusing));
    ASSERT_FALSE(link.open().has_value());
    const std::vector<Taken> taken = taken_at({0xF000, 0xF001, 0xF005, 0xF006, 0xF009, 0xF00A});
    const auto reads = value_proof::plan_checks(taken, 125);
    ASSERT_EQ(reads.size(), 3u);
    const value_proof::CheckOutcome outcome = value_proof::check(link, 1, taken, reads);
    for (Verdict verdict : outcome.verdicts)
        EXPECT_EQ(verdict, Verdict::NotChecked);
    EXPECT_EQ(outcome.blocks_refused, 1u);
    EXPECT_TRUE(outcome.went_single);
    EXPECT_EQ(outcome.length.trying, 1);
    EXPECT_EQ(outcome.requests, 1u + 6u);  // one refused read, then every register alone
}

// The caller can stop the check (a drive that stopped answering): nothing after it is asked.
TEST(ValueCheck, TheCallerStopsTheCheck)
{
    FaultSlave::Faults faults;
    faults.silent_after = 0;
    FaultSlave silent(faults);
    ASSERT_TRUE(silent.ok());
    silent.start();
    ModbusConnection link(line_for(silent), LinkTimeouts {std::chrono::milliseconds(50)});
    ASSERT_FALSE(link.open().has_value());
    const std::vector<Taken> taken = taken_at({0xF000, 0xF002, 0xF004});
    const auto reads = value_proof::plan_checks(taken, 125);
    value_proof::CheckOptions options;
    int calls = 0;
    options.exchanged = [&](uint16_t, const ModbusError* error) {
        ++calls;
        return error == nullptr;
    };
    const value_proof::CheckOutcome outcome = value_proof::check(link, 1, taken, reads, options);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(outcome.requests, 1u);
    EXPECT_EQ(outcome.verdicts[2], Verdict::NotChecked);
}

} // namespace

namespace {

// A drive that takes at most two registers a read: the check finds that length by halves and
// checks every register all the same.
TEST(ValueCheck, ChecksSettleAtTheLongestReadTheDriveTakes)
{
    SimulatorOptions options = serving(test_catalogue());
    options.max_block = 2;
    SimulatedDrive drive(options);
    ASSERT_TRUE(drive.ok());
    ModbusConnection& link = *drive.connection();

    std::vector<Taken> taken;
    for (uint16_t address = 0x1000; address <= 0x1004; ++address) {
        const ReadResult first = link.read_registers(1, address, 1);
        ASSERT_TRUE(first.ok());
        taken.push_back({address, first.values.front()});
    }
    const auto reads = value_proof::plan_checks(taken, 125);
    ASSERT_EQ(reads.size(), 1u);
    const value_proof::CheckOutcome outcome = value_proof::check(link, 1, taken, reads);
    for (Verdict verdict : outcome.verdicts)
        EXPECT_EQ(verdict, Verdict::Agreed);
    EXPECT_EQ(outcome.length.known, 2);
    EXPECT_EQ(outcome.length.refused, 3);
    EXPECT_EQ(outcome.length.trying, 2);
    EXPECT_EQ(outcome.blocks_refused, 2u);  // five, then three registers
}

} // namespace
