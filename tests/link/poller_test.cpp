// The status poller against a simulated drive, observed through a recorder display.
#include "base/diag.h"
#include "catalog/monitor_format.h"
#include "catalog/register_map.h"
#include "poller_fixture.h"

#include <gtest/gtest.h>

#include <functional>

using namespace std::chrono_literals;

namespace {

bool contains_in_order(const std::vector<std::string>& events, const std::vector<std::string>& wanted)
{
    auto at = events.begin();
    for (const std::string& w : wanted) {
        at = std::find(at, events.end(), w);
        if (at == events.end())
            return false;
        ++at;
    }
    return true;
}

} // namespace

// The start writes come from the active catalogue's register fields.
struct StartCase {
    const char* model;
    std::vector<std::pair<uint16_t, uint16_t>> writes;
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.model; }

class PollerStart : public PollerTest, public ::testing::WithParamInterface<StartCase> {
protected:
    const ZOLT_data& catalogue() override { return *find_model(GetParam().model); }
};

TEST_P(PollerStart, PutsTheDriveUnderCommunicationControlThenPolls)
{
    const std::vector<std::pair<uint16_t, uint16_t>> written = drive.writes();
    ASSERT_GE(written.size(), 2u);
    EXPECT_EQ(std::vector(written.begin(), written.begin() + 2), GetParam().writes);
    // The writes come first, then the status reads.
    const std::vector<SimRequest> log = drive.sim().request_log();
    EXPECT_EQ(log.front().function, 6);
    ASSERT_TRUE(eventually([&] { return drive.status_reads() >= 1; }));
    // A new connection starts with every run lamp dark (unknown), then the status lights STOP
    // (once a second read has proven it: status and fault code share a request length).
    EXPECT_TRUE(eventually([&] {
        return contains_in_order(display.events(),
                                 {"lamp STOP off", "lamp RUN off", "lamp F_R off", "lamp ERR off", "lamp STOP on"});
    }));
}

INSTANTIATE_TEST_SUITE_P(Models, PollerStart, ::testing::Values(
    StartCase{"EVRO", {{0x0004, 2}, {0x0006, 7}}},
    StartCase{"ARVO", {{0x0002, 2}, {0x0003, 9}}}));

// The status goes first and alone; the rest go in as few requests as the listed registers allow,
// each of a length no other request of the cycle has (0x7100 grows over U1-01, the frequency's
// run over the output voltage). Status and fault code cannot grow: they share a length.
TEST_F(PollerTest, CycleWithControlPageVisibleReadsTheStatusThenEveryRegisterInRequestsOfTheirOwnLength)
{
    diag::Capture capture;
    display.show_control_page(true);
    display.choose(0, monitor::BusVoltage);
    display.choose(1, monitor::Null);                    // no request
    display.choose(2, std::nullopt, /*has_selector=*/false);
    display.choose(3, std::nullopt);                     // nothing chosen
    display.choose(4, 99);                               // beyond the monitor list
    display.choose(5, monitor::OperatingFrequency);

    const auto cycle = one_cycle_of_reads();
    using Reads = std::vector<std::pair<uint16_t, uint16_t>>;
    EXPECT_EQ(cycle, (Reads {{0x3000, 1}, {0x1002, 3}, {0x7100, 2}, {0x8000, 1}}));
    EXPECT_TRUE(capture.has_log("指针为空 2"));
    EXPECT_GE(capture.count_logs_containing("数据长度不匹配跳过"), 2u);
    // The frequency read is logged as its list of values.
    const std::vector<std::string> logs = capture.logs();
    EXPECT_TRUE(std::any_of(logs.begin(), logs.end(), [](const std::string& line) {
        return line.size() >= 3 && line.front() == '[' && line.back() == ']';
    }));
}

TEST_F(PollerTest, CycleWithControlPageHiddenReadsOnlyTheStatus)
{
    display.show_control_page(false);
    display.choose(0, monitor::BusVoltage);
    ASSERT_TRUE(wait_cycles(1));
    drive.sim().clear_request_log();
    ASSERT_TRUE(eventually([&] { return drive.status_reads() >= 3; }, 20s));
    const std::vector<uint16_t> reads = drive.reads();
    EXPECT_TRUE(std::all_of(reads.begin(), reads.end(), [](uint16_t a) { return a == 0x3000; }));
    EXPECT_TRUE(drive.writes().empty());
}

