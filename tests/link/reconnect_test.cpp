// A connection whose line broke or was not there opens it again by itself, and the poller says
// what the link is doing: a Modbus TCP drive stopped and started again on its port, an apply to
// an endpoint that appears later, a serial device that vanishes and comes back, and a drive that
// never answers a new connection.
#include "base/diag.h"
#include "base/shared_state.h"
#include "catalog/model_registry.h"
#include "catalog/register_map.h"
#include "link/modbus.h"
#include "link/no_answer_note.h"
#include "link/poller.h"
#include "test_catalogue.h"
#include "loopback.h"
#include "recorder_display.h"
#include "eventually.h"
#include "pty_pair.h"
#include "simulated_drive.h"
#include "sim/drive_simulator.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <atomic>
#include <filesystem>

using namespace std::chrono_literals;

namespace {

// The test catalogue's drive served over Modbus TCP on 127.0.0.1, at a free port or at `port`
// (where it stood before it stopped); the test makes its own connection.
std::unique_ptr<SimulatedDrive> tcp_drive(int port = 0)
{
    SimulatorOptions options = serving(test_catalogue());
    options.tcp = SimTcpAddress {"127.0.0.1", port};
    auto drive = std::make_unique<SimulatedDrive>();
    if (::testing::AssertionResult started = drive->start(options, SimulatedDrive::Master::Other); !started) {
        ADD_FAILURE() << started.message();
        return nullptr;
    }
    return drive;
}

int port_of(const std::string& port_name) { return std::stoi(port_name.substr(port_name.rfind(':') + 1)); }

// The poller, shared by the whole test program, reporting to a recorder for one test.
class PollerLink : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int slot = 0; slot < 6; ++slot)
            display.choose(slot, monitor::Null);
        display.show_control_page(false);  // the status read alone: one request a cycle
        set_poller_display(&display);
    }
    void TearDown() override
    {
        set_poller_display(nullptr);
        std::lock_guard lock(shared_state_lock());
        client = nullptr;
    }
    void make_current(std::shared_ptr<ModbusConnection> connection, const Modbusinis& settings)
    {
        std::lock_guard lock(shared_state_lock());
        client = std::move(connection);
        Modbusini = settings;
        ZOLT_data_main = test_catalogue();
    }
    bool answering() const { return display.lamp(Lamp::COM) == true; }

    RecorderDisplay display;
};

} // namespace

TEST_F(PollerLink, ATcpDriveStoppedAndStartedAgainOnItsPortIsReconnectedWithOneLogLinePerChange)
{
    auto drive = tcp_drive();
    ASSERT_TRUE(drive);
    const std::string port_name = drive->port_name();
    const Modbusinis settings = tcp_settings(port_name);
    auto connection = std::make_shared<ModbusConnection>(settings);
    ASSERT_FALSE(connection->open());
    make_current(connection, settings);
    drive->sim().set_reg(reg::RunStatus, 1);
    start_or_restart_poller();
    ASSERT_TRUE(eventually([&] { return answering() && display.lamp(Lamp::RUN) == true; }, 20s));

    diag::Capture capture;
    drive->sim().stop();
    ASSERT_TRUE(eventually([&] { return display.link_note() == "reconnecting to " + port_name; }, 20s))
        << display.link_note();
    EXPECT_EQ(display.lamp(Lamp::COM), false);
    EXPECT_EQ(connection->state(), LinkState::Reconnecting);
    // Several failed cycles and reopen attempts while the drive is away.
    const uint64_t cycles = poller_progress().cycles;
    ASSERT_TRUE(eventually([&] { return poller_progress().cycles >= cycles + 3; }, 20s));

    drive = tcp_drive(port_of(port_name));  // the same port again
    ASSERT_TRUE(drive);
    drive->sim().set_reg(reg::RunStatus, 3);
    ASSERT_TRUE(eventually([&] { return answering() && display.lamp(Lamp::STOP) == true; }, 30s))
        << display.link_note();
    EXPECT_EQ(display.link_note(), "");
    EXPECT_EQ(connection->state(), LinkState::Open);

    // One line when the line broke, one when it was back; nothing for each failed cycle.
    const std::vector<std::string> logs = capture.logs();
    ASSERT_EQ(logs.size(), 2u) << ::testing::PrintToString(logs);
    EXPECT_EQ(logs[0].rfind("the connection to " + port_name + " was lost (", 0), 0u) << logs[0];
    EXPECT_EQ(logs[1], "reconnected to " + port_name);
}

TEST_F(PollerLink, AnApplyToARefusedEndpointKeepsTryingUntilTheEndpointAppears)
{
    {
        std::lock_guard lock(shared_state_lock());
        client = nullptr;  // a first apply: no old connection to close and wait for
        ZOLT_data_main = test_catalogue();
    }
    int port = 0;
    const std::string port_name = refused_port_name(port);
    {
        std::lock_guard lock(shared_state_lock());
        Modbusini = tcp_settings(port_name);
    }
    diag::Capture capture;
    std::atomic<bool> applied {false};
    modbusRun([&] { applied = true; });
    ASSERT_TRUE(eventually([&] { return applied.load(); }, 20s));
    EXPECT_TRUE(capture.has_log("Cannot connect to 127.0.0.1:" + std::to_string(port) + ": Connection refused "
                                + port_name))
        << (capture.logs().empty() ? "" : capture.logs().back());
    ASSERT_TRUE(eventually([&] { return display.link_note() == "reconnecting to " + port_name; }, 20s))
        << display.link_note();

    auto drive = tcp_drive(port);
    ASSERT_TRUE(drive);
    drive->sim().set_reg(reg::RunStatus, 1);
    ASSERT_TRUE(eventually([&] { return answering() && display.lamp(Lamp::RUN) == true; }, 30s))
        << display.link_note();
    EXPECT_EQ(display.link_note(), "");
    EXPECT_TRUE(capture.has_log("reconnected to " + port_name));
}

