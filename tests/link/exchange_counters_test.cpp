// The connection's exchange counters and its traffic record, against a simulated drive
// that injects faults on the line.
#include "diagnostics/traffic_decoder.h"
#include "diagnostics/traffic_log.h"
#include "link/exchange_monitor.h"
#include "test_catalogue.h"
#include "simulated_drive.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Every test gets a fixture of its own with a newly started drive, so the exact counts expected
// below come from that test's exchanges alone.
class ExchangeCountersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, so no test reaches
        // drive.connection() after a failed start.
        ASSERT_TRUE(drive.start(serving(test_catalogue())));
    }
    // The listener outlives a single test, while the log it points to is local to the test body.
    // An ASSERT that fails returns before the body's own detach, so detaching here keeps a dead
    // log from getting the next test's exchanges.
    void TearDown() override { set_exchange_listener(nullptr); }

    ExchangeCounts counts() const { return drive.connection()->counters().counts(); }
    ReadResult read_status() { return drive.connection()->read_registers(1, 0x3000, 1); }

    SimulatedDrive drive;
};

TEST_F(ExchangeCountersTest, EachFaultOnTheLineLandsInItsOwnCounter)
{
    ASSERT_TRUE(read_status().ok());
    ASSERT_FALSE(drive.connection()->write_register(1, 0x2000, 5).has_value());

    drive.sim().set_exception(2);
    EXPECT_FALSE(read_status().ok());
    // A fault stays set until it is replaced or cleared, so this one answers both reads below:
    // exceptions[3] ends at 2, exceptions[2] at 1.
    drive.sim().set_exception(3);
    EXPECT_FALSE(read_status().ok());
    EXPECT_FALSE(read_status().ok());
    drive.sim().clear_faults();

    drive.sim().set_silent(true);
    EXPECT_FALSE(read_status().ok());
    drive.sim().clear_faults();

    drive.sim().set_corrupt_crc(true);
    EXPECT_FALSE(read_status().ok());
    drive.sim().clear_faults();

    const ExchangeCounts c = counts();
    // Each request ends in exactly one way here: 2 plain answers + 3 exceptions + 1 time-out + 1
    // bad frame = 7. A hidden retry would raise this count.
    EXPECT_EQ(c.requests, 7u);
    EXPECT_EQ(c.answers, 5u) << "two plain answers and three exception answers";
    EXPECT_EQ(c.exceptions[2], 1u);
    EXPECT_EQ(c.exceptions[3], 2u);
    EXPECT_EQ(c.exception_total(), 3u);
    EXPECT_EQ(c.timeouts, 1u);
    EXPECT_EQ(c.bad_frames, 1u);
    EXPECT_EQ(c.line_errors, 0u);
    EXPECT_GT(c.mean_answer_time.count(), 0);
    EXPECT_GE(c.max_answer_time, c.mean_answer_time);
    // A time-out is not an answer: 500 ms of waiting must not enter the answer times.
    EXPECT_LT(c.max_answer_time, 450ms);

    drive.connection()->counters().reset();
    // The earlier snapshot keeps its old values, so the counts are fetched again to see the reset.
    const ExchangeCounts zero = counts();
    EXPECT_EQ(zero.requests, 0u);
    EXPECT_EQ(zero.exception_total(), 0u);
    EXPECT_EQ(zero.max_answer_time.count(), 0);
}

TEST_F(ExchangeCountersTest, ALateAnswerIsCountedAsATimeOutAndThenAsDiscarded)
{
    drive.sim().delay_next_reply(800ms);  // beyond the 500 ms time-out
    EXPECT_FALSE(read_status().ok());
    // The first read gives up at 500 ms, with its answer still about 300 ms away. That answer must
    // end up in the discarded count, not as this read's result.
    const ReadResult next = read_status();
    ASSERT_TRUE(next.ok()) << next.error->message();
    const ExchangeCounts c = counts();
    EXPECT_EQ(c.timeouts, 1u);
    EXPECT_EQ(c.discarded, 1u);
    // After a late answer, a read counts only once a second answer agrees: two exchanges.
    EXPECT_EQ(c.answers, 2u);
    // One exchange timed out, and the second read took two.
    EXPECT_EQ(c.requests, 3u);
}

TEST_F(ExchangeCountersTest, TheMaximumAnswerTimeSeesADelayedAnswer)
{
    drive.sim().set_reply_delay(150ms);
    ASSERT_TRUE(read_status().ok());
    drive.sim().clear_faults();
    ASSERT_TRUE(read_status().ok());
    // One delayed and one prompt answer pull the two figures apart: with 150 ms and 10 ms, say,
    // the mean is 80 ms while the maximum stays 150 ms.
    const ExchangeCounts c = counts();
    EXPECT_GE(c.max_answer_time, 150ms);
    EXPECT_LT(c.mean_answer_time, c.max_answer_time);
}

TEST_F(ExchangeCountersTest, AnAttachedListenerGetsEveryExchangeWithItsFramesAndNothingAfterDetaching)
{
    // The value 3 reappears below as the data bytes 00 03 of the answer frame and as the decoded
    // result.
    drive.sim().set_reg(0x3000, 3);
    TrafficLog log;
    set_exchange_listener(&log);
    ASSERT_TRUE(read_status().ok());
    ASSERT_FALSE(drive.connection()->write_register(1, 0x2000, 1).has_value());
    drive.sim().set_exception(2);
    EXPECT_FALSE(drive.connection()->read_registers(1, 0xF00C, 1).ok());
    drive.sim().clear_faults();
    drive.sim().set_silent(true);
    EXPECT_FALSE(read_status().ok());
    drive.sim().clear_faults();
    set_exchange_listener(nullptr);
    // This fifth call succeeds but comes after detaching, so the log must still hold four records.
    ASSERT_TRUE(read_status().ok());

    const std::vector<ExchangeRecord> records = log.all();
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(hex_bytes(records[0].request_frame), "01 03 30 00 00 01 8B 0A");
    EXPECT_EQ(hex_bytes(records[0].answer_frame), "01 03 02 00 03 F8 45");
    EXPECT_EQ(decode_exchange(records[0].request_frame, records[0].answer_frame), "read 0x3000 \u00D71 \u2192 3");
    EXPECT_EQ(decode_exchange(records[1].request_frame, records[1].answer_frame), "write 0x2000 = 1");
    EXPECT_EQ(decode_exchange(records[2].request_frame, records[2].answer_frame), "exception 2 at 0xF00C");
    EXPECT_EQ(records[3].outcome, ExchangeOutcome::Timeout);
    EXPECT_TRUE(records[3].answer_frame.empty());
    EXPECT_FALSE(records[3].error.empty());
    EXPECT_GE(records[3].duration, 450ms);
    // The request frames are the ones the drive received: it decoded the same registers.
    const auto seen = drive.sim().request_log();
    ASSERT_GE(seen.size(), 4u);
    // Index 2 is the third request sent, the read that got exception 2.
    EXPECT_EQ(seen[2].address, 0xF00C);
}

} // namespace
