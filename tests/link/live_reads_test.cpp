// Live values read once a cycle: the requests a cycle makes, and that no value shown is another
// register's when answers come late, twice, or in place of a request that was lost.
#include "link/live_reads.h"

#include "fault_line.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace std::chrono_literals;

struct PlanCase {
    const char* name;
    std::vector<uint16_t> wanted, readable;
    std::vector<std::pair<uint16_t, uint16_t>> requests;  // start, quantity
};

void PrintTo(const PlanCase& c, std::ostream* os) { *os << c.name; }

class LivePlan : public ::testing::TestWithParam<PlanCase> {};

TEST_P(LivePlan, FewestRequestsEachOfALengthOfItsOwnWherePossible)
{
    const PlanCase& c = GetParam();
    const LiveReads reads(c.wanted, c.readable);
    std::vector<std::pair<uint16_t, uint16_t>> got;
    std::map<uint16_t, int> lengths;
    for (const LiveReads::Request& r : reads.requests()) {
        got.emplace_back(r.address, r.quantity);
        ++lengths[r.quantity];
    }
    EXPECT_EQ(got, c.requests);
    for (const LiveReads::Request& r : reads.requests())
        EXPECT_EQ(r.alike, lengths[r.quantity] > 1) << r.address;
}

INSTANTIATE_TEST_SUITE_P(Shapes, LivePlan, ::testing::Values(
    // Six monitor registers in a row: one request.
    PlanCase {"one_run", {0x1001, 0x1002, 0x1003, 0x1004, 0x1005, 0x1006}, {}, {{0x1001, 6}}},
    // A gap of registers the drive holds is spanned; one it does not hold splits.
    PlanCase {"gap_spanned", {0x1001, 0x1004}, {0x1002, 0x1003}, {{0x1001, 4}}},
    PlanCase {"gap_splits", {0x1001, 0x1004}, {0x1002}, {{0x1001, 2}, {0x1004, 1}}},
    // Status, fault code and a monitor: the monitor grows over a listed neighbour; status and
    // fault code cannot, and share a length.
    PlanCase {"lone_registers", {0x3000, 0x8000, 0x1002}, {0x1003}, {{0x1002, 2}, {0x3000, 1}, {0x8000, 1}}},
    // The request with the least room chooses first.
    PlanCase {"least_room_first", {0x1002, 0x2000, 0x3000}, {0x1003, 0x1004, 0x2001},
              {{0x1002, 3}, {0x2000, 2}, {0x3000, 1}}},
    // Repeats are asked once; no request is longer than a read may be.
    PlanCase {"repeats", {0x1002, 0x1002}, {}, {{0x1002, 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Short waits, so that the many failed exchanges of a faulty line pass quickly.
LinkTimeouts live_fault_waits()
{
    LinkTimeouts timeouts;
    timeouts.answer = 150ms;
    timeouts.late_answer_quiet = 100ms;
    return timeouts;
}

// Every value that came is its own register's (each register of the fault slave holds a value
// of its own); returns how many came.
size_t expect_own_values(const std::vector<uint16_t>& wanted, const LiveReads::Cycle& got, int cycle)
{
    size_t came = 0;
    for (size_t i = 0; i < wanted.size(); ++i) {
        if (!got.values[i])
            continue;
        ++came;
        EXPECT_EQ(*got.values[i], FaultSlave::register_value(wanted[i]))
            << std::hex << "register 0x" << wanted[i] << " in cycle " << std::dec << cycle;
    }
    return came;
}

// Six registers in a row and two lone ones (which share a length); the fault slave gives each a
// value of its own.
const std::vector<uint16_t> kRunAndTwoLoneRegisters {0xF010, 0xF000, 0xF001, 0xF002, 0xF003, 0xF004, 0xF005, 0xF020};

enum class Fault { Duplicate, DuplicateNextLost, LateEvery, EveryAnswerTwice };

struct LiveCase {
    const char* name;
    Fault fault;
    uint16_t at;  // the duplicated request's start
    std::chrono::milliseconds delay;
    size_t period = 0;
};

void PrintTo(const LiveCase& c, std::ostream* os) { *os << c.name; }

class LiveFaults : public ::testing::TestWithParam<LiveCase> {};

// Six registers in a row and two lone ones (which share a length): over many cycles every value
// shown is its own register's (each register of the fault slave holds a value of its own), and
// once the faults are over every value shows again.
TEST_P(LiveFaults, NoValueIsAnotherRegisters)
{
    const LiveCase& c = GetParam();
    FaultSlave::Faults faults;
    switch (c.fault) {
    case Fault::Duplicate:
    case Fault::DuplicateNextLost:
        faults.duplicate_at = c.at;
        faults.duplicate_gap = c.delay;
        faults.lose_requests_while_pending = c.fault == Fault::DuplicateNextLost;
        break;
    case Fault::LateEvery:
        faults.late_every = c.period;
        faults.late_every_delay = c.delay;
        break;
    case Fault::EveryAnswerTwice:
        faults.duplicate_every_read = true;
        faults.duplicate_gap = c.delay;
        break;
    }
    FaultLine line(faults, live_fault_waits());
    ASSERT_TRUE(line.ok());

    const std::vector<uint16_t>& wanted = kRunAndTwoLoneRegisters;
    LiveReads reads(wanted, {});
    for (int cycle = 0; cycle < 12; ++cycle)
        expect_own_values(wanted, reads.read(line.connection, 1), cycle);
    if (c.fault != Fault::EveryAnswerTwice && c.fault != Fault::LateEvery) {
        // Once the faults are over a whole cycle shows every value again. A few cycles are
        // allowed for it: on a busy machine, or under a sanitizer, one answer may still come
        // after its time-out; a register held back for good never shows.
        bool every_value_came = false;
        for (int cycle = 12; cycle < 17 && !every_value_came; ++cycle)
            every_value_came = expect_own_values(wanted, reads.read(line.connection, 1), cycle) == wanted.size();
        EXPECT_TRUE(every_value_came) << "no cycle after the faults showed every value";
    }
    if (c.fault == Fault::DuplicateNextLost) {
        EXPECT_GT(line.slave.lost_requests(), 0u) << "no request was lost: the case shows nothing";
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, LiveFaults, ::testing::Values(
    LiveCase {"duplicate_lone_20ms", Fault::Duplicate, 0xF010, 20ms},
    LiveCase {"duplicate_lone_next_lost_20ms", Fault::DuplicateNextLost, 0xF010, 20ms},
    LiveCase {"duplicate_lone_next_lost_100ms", Fault::DuplicateNextLost, 0xF010, 100ms},
    LiveCase {"duplicate_block_next_lost_20ms", Fault::DuplicateNextLost, 0xF000, 20ms},
    LiveCase {"late_every_13th_300ms", Fault::LateEvery, 0, 300ms, 13},
    LiveCase {"late_every_17th_700ms", Fault::LateEvery, 0, 700ms, 17},
    LiveCase {"every_answer_twice_20ms", Fault::EveryAnswerTwice, 0, 20ms}),
    [](const auto& info) { return std::string(info.param.name); });


struct RefusalCase {
    const char* name;
    FaultSlave::Faults faults;
    bool values_come;    // the drive answers single reads
    bool single_after;   // the connection reads one register a request afterwards
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

FaultSlave::Faults block_reads_refused(uint8_t refusal)
{
    FaultSlave::Faults faults;
    faults.block_read_refusal = refusal;
    return faults;
}

FaultSlave::Faults answers_nothing()
{
    FaultSlave::Faults faults;
    faults.silent_after = 0;
    return faults;
}

class BlockRefusal : public ::testing::TestWithParam<RefusalCase> {};

// A drive that refuses block reads still gives every value in every cycle, its own register's,
// and from then on neither this plan nor a new one over the same connection asks it for a block.
// A drive that answers nothing refuses nothing: the blocks stay.
TEST_P(BlockRefusal, EveryValueStillComesOneRegisterARequest)
{
    const RefusalCase& c = GetParam();
    FaultLine line(c.faults, live_fault_waits());
    ASSERT_TRUE(line.ok());
    FaultSlave& slave = line.slave;
    ModbusConnection& link = line.connection;

    const std::vector<uint16_t>& wanted = kRunAndTwoLoneRegisters;
    LiveReads reads(wanted, {});
    ASSERT_FALSE(reads.single());
    auto check_cycle = [&](LiveReads& plan, int cycle) {
        const size_t came = expect_own_values(wanted, plan.read(link, 1), cycle);
        EXPECT_EQ(came, c.values_come ? wanted.size() : 0u) << "values that came in cycle " << cycle;
    };
    for (int cycle = 0; cycle < 3; ++cycle)
        check_cycle(reads, cycle);
    EXPECT_EQ(reads.single(), c.single_after);
    EXPECT_EQ(link.counters().single_reads(), c.single_after);
    EXPECT_EQ(link.counters().counts().blocks_refused > 0, c.single_after);
    if (!c.single_after)
        return;
    const size_t wide = slave.reads_of_more_than_one();
    check_cycle(reads, 3);
    LiveReads again(wanted, {});  // another plan over the same connection (the choice changed)
    check_cycle(again, 4);
    check_cycle(again, 5);
    EXPECT_EQ(slave.reads_of_more_than_one(), wide) << "a block was asked for again";
}

INSTANTIATE_TEST_SUITE_P(Drives, BlockRefusal, ::testing::Values(
    RefusalCase {"exception_3", block_reads_refused(3), true, true},
    RefusalCase {"exception_1", block_reads_refused(1), true, true},
    RefusalCase {"no_answer", block_reads_refused(0), true, true},
    RefusalCase {"dead_drive", answers_nothing(), false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The plain cycle, chosen: one register a request from the first cycle on, every value proven.
TEST(LiveReadsSingle, ChosenPlainCycleAsksNoBlock)
{
    FaultLine line;
    ASSERT_TRUE(line.ok());
    const std::vector<uint16_t> wanted {0xF000, 0xF001, 0xF002};
    LiveReads reads(wanted, {}, 125, true);
    EXPECT_EQ(reads.requests().size(), wanted.size());
    for (int cycle = 0; cycle < 2; ++cycle)
        EXPECT_EQ(expect_own_values(wanted, reads.read(line.connection, 1), cycle), wanted.size()) << cycle;
    EXPECT_EQ(line.slave.reads_of_more_than_one(), 0u);
    EXPECT_FALSE(line.connection.counters().single_reads());
}

} // namespace