TEST_F(PollerTest, RunLampsFollowTheRunStatus)
{
    struct Case {
        uint16_t status;
        bool stop, run, reverse;
    };
    // Each case differs from the one before, so every change has to be made by the poller.
    const Case cases[] = {
        {1, false, true, false},   // forward
        {3, true, false, false},   // stopped
        {0, false, true, true},    // anything else: reverse
        {1, false, true, false},
        {2, false, true, true},
        {3, true, false, false},
    };
    display.show_control_page(false);  // the lamps follow the status on either page
    for (const Case& c : cases) {
        drive.sim().set_reg(reg::RunStatus, c.status);
        EXPECT_TRUE(eventually([&] {
            return display.lamp(Lamp::STOP) == c.stop && display.lamp(Lamp::RUN) == c.run
                && display.lamp(Lamp::F_R) == c.reverse;
        })) << "status " << c.status;
    }
    EXPECT_EQ(display.lamp(Lamp::COM), true);
    EXPECT_EQ(display.lamp(Lamp::Connect), true);
}

TEST_F(PollerTest, FaultCodeShowsTheErrorLampWithALogLineUntilCleared)
{
    diag::Capture capture;
    drive.sim().raise_fault(5);
    ASSERT_TRUE(eventually([&] { return display.lamp(Lamp::ERR) == true; }));
    ASSERT_TRUE(wait_cycles(2));
    EXPECT_GE(capture.count_logs_containing("0x8000错误代码为："), 2u);  // one per cycle
    EXPECT_TRUE(capture.has_log("0x8000错误代码为： 5"));

    // The code goes to the display once, when it changes, and 0 when it is cleared.
    const std::vector<uint16_t> codes = display.fault_codes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), uint16_t {5}), 1);
    drive.sim().raise_fault(0);
    ASSERT_TRUE(eventually([&] { return display.lamp(Lamp::ERR) == false; }));
    ASSERT_FALSE(display.fault_codes().empty());
    EXPECT_EQ(display.fault_codes().back(), 0);
    ASSERT_TRUE(wait_cycles(1));
    const size_t logged = capture.count_logs_containing("0x8000错误代码为：");
    ASSERT_TRUE(wait_cycles(3));
    EXPECT_EQ(capture.count_logs_containing("0x8000错误代码为："), logged);
}

TEST_F(PollerTest, GaugesGetTheFrequencyInHertzAndRaw)
{
    drive.sim().set_reg(0x1002, 1234);
    EXPECT_TRUE(eventually([&] { return display.hz() == 12.34 && display.speed() == 1234.0; }));
}

TEST_F(PollerTest, MonitorBoxIsRewrittenOnlyWhenItsValueChanges)
{
    drive.sim().set_reg(0x1003, 2345);  // bus voltage, style "0.1"
    drive.sim().set_reg(0x1004, 2345);  // output voltage, same value and style
    display.choose(0, monitor::BusVoltage);
    ASSERT_TRUE(eventually([&] {
        const auto texts = display.texts(0);
        return !texts.empty() && texts.back() == "234.5 V";
    }));
    const size_t shown = display.texts(0).size();
    ASSERT_TRUE(wait_cycles(3));
    EXPECT_EQ(display.texts(0).size(), shown);

    // Another entry whose register holds the same value leaves the box as it is.
    display.choose(0, monitor::OutputVoltage);
    ASSERT_TRUE(wait_cycles(3));
    EXPECT_EQ(display.texts(0).size(), shown);

    drive.sim().set_reg(0x1004, 2346);
    ASSERT_TRUE(eventually([&] { return display.texts(0).back() == "234.6 V"; }));
    EXPECT_EQ(display.texts(0).size(), shown + 1);
}

TEST_F(PollerTest, NullSlotSendsNothingAndKeepsItsBox)
{
    display.choose(0, monitor::Null);
    display.choose(1, monitor::FaultCount);
    drive.sim().set_reg(0x7128, 4321);
    ASSERT_TRUE(eventually([&] { return !display.texts(1).empty() && display.texts(1).back() == "4321"; }));
    const auto cycle = one_cycle_of_reads();
    using Reads = std::vector<std::pair<uint16_t, uint16_t>>;
    EXPECT_EQ(cycle, (Reads {{0x3000, 1}, {0x1002, 3}, {0x7128, 2}, {0x8000, 1}}));
    // The Null slot's box gets no value: only the blank of the start.
    for (const std::string& text : display.texts(0))
        EXPECT_EQ(text, "");
}

