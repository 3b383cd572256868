// The control page's writes off the window thread: in the order given, one exchange at a time,
// each outcome reported, a silent drive reported as not confirmed.
#include "link/command_sender.h"
#include "catalog/register_map.h"
#include "simulated_drive.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

struct Outcomes {
    std::mutex mutex;
    std::vector<DriveWriteOutcome> seen;
    void add(const DriveWriteOutcome& outcome)
    {
        std::lock_guard lock(mutex);
        seen.push_back(outcome);
    }
    std::vector<DriveWriteOutcome> all()
    {
        std::lock_guard lock(mutex);
        return seen;
    }
};

bool wait_idle(const CommandSender& sender)
{
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!sender.idle()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

DriveWrite write_of(const SimulatedDrive& drive, uint16_t address, uint16_t value, const char* what)
{
    return DriveWrite {drive.connection, drive.settings.InverterAddress, address, value, what};
}

TEST(CommandSender, SendsInOrderAndReportsEachOutcome)
{
    SimulatedDrive drive;
    ASSERT_FALSE(drive.start().has_value());
    Outcomes outcomes;
    CommandSender sender([&](const DriveWriteOutcome& outcome) { outcomes.add(outcome); });
    drive.sim->clear_request_log();
    sender.send(write_of(drive, reg::SpeedSetpoint, 200, "Speed set-point"));
    sender.send(write_of(drive, reg::Command, cmd::RunForward, "RUN FWD"));
    sender.send(write_of(drive, reg::Command, cmd::Stop, "STOP"));
    ASSERT_TRUE(wait_idle(sender));
    EXPECT_EQ(drive.writes(), (std::vector<std::pair<uint16_t, uint16_t>> {
                                  {reg::SpeedSetpoint, 200}, {reg::Command, cmd::RunForward}, {reg::Command, cmd::Stop}}));
    const std::vector<DriveWriteOutcome> seen = outcomes.all();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].write.what, "Speed set-point");
    EXPECT_EQ(seen[2].write.what, "STOP");
    for (const DriveWriteOutcome& outcome : seen)
        EXPECT_TRUE(outcome.confirmed()) << outcome.write.what;
}

TEST(CommandSender, ASilentDriveOrNoConnectionIsNotConfirmed)
{
    SimulatedDrive drive;
    ASSERT_FALSE(drive.start().has_value());
    Outcomes outcomes;
    CommandSender sender([&](const DriveWriteOutcome& outcome) { outcomes.add(outcome); });
    drive.sim->set_silent(true);
    sender.send(write_of(drive, reg::Command, cmd::Stop, "STOP"));
    sender.send(DriveWrite {nullptr, 1, reg::Command, cmd::Stop, "STOP"});
    ASSERT_TRUE(wait_idle(sender));
    const std::vector<DriveWriteOutcome> seen = outcomes.all();
    ASSERT_EQ(seen.size(), 2u);
    ASSERT_FALSE(seen[0].confirmed());
    EXPECT_TRUE(seen[0].error->no_answer);
    ASSERT_FALSE(seen[1].confirmed());
    EXPECT_EQ(seen[1].error->message(), "No connection");
}

TEST(CommandSender, EndingSendsWhatIsQueuedFirst)
{
    SimulatedDrive drive;
    ASSERT_FALSE(drive.start().has_value());
    Outcomes outcomes;
    drive.sim->clear_request_log();
    {
        CommandSender sender([&](const DriveWriteOutcome& outcome) { outcomes.add(outcome); });
        for (uint16_t value = 1; value <= 4; ++value)
            sender.send(write_of(drive, reg::SpeedSetpoint, value, "Speed set-point"));
    }
    EXPECT_EQ(outcomes.all().size(), 4u);
    EXPECT_EQ(drive.writes().back(), (std::pair<uint16_t, uint16_t> {reg::SpeedSetpoint, 4}));
}

} // namespace