TEST_F(PollerLink, ANewConnectionWithoutAnAnswerSaysWhatWasTriedAndWhatToCheck)
{
    SimulatedDrive drive(serving(test_catalogue()));  // serves slave 1
    ASSERT_TRUE(drive.ok());
    Modbusinis settings = drive.settings();
    settings.InverterAddress = 9;
    diag::Capture capture;
    make_current(drive.connection(), settings);
    start_or_restart_poller();

    const std::string expected = "no answer from slave 9 at 9600 8N1 on " + drive.sim().device_path()
                               + ": check the slave address, the line settings and the wiring, or use Find drive\u2026";
    ASSERT_TRUE(eventually([&] { return display.link_note() == expected; }, 30s)) << display.link_note();
    EXPECT_EQ(display.lamp(Lamp::COM), false);
    // The time-out of every cycle is logged once.
    const uint64_t cycles = poller_progress().cycles;
    ASSERT_TRUE(eventually([&] { return poller_progress().cycles >= cycles + 2; }, 20s));
    EXPECT_EQ(capture.count_logs_containing("timed out"), 1u);

    // The right address: the drive answers and the note goes.
    {
        std::lock_guard lock(shared_state_lock());
        Modbusini.InverterAddress = 1;
    }
    start_or_restart_poller();
    EXPECT_TRUE(eventually([&] { return answering() && display.link_note().empty(); }, 20s)) << display.link_note();
}

TEST(NoAnswerNote, NamesTheLineAndWhatToCheck)
{
    struct Case {
        Modbusinis settings;
        std::string line;
        std::string note;
    } cases[] = {
        {{"ttyUSB0", 9600, 8, "N", 1, 1}, "/dev/ttyUSB0",
         "no answer from slave 1 at 9600 8N1 on /dev/ttyUSB0: check the slave address, the line settings and the "
         "wiring, or use Find drive\u2026"},
        {{"ttyS1", 19200, 7, "E", 2, 32}, "/dev/ttyS1",
         "no answer from slave 32 at 19200 7E2 on /dev/ttyS1: check the slave address, the line settings and the "
         "wiring, or use Find drive\u2026"},
        {tcp_settings("tcp://192.0.2.10:502", 5), "tcp://192.0.2.10:502",
         "no answer from unit 5 at tcp://192.0.2.10:502: check the unit id and the gateway's line settings and "
         "wiring to the drive, or use Find drive\u2026"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(no_answer_note(c.settings, c.line), c.note);
}

// A serial device reached through a path that goes away (an adapter pulled out) and comes back:
// the failure names the line, and a later request opens it again.
TEST(SerialReconnect, ADeviceThatVanishesIsSaidLostAndReopenedWhenItComesBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath("ttyDRIVE").toStdString();
    SimulatedDrive drive(serving(test_catalogue()), SimulatedDrive::Master::Other);
    ASSERT_TRUE(drive.ok());
    DriveSimulator& sim = drive.sim();
    std::filesystem::create_symlink(sim.device_path(), path);
    sim.set_reg(0x1000, 1234);

    ModbusConnection connection(line_settings_for(path));
    ASSERT_FALSE(connection.open());
    ASSERT_TRUE(connection.read_registers(1, 0x1000, 1).ok());

    diag::Capture capture;
    sim.drop_line();  // the other end closes: the device is gone
    std::filesystem::remove(path);
    const ReadResult lost = connection.read_registers(1, 0x1000, 1);
    ASSERT_FALSE(lost.ok());
    EXPECT_EQ(lost.error->lost_line, path) << lost.error->text;
    EXPECT_EQ(connection.state(), LinkState::Reconnecting);
    // While it is away, requests fail at once and say so.
    const ReadResult away = connection.read_registers(1, 0x1000, 1);
    ASSERT_FALSE(away.ok());
    EXPECT_EQ(away.error->text, "reconnecting to " + path);

    ASSERT_FALSE(sim.start());  // back, under a new device that the path leads to again
    std::filesystem::create_symlink(sim.device_path(), path);
    ASSERT_TRUE(eventually([&] { return connection.read_registers(1, 0x1000, 1).ok(); }, 20s));
    EXPECT_EQ(connection.read_registers(1, 0x1000, 1).values, std::vector<uint16_t> {1234});
    EXPECT_EQ(capture.count_logs_containing("the connection to " + path + " was lost"), 1u);
    EXPECT_TRUE(capture.has_log("reconnected to " + path));
}

// An endpoint that refuses at the open may appear later: it is tried again. A serial port that is
// missing at the open, and settings the line refuses, stay failed until the user applies again.
TEST(OpenFailure, OnlyARefusedEndpointIsTriedAgain)
{
    int port = 0;
    const std::string refused = refused_port_name(port);
    struct Case {
        Modbusinis settings;
        LinkState after;
    } cases[] = {
        {tcp_settings(refused), LinkState::Reconnecting},
        {line_settings_for("/dev/zolt-no-such-port"), LinkState::Closed},
        {line_settings_for("/dev/zolt-no-such-port", 9600, 9), LinkState::Closed},
    };
    for (const Case& c : cases) {
        ModbusConnection connection(c.settings);
        EXPECT_TRUE(connection.open());
        EXPECT_EQ(connection.state(), c.after) << c.settings.Address << " " << c.settings.DataBits;
        const ReadResult read = connection.read_registers(1, 0x1000, 1);
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(read.error->lost_line.empty(), c.after == LinkState::Closed) << read.error->text;
    }
}
