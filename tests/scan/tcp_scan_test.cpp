// The bus scan over Modbus TCP: every unit id asked once over one connection.
#include "scan/bus_scan.h"
#include "simulated_drive.h"

#include <gtest/gtest.h>

namespace {

// Scans a simulated drive over TCP, where baud rate and parity have no meaning, so a plan that
// lists several still asks each unit id once. The drive's own request log confirms the number and
// order of the requests. A refused connection ends in one error and no finds.
TEST(TcpScan, FindsTheDriveByItsUnitIdAskingEachOnce)
{
    SimulatorOptions options = over_tcp({});
    options.slave = 3;
    SimulatedDrive drive(options, SimulatedDrive::Master::Other);  // the scan's to find
    ASSERT_TRUE(drive.ok());
    DriveSimulator& sim = drive.sim();

    ScanPlan plan;
    plan.port = sim.device_path();
    plan.bauds = {9600, 19200};
    plan.parities = {'N', 'E'};
    plan.slaves = {1, 2, 3, 4};
    // On a serial line the same lists would make 2 x 2 x 4 = 16 probes.
    EXPECT_EQ(plan.probes(), 4u);
    const ScanResult result = run_scan(plan, {});
    ASSERT_FALSE(result.error.has_value()) << *result.error;
    EXPECT_EQ(result.probes, 4u);
    ASSERT_EQ(result.finds.size(), 1u);
    EXPECT_EQ(result.finds[0].slave, 3);
    EXPECT_EQ(result.finds[0].run_status, std::optional<uint16_t> {3});
    const auto log = sim.request_log();
    ASSERT_EQ(log.size(), 4u);
    for (size_t i = 0; i < log.size(); ++i)
        EXPECT_EQ(log[i].slave, plan.slaves[i]);
}

TEST(TcpScan, PortWhereNothingListensIsOneMessage)
{
    int free_port = 0;
    const std::string port = refused_port_name(free_port);  // nothing listens there

    ScanPlan plan;
    plan.port = port;
    plan.slaves = {1};
    const ScanResult result = run_scan(plan, {});
    ASSERT_TRUE(result.error.has_value());
    // The message shows the port name without its first six characters.
    EXPECT_EQ(*result.error, "Cannot connect to " + port.substr(6) + ": Connection refused");
    EXPECT_TRUE(result.finds.empty());
}

} // namespace