TEST_F(PollerTest, LinkLostShowsEverythingAsUnknownUntilTheDriveAnswersAgain)
{
    diag::Capture capture;
    drive.sim().set_reg(reg::RunStatus, 1);
    drive.sim().set_reg(0x1002, 2500);
    display.choose(0, monitor::BusVoltage);
    drive.sim().set_reg(0x1003, 3111);
    ASSERT_TRUE(eventually([&] {
        return display.lamp(Lamp::RUN) == true && display.hz() == 25.0 && !display.texts(0).empty()
            && display.texts(0).back() == "311.1 V";
    }));

    ASSERT_TRUE(eventually([&] { return !display.readouts().empty() && display.readouts().back() == 25.0; }));
    drive.sim().set_silent(true);
    ASSERT_TRUE(eventually([&] {
        return display.lamp(Lamp::COM) == false && display.lamp(Lamp::Connect) == false;
    }));
    // Neither dial nor the readout shows a value: a needle at 0 would read as a stopped motor.
    EXPECT_TRUE(eventually([&] {
        return !display.hz() && !display.speed() && display.readouts().back() == std::nullopt;
    }));
    // The time-out is logged with the connection's message; no lamp, needle or box keeps a
    // value the drive no longer confirms.
    EXPECT_GE(capture.count_logs_containing("timed out"), 1u);
    EXPECT_TRUE(eventually([&] { return display.texts(0).back().empty(); }));
    for (Lamp lamp : {Lamp::RUN, Lamp::STOP, Lamp::F_R, Lamp::ERR})
        EXPECT_EQ(display.lamp(lamp), false) << RecorderDisplay::lamp_name(lamp);
    ASSERT_FALSE(display.fault_codes().empty());
    EXPECT_EQ(display.fault_codes().back(), 0);
    // Blanked once, not again at every failed cycle.
    const size_t blanked = display.texts(0).size();
    ASSERT_TRUE(wait_cycles(2));
    EXPECT_EQ(display.texts(0).size(), blanked);

    // Back: everything shows again, the box too although its value did not change.
    drive.sim().set_silent(false);
    EXPECT_TRUE(eventually([&] {
        return display.lamp(Lamp::COM) == true && display.hz() == 25.0 && display.lamp(Lamp::RUN) == true
            && display.texts(0).back() == "311.1 V" && display.readouts().back() == 25.0;
    }));
}

// A cycle that does not read the running frequency leaves no needle standing on an old value:
// not with the control page hidden (the status alone is read), not when the frequency's own
// request goes unanswered while the drive answers the rest.
TEST_F(PollerTest, DialsShowNoValueWhileTheFrequencyIsNotRead)
{
    struct Case {
        const char* name;
        std::function<void()> stop_reading;
        std::function<void()> read_again;
    };
    const Case cases[] = {
        {"control page hidden", [&] { display.show_control_page(false); },
         [&] { display.show_control_page(true); }},
        {"frequency unanswered", [&] { drive.sim().set_silent_for({0x1002}); },
         [&] { drive.sim().set_silent_for({}); }},
    };
    drive.sim().set_reg(0x1002, 2500);
    for (const Case& c : cases) {
        ASSERT_TRUE(eventually([&] { return display.hz() == 25.0 && display.speed() == 2500.0; }, 20s)) << c.name;
        c.stop_reading();
        EXPECT_TRUE(eventually([&] {
            return !display.hz() && !display.speed() && display.readouts().back() == std::nullopt;
        }, 20s)) << c.name;
        EXPECT_EQ(display.lamp(Lamp::COM), true) << c.name << ": the drive still answers";
        c.read_again();
        EXPECT_TRUE(eventually([&] { return display.hz() == 25.0 && display.speed() == 2500.0; }, 20s)) << c.name;
    }
}

TEST_F(PollerTest, StartOverUsesTheNewConnection)
{
    SimulatedDrive second(serving(test_catalogue()));
    ASSERT_TRUE(second.ok());
    ASSERT_TRUE(eventually([&] { return drive.status_reads() >= 1; }));

    second.install_as_client(find_model("ARVO"));
    drive.connection()->close();  // as the connection switch does
    start_or_restart_poller();

    ASSERT_TRUE(eventually([&] { return second.writes().size() >= 2 && second.status_reads() >= 2; }));
    const auto written = second.writes();
    EXPECT_EQ(std::vector(written.begin(), written.begin() + 2),
              (std::vector<std::pair<uint16_t, uint16_t>>{{0x0002, 2}, {0x0003, 9}}));
    drive.sim().clear_request_log();
    ASSERT_TRUE(wait_cycles(2));
    EXPECT_TRUE(drive.sim().request_log().empty());
    EXPECT_EQ(display.lamp(Lamp::COM), true);
}

struct FormatCase {
    uint16_t value;
    const char* style;
    bool is_signed;
    const char* text;
};

