// The poller's sample sink: one sample per full cycle, from the values the cycle read.
#include "poller_fixture.h"

#include <cmath>

using namespace std::chrono_literals;

TEST_F(PollerTest, EverySampleHoldsTheFrequencyAndTheMonitorsAsTheirBoxesShowThem)
{
    drive.sim().set_reg(0x1002, 1234);  // running frequency, 12.34 Hz
    drive.sim().set_reg(0x1003, 2345);  // bus voltage, style "0.1"
    drive.sim().set_reg(0x7128, 4321);  // fault count, no style
    drive.sim().set_reg(0x711E, 0xFE70);  // output torque, signed, style "0.1": -40.0
    display.choose(0, monitor::BusVoltage);
    display.choose(1, monitor::Null);
    display.choose(2, monitor::OutputTorque);
    display.choose(5, monitor::FaultCount);
    ASSERT_TRUE(wait_cycles(2));
    display.clear_samples();
    ASSERT_TRUE(eventually([&] { return display.samples().size() >= 3; }));

    // The box is written once, but every cycle's sample carries the value: a flat line is data too.
    for (const PollSample& s : display.samples()) {
        EXPECT_DOUBLE_EQ(s.frequency_hz, 12.34);
        ASSERT_TRUE(s.monitors[0].has_value());
        EXPECT_DOUBLE_EQ(*s.monitors[0], 234.5);
        EXPECT_EQ(s.items[0], monitor::BusVoltage);
        EXPECT_FALSE(s.monitors[1].has_value()) << "the Null item reads nothing";
        ASSERT_TRUE(s.monitors[2].has_value());
        EXPECT_DOUBLE_EQ(*s.monitors[2], -40.0);
        ASSERT_TRUE(s.monitors[5].has_value());
        EXPECT_DOUBLE_EQ(*s.monitors[5], 4321);
        EXPECT_EQ(s.items[5], monitor::FaultCount);
    }
    const auto samples = display.samples();
    for (size_t i = 1; i < samples.size(); ++i)
        EXPECT_LT(samples[i - 1].time, samples[i].time);

    drive.sim().set_reg(0x1003, 2346);
    EXPECT_TRUE(eventually([&] {
        const auto now = display.samples();
        return now.back().monitors[0] && std::abs(*now.back().monitors[0] - 234.6) < 1e-9;
    }));
}

TEST_F(PollerTest, ASinkThatWantsSamplesKeepsTheFullCycleWithTheControlPageHidden)
{
    display.choose(0, monitor::BusVoltage);
    display.show_control_page(false);
    display.want_samples(true);
    ASSERT_TRUE(wait_cycles(1));
    display.clear_samples();
    const auto cycle = one_cycle_of_reads();
    // Exactly the control page's cycle: sampling adds no request of its own.
    using Reads = std::vector<std::pair<uint16_t, uint16_t>>;
    EXPECT_EQ(cycle, (Reads {{0x3000, 1}, {0x1002, 2}, {0x8000, 1}}));
    EXPECT_TRUE(eventually([&] { return !display.samples().empty(); }));

    display.want_samples(false);
    ASSERT_TRUE(wait_cycles(2));
    display.clear_samples();
    ASSERT_TRUE(wait_cycles(2));
    EXPECT_TRUE(display.samples().empty());
}
