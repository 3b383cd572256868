// modbusRun and modbusinit: replacing the connection, and the simulated-drive port.
#include "base/diag.h"
#include "catalog/register_map.h"
#include "poller_fixture.h"

#include "simulated_port_watch.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace std::chrono_literals;

namespace {

using clock_type = std::chrono::steady_clock;

// modbusRun takes no settings, so a test chooses the next port by storing it here first and
// calling run_switch afterwards.
void set_settings(const Modbusinis& settings)
{
    std::lock_guard lock(shared_state_lock());
    Modbusini = settings;
}

// Runs modbusRun and returns a flag that turns true when that run is over.
std::shared_ptr<std::atomic<bool>> run_switch()
{
    // The callback holds its own share of the flag, so it can still set it after a failed ASSERT
    // has ended the test early. Being atomic, the flag can be polled whichever thread runs the
    // callback.
    auto finished = std::make_shared<std::atomic<bool>>(false);
    modbusRun([finished] { *finished = true; });
    return finished;
}

} // namespace

class ConnectionSwitch : public PollerTest {};

TEST_F(ConnectionSwitch, ClosesWaitsThreeSecondsThenOpensAndStartsOver)
{
    // Keeping this reference lets the test query the old connection after the switch. It also
    // keeps the object's memory from being reused, so the later pointer comparison really tells
    // two connections apart.
    const std::shared_ptr<ModbusConnection> old = current_client();
    // Taken before the switch, so that a higher count later can only come from a new start.
    const uint64_t starts = poller_progress().starts;
    // Only its simulator is needed: the switch opens its own connection.
    SimulatedDrive next(serving(test_catalogue()), SimulatedDrive::Master::Other);
    ASSERT_TRUE(next.ok());
    set_settings(next.settings());

    const auto began = clock_type::now();
    const auto finished = run_switch();
    ASSERT_TRUE(eventually([&] { return !old->is_open(); }));
    EXPECT_EQ(current_client(), old);  // still waiting: the new connection is not made yet
    ASSERT_TRUE(eventually([&] { return finished->load(); }, 20s));
    // The clock started before modbusRun was called, so the whole three-second wait falls inside
    // the measured span; the bound leaves 100 ms of tolerance.
    EXPECT_GE(clock_type::now() - began, 2900ms);

    const std::shared_ptr<ModbusConnection> now = current_client();
    ASSERT_NE(now, old);
    EXPECT_TRUE(now->is_open());
    EXPECT_EQ(now->settings().Address, next.settings().Address);
    // The poller begins its start steps on its own thread once its current cycle is left.
    EXPECT_TRUE(eventually([&] { return poller_progress().starts > starts; }));
    // This has to be an ASSERT: the comparison below forms begin() + 2, which is past the end when
    // fewer than two writes were logged.
    ASSERT_TRUE(eventually([&] { return next.writes().size() >= 2 && next.status_reads() >= 1; }));
    const auto written = next.writes();
    // Each pair is address and value, so the start steps write 2 to 0x0002 and then 9 to 0x0003.
    // Writes logged after these two don't matter here.
    EXPECT_EQ(std::vector(written.begin(), written.begin() + 2),
              (std::vector<std::pair<uint16_t, uint16_t>>{{0x0002, 2}, {0x0003, 9}}));
    now->close();
}

TEST_F(ConnectionSwitch, LaterCallDuringTheWaitWinsAndOpensOnce)
{
    // Two drives on separate ports show by their request logs which settings the switch acted on.
    SimulatedDrive first_choice(serving(test_catalogue()), SimulatedDrive::Master::Other);
    SimulatedDrive second_choice(serving(test_catalogue()), SimulatedDrive::Master::Other);
    ASSERT_TRUE(first_choice.ok());
    ASSERT_TRUE(second_choice.ok());

    set_settings(first_choice.settings());
    const auto superseded = run_switch();
    // The first run has closed the current connection and waits before it opens.
    ASSERT_TRUE(eventually([&] { return !drive.connection()->is_open(); }));
    set_settings(second_choice.settings());
    const auto winner = run_switch();

    // Both callbacks have to fire: a superseded run reports its end too, although it opens
    // nothing.
    ASSERT_TRUE(eventually([&] { return superseded->load() && winner->load(); }, 30s));
    const std::shared_ptr<ModbusConnection> now = current_client();
    ASSERT_TRUE(now && now->is_open());
    EXPECT_EQ(now->settings().Address, second_choice.settings().Address);
    // Waiting for a poll of the second drive gives the switch time to finish, so the empty log
    // checked next is not just a matter of looking too early.
    ASSERT_TRUE(eventually([&] { return second_choice.status_reads() >= 1; }));
    EXPECT_TRUE(first_choice.sim().request_log().empty());  // never opened, never polled
    now->close();
}

