// The bus scan over Modbus TCP: every unit id asked once over one connection.
#include "scan/bus_scan.h"
#include "sim/drive_simulator.h"

#include <gtest/gtest.h>

namespace {

TEST(TcpScan, FindsTheDriveByItsUnitIdAskingEachOnce)
{
    SimulatorOptions options;
    options.model = "EVRO";
    options.slave = 3;
    options.tcp = SimTcpAddress {};
    DriveSimulator sim(options);
    ASSERT_FALSE(sim.start().has_value());

    ScanPlan plan;
    plan.port = sim.device_path();
    plan.bauds = {9600, 19200};
    plan.parities = {'N', 'E'};
    plan.slaves = {1, 2, 3, 4};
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
    SimulatorOptions options;
    options.tcp = SimTcpAddress {};
    DriveSimulator sim(options);
    ASSERT_FALSE(sim.start().has_value());
    const std::string port = sim.device_path();
    sim.stop();  // nothing listens there now

    ScanPlan plan;
    plan.port = port;
    plan.slaves = {1};
    const ScanResult result = run_scan(plan, {});
    ASSERT_TRUE(result.error.has_value());
    EXPECT_EQ(*result.error, "Cannot connect to " + port.substr(6) + ": Connection refused");
    EXPECT_TRUE(result.finds.empty());
}

} // namespace
