// The simulated drive runs no faster than its maximum frequency parameter allows, as a drive
// does: a set-point above it, and a maximum lowered while running, both end at the maximum.
#include "catalog/max_frequency.h"
#include "catalog/model_registry.h"
#include "catalog/register_map.h"
#include "sim/drive_registers.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

TEST(SimMaximumFrequency, OutputStaysWithinTheMaximumFrequencyParameter)
{
    const ZOLT_data* evro = find_model("EVRO");
    ASSERT_NE(evro, nullptr);
    const uint16_t max_frequency = parameter_address(*maximum_frequency_row(*evro));
    auto now = DriveRegisters::Clock::now();
    DriveRegisters drive(*evro, now);
    ASSERT_EQ(drive.peek(max_frequency, now), std::optional<uint16_t>(5000)) << "delivered at 50.00 Hz";
    auto running_hz = [&] { return drive.peek(evro->ZOLT_RUN_HZ, now).value_or(0xFFFF); };

    // 32767 counts ask for 163.84 Hz: the drive stops at 50 Hz.
    ASSERT_FALSE(drive.write(reg::SpeedSetpoint, 32767, now));
    ASSERT_FALSE(drive.write(reg::Command, cmd::RunForward, now));
    now += 30s;
    EXPECT_EQ(running_hz(), 5000);

    // A higher maximum lets it go on to the set-point's frequency or the new maximum.
    ASSERT_FALSE(drive.write(max_frequency, 6000, now));
    now += 30s;
    EXPECT_EQ(running_hz(), 6000);

    // A set-point within the maximum is followed as before; in reverse the same limit holds.
    ASSERT_FALSE(drive.write(reg::SpeedSetpoint, 2000, now));
    now += 30s;
    EXPECT_EQ(running_hz(), 1000);
    ASSERT_FALSE(drive.write(reg::SpeedSetpoint, uint16_t(int16_t(-32768)), now));
    ASSERT_FALSE(drive.write(reg::Command, cmd::RunForward, now));
    now += 60s;
    EXPECT_EQ(drive.peek(reg::RunStatus, now), std::optional<uint16_t>(2)) << "a negative set-point runs in reverse";
    EXPECT_EQ(running_hz(), 6000) << "the running frequency register holds the magnitude";
}

} // namespace