void PrintTo(const FormatCase& c, std::ostream* os)
{
    *os << c.value << " [" << c.style << "]" << (c.is_signed ? " signed" : "");
}

class MonitorText : public ::testing::TestWithParam<FormatCase> {};

TEST_P(MonitorText, ScaledByStyle)
{
    EXPECT_EQ(format_monitor_value(GetParam().value, GetParam().style, GetParam().is_signed), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Styles, MonitorText, ::testing::Values(
    FormatCase{2345, "0.1", false, "234.5"},
    FormatCase{5, "0.01", false, "0.05"},
    FormatCase{65535, "0.001", false, "65.535"},
    FormatCase{7, "0.0001", false, "0.0007"},
    FormatCase{65535, "", false, "65535"},
    FormatCase{65535, "Hex", false, "65535"},
    FormatCase{0, "0.1", false, "0.0"},
    // Signed entries: two's complement, the sign kept through the scaling.
    FormatCase{0xFF38, "0.1", true, "-20.0"},
    FormatCase{0xFFFF, "0.1", false, "6553.5"},
    FormatCase{0xFFFF, "", true, "-1"},
    FormatCase{0x8000, "0.01", true, "-327.68"},
    FormatCase{0x7FFF, "0.01", true, "327.67"},
    FormatCase{0xFFF9, "0.0001", true, "-0.0007"},
    FormatCase{1234, "0.001", true, "1.234"}));

// The simulated drive brakes while it ramps down: its output torque goes negative and the
// signed monitor box shows it with its sign, not as a value near 6553.5.
TEST_F(PollerTest, SignedMonitorShowsTheNegativeTorqueOfABrakingDrive)
{
    const uint8_t slave = drive.settings().InverterAddress;
    display.show_control_page(true);
    display.choose(4, monitor::OutputTorque);
    auto last_text = [&] {
        const std::vector<std::string> texts = display.texts(4);
        return texts.empty() ? std::string("nothing") : texts.back();
    };
    auto torque_shown = [&](auto accept) {
        return eventually([&] {
            const std::vector<std::string> texts = display.texts(4);
            return !texts.empty() && accept(std::stod(texts.back()));
        }, 20s);
    };

    ASSERT_FALSE(drive.connection()->write_register(slave, reg::SpeedSetpoint, 10000));  // 50 Hz
    ASSERT_FALSE(drive.connection()->write_register(slave, reg::Command, cmd::RunForward));
    ASSERT_TRUE(eventually([&] { return display.hz().value_or(0) >= 20.0; }, 20s));
    EXPECT_TRUE(torque_shown([](double percent) { return percent >= 20.0 && percent <= 60.0; }))
        << "accelerating, shown: " << last_text();

    ASSERT_FALSE(drive.connection()->write_register(slave, reg::Command, cmd::Stop));
    EXPECT_TRUE(torque_shown([](double percent) { return percent <= -20.0 && percent >= -60.0; }))
        << "braking, shown: " << last_text();
}

TEST_F(PollerTest, AfterTheStartTheBoxesAreBlankAndTheFirstValueShowsEvenWhenZero)
{
    // The start blanks every box: nothing shown belongs to this connection's drive yet.
    ASSERT_TRUE(eventually([&] { return !display.texts(3).empty(); }));
    EXPECT_EQ(display.texts(3).front(), "");
    drive.sim().set_reg(0x7128, 0);
    display.choose(3, monitor::FaultCount);
    ASSERT_TRUE(eventually([&] { return display.texts(3).back() == "0"; }));
    drive.sim().set_reg(0x7128, 7);
    ASSERT_TRUE(eventually([&] { return display.texts(3).back() == "7"; }));
    const std::vector<std::string> texts = display.texts(3);
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(std::vector(texts.end() - 2, texts.end()), (std::vector<std::string> {"0", "7"}));
    for (auto text = texts.begin(); text != texts.end() - 2; ++text)
        EXPECT_EQ(*text, "");
}

TEST_F(PollerTest, AMonitorBoxShowsTheUnitItsNameStates)
{
    drive.sim().set_reg(0x7100, 5000);  // "U1-00 Operating frequency (Hz)", style "0.01"
    display.choose(2, monitor::OperatingFrequency);
    EXPECT_TRUE(eventually([&] { return display.texts(2).back() == "50.00 Hz"; }));
    // The trend sample keeps the number alone.
    display.want_samples(true);
    ASSERT_TRUE(eventually([&] {
        const auto samples = display.samples();
        return !samples.empty() && samples.back().monitors[2] == 50.0;
    }));
    display.want_samples(false);
}