TEST_F(ConnectionSwitch, FailedOpenLogsErrorAndPortAndKeepsTheFailedConnection)
{
    // Set up before the switch starts, so that it is already collecting when the failed open is
    // logged.
    diag::Capture capture;
    const uint64_t starts = poller_progress().starts;
    // Only the port name differs from the working settings, which leaves it as the one reason for
    // the open to fail.
    Modbusinis missing = drive.settings();
    missing.Address = "ttyZOLT_missing";
    set_settings(missing);
    const auto finished = run_switch();
    ASSERT_TRUE(eventually([&] { return finished->load(); }, 20s));

    const std::shared_ptr<ModbusConnection> failed = current_client();
    ASSERT_TRUE(failed);
    EXPECT_FALSE(failed->is_open());
    EXPECT_EQ(failed->settings().Address, "ttyZOLT_missing");
    const std::vector<std::string> logs = capture.logs();
    // The line is found by the full device path and must then end in the bare port name, so both
    // forms appear in it.
    const auto line = std::find_if(logs.begin(), logs.end(), [](const std::string& l) {
        return l.find("/dev/ttyZOLT_missing") != std::string::npos;
    });
    ASSERT_NE(line, logs.end());
    EXPECT_TRUE(line->ends_with(" ttyZOLT_missing")) << *line;
    EXPECT_EQ(poller_progress().starts, starts);
    // The poller keeps cycling on the failed connection and shows the link as down.
    EXPECT_TRUE(eventually([&] { return display.lamp(Lamp::COM) == false; }));
}

TEST_F(ConnectionSwitch, FirstApplyOpensWithoutWaiting)
{
    {
        // A null client stands for a program that has not connected yet. The inner block releases
        // the lock before set_settings takes it again.
        std::lock_guard lock(shared_state_lock());
        client = nullptr;
    }
    SimulatedDrive next(serving(test_catalogue()), SimulatedDrive::Master::Other);
    ASSERT_TRUE(next.ok());
    set_settings(next.settings());
    const auto began = clock_type::now();
    const auto finished = run_switch();
    ASSERT_TRUE(eventually([&] { return finished->load(); }, 20s));
    // The limit lies below the 2900 ms the first test demands, so a run that did wait would fail
    // here.
    EXPECT_LT(clock_type::now() - began, 2500ms);  // no 3 s wait
    ASSERT_TRUE(current_client() && current_client()->is_open());
    current_client()->close();
}

TEST(SimulatedDrivePort, OpensTheInProcessSimulatorOfTheActiveModel)
{
    SimulatedPortWatch simulated;
    Modbusinis settings = line_settings_for("SIM", 115200, 8, "E", 1, 7);
    {
        // Settings, model and the empty client change under one lock, so other holders of the lock
        // never see a mixture of old and new.
        std::lock_guard lock(shared_state_lock());
        Modbusini = settings;
        ZOLT_data_main = *find_model("EVRO");
        client = nullptr;
    }
    auto [error, connection] = modbusinit();
    // The message is only evaluated when the assertion fails, which is exactly when error holds a
    // value.
    ASSERT_FALSE(error.has_value()) << error->message();
    EXPECT_EQ(current_client(), connection);
    ASSERT_TRUE(connection->is_open());
    // The test does not own this pointer. Once the connection is closed, sim() returns null, so it
    // is not used beyond that point.
    DriveSimulator* sim = simulated.sim();
    ASSERT_NE(sim, nullptr);

    sim->set_reg(reg::RunStatus, 1);
    const ReadResult status = connection->read_registers(7, reg::RunStatus, 1);
    ASSERT_TRUE(status.ok()) << status.error->message();
    EXPECT_EQ(status.values, std::vector<uint16_t>{1});
    // write_register returns an optional error, so an empty result means the write succeeded.
    EXPECT_FALSE(connection->write_register(7, reg::Command, 5).has_value());
    ASSERT_FALSE(sim->request_log().empty());
    EXPECT_EQ(sim->request_log().back().slave, 7);
    EXPECT_EQ(connection->line_settings()->baud, 115200);

    // Another slave address gets no answer from the simulated drive.
    EXPECT_FALSE(connection->read_registers(8, reg::RunStatus, 1).ok());

    connection->close();
    EXPECT_EQ(simulated.sim(), nullptr);
    // The lock is held to the end of the test while the closed connection is dropped, so later
    // tests don't find it as the current one.
    std::lock_guard lock(shared_state_lock());
    client = nullptr;
}
