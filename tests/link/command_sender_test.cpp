// The control page's writes off the window thread: in the order given, one exchange at a time,
// each outcome reported, a silent drive reported as not confirmed.
#include "link/command_sender.h"
#include "catalog/register_map.h"
#include "test_catalogue.h"
#include "simulated_drive.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Queues writes on a CommandSender against a simulated drive and compares two records: the
// register writes the drive received and the outcomes handed to the callback. The callback runs
// beside the test thread, so both reach the outcome list through its mutex. The tests wait until
// the sender is idle, or destroy it, before they compare. Each Outcomes is declared before the
// sender that fills it and so outlives it.
struct Outcomes {
    std::mutex mutex;
    std::vector<DriveWriteOutcome> seen;
    void add(const DriveWriteOutcome& outcome)
    {
        std::lock_guard lock(mutex);
        seen.push_back(outcome);
    }
    // Returns a copy, so the caller can walk the list without the lock while further outcomes
    // arrive.
    std::vector<DriveWriteOutcome> all()
    {
        std::lock_guard lock(mutex);
        return seen;
    }
};

DriveWrite write_of(const SimulatedDrive& drive, uint16_t address, uint16_t value, const char* what)
{
    // The connection and slave address travel with each write; the sender itself is built from the
    // callback alone.
    return DriveWrite {drive.connection(), drive.settings().InverterAddress, address, value, what};
}

TEST(CommandSender, SendsInOrderAndReportsEachOutcome)
{
    SimulatedDrive drive(serving(test_catalogue()));
    ASSERT_TRUE(drive.ok());
    Outcomes outcomes;
    CommandSender sender([&](const DriveWriteOutcome& outcome) { outcomes.add(outcome); });
    // Starts the drive's log afresh, so the exact comparison below holds just the writes sent
    // here.
    drive.sim().clear_request_log();
    // (A STOP is the one write that does not wait its turn: see below.)
    sender.send(write_of(drive, reg::SpeedSetpoint, 200, "Speed set-point"));
    sender.send(write_of(drive, reg::Command, cmd::RunForward, "RUN FWD"));
    sender.send(write_of(drive, reg::Command, cmd::FaultReset, "RESET"));
    // The outcomes are read straight after this, so idle() may turn true only when the last
    // callback has done its work.
    ASSERT_TRUE(eventually([&] { return sender.idle(); }, 20s));
    EXPECT_EQ(drive.writes(), (std::vector<std::pair<uint16_t, uint16_t>> {
                                  {reg::SpeedSetpoint, 200}, {reg::Command, cmd::RunForward}, {reg::Command, cmd::FaultReset}}));
    const std::vector<DriveWriteOutcome> seen = outcomes.all();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].write.what, "Speed set-point");
    EXPECT_EQ(seen[2].write.what, "RESET");
    for (const DriveWriteOutcome& outcome : seen)
        EXPECT_TRUE(outcome.confirmed()) << outcome.write.what;
}

TEST(CommandSender, ASilentDriveOrNoConnectionIsNotConfirmed)
{
    SimulatedDrive drive(serving(test_catalogue()));
    ASSERT_TRUE(drive.ok());
    Outcomes outcomes;
    CommandSender sender([&](const DriveWriteOutcome& outcome) { outcomes.add(outcome); });
    drive.sim().set_silent(true);
    sender.send(write_of(drive, reg::Command, cmd::Stop, "STOP"));
    // A write without a connection still takes its place in the queue and comes back as an outcome
    // with its own message.
    sender.send(DriveWrite {nullptr, 1, reg::Command, cmd::Stop, "STOP"});
    ASSERT_TRUE(eventually([&] { return sender.idle(); }, 20s));
    const std::vector<DriveWriteOutcome> seen = outcomes.all();
    ASSERT_EQ(seen.size(), 2u);
    // An ASSERT, because the next line dereferences the error, which a confirmed write does not
    // have.
    ASSERT_FALSE(seen[0].confirmed());
    EXPECT_TRUE(seen[0].error->no_answer);
    ASSERT_FALSE(seen[1].confirmed());
    EXPECT_EQ(seen[1].error->message(), "No connection");
}

// STOP waits only for the write on the line; run and jog words queued before it would start
// the drive again after it and are dropped; what comes after the STOP is sent after it.
TEST(CommandSender, AStopGoesFirstAndDropsTheRunAndJogWordsStillWaiting)
{
    SimulatedDrive drive(serving(test_catalogue()));
    ASSERT_TRUE(drive.ok());
    Outcomes outcomes;
    std::promise<void> all_queued;
    std::shared_future<void> queued = all_queued.get_future().share();
    CommandSender sender([&](const DriveWriteOutcome& outcome) {
        outcomes.add(outcome);
        // The value 100 picks out the first write alone; the set-point of 200 passes through
        // without waiting.
        if (outcome.write.value == 100)
            queued.wait();  // holds the sender while the test queues the rest
    });
    drive.sim().clear_request_log();
    sender.send(write_of(drive, reg::SpeedSetpoint, 100, "Speed set-point"));
    // The first outcome shows that the sender has finished this write and is now held in the
    // callback. Everything sent from here on is therefore still waiting when the STOP arrives.
    ASSERT_TRUE(eventually([&] { return !outcomes.all().empty(); }));
    ASSERT_EQ(outcomes.all().size(), 1u);
    sender.send(write_of(drive, reg::Command, cmd::RunForward, "RUN FWD"));
    sender.send(write_of(drive, reg::SpeedSetpoint, 200, "Speed set-point"));
    sender.send(write_of(drive, reg::Command, cmd::JogForward, "JOG FWD"));
    sender.send(write_of(drive, reg::Command, cmd::FaultReset, "RESET"));
    // RUN FWD, 200, JOG FWD and RESET are waiting now. The STOP overtakes all four and takes out
    // the run and jog words; 200 and RESET follow it in their old order.
    sender.send(write_of(drive, reg::Command, cmd::Stop, "STOP"));
    // Queued after the STOP, so it is a new command and is kept, though it is a jog word too.
    sender.send(write_of(drive, reg::Command, cmd::JogReverse, "JOG REV"));
    all_queued.set_value();
    ASSERT_TRUE(eventually([&] { return sender.idle(); }, 20s));
    EXPECT_EQ(drive.writes(), (std::vector<std::pair<uint16_t, uint16_t>> {
                                  {reg::SpeedSetpoint, 100}, {reg::Command, cmd::Stop}, {reg::SpeedSetpoint, 200},
                                  {reg::Command, cmd::FaultReset}, {reg::Command, cmd::JogReverse}}));
    EXPECT_EQ(outcomes.all().size(), 5u) << "dropped words are not reported";
}

TEST(CommandSender, EndingSendsWhatIsQueuedFirst)
{
    SimulatedDrive drive(serving(test_catalogue()));
    ASSERT_TRUE(drive.ok());
    Outcomes outcomes;
    drive.sim().clear_request_log();
    {
        // Leaving the block destroys the sender while writes may still be queued. The destructor
        // must send and report them before it returns, since the checks follow at once.
        CommandSender sender([&](const DriveWriteOutcome& outcome) { outcomes.add(outcome); });
        for (uint16_t value = 1; value <= 4; ++value)
            sender.send(write_of(drive, reg::SpeedSetpoint, value, "Speed set-point"));
    }
    EXPECT_EQ(outcomes.all().size(), 4u);
    EXPECT_EQ(drive.writes().back(), (std::pair<uint16_t, uint16_t> {reg::SpeedSetpoint, 4}));
}

} // namespace
