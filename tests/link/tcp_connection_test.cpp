// ModbusConnection over Modbus TCP: the simulated drive served on a loopback port, a port where
// nothing listens, a listener that never answers, and answers that come late.
#include "link/modbus_connection.h"
#include "test_catalogue.h"
#include "loopback.h"
#include "simulated_drive.h"

#include <gtest/gtest.h>
#include <modbus.h>

#include <algorithm>
#include <chrono>
#include <thread>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// The test catalogue's drive served over TCP on 127.0.0.1 at a free port, as unit `slave`;
// each test opens its own connections.
SimulatorOptions tcp_drive(int slave = 1)
{
    SimulatorOptions options = over_tcp(serving(test_catalogue()));
    options.slave = slave;
    return options;
}

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

} // namespace

TEST(TcpConnection, ReadsAndWritesTheDriveWithTheSlaveAddressAsUnitId)
{
    SimulatedDrive drive(tcp_drive(7), SimulatedDrive::Master::Other);
    ASSERT_TRUE(drive.ok());
    const std::string port_name = drive.sim().device_path();
    ASSERT_EQ(port_name.rfind("tcp://127.0.0.1:", 0), 0u) << port_name;

    ModbusConnection connection(tcp_settings(port_name, 7));
    const std::optional<ModbusError> opened = connection.open();
    ASSERT_FALSE(opened) << opened->message();
    EXPECT_TRUE(connection.is_open());
    EXPECT_FALSE(connection.line_settings().has_value());

    for (uint16_t address : {0x1000, 0x1001, 0x1002, 0x1003})  // distinct values in each register
        drive.sim().set_reg(address, static_cast<uint16_t>(0xA000 + address));
    const ReadResult block = connection.read_registers(7, 0x1000, 4);
    ASSERT_TRUE(block.ok()) << block.error->message();
    EXPECT_EQ(block.values, (std::vector<uint16_t> {0xB000, 0xB001, 0xB002, 0xB003}));

    const std::optional<ModbusError> written = connection.write_register(7, 0x1000, 1234);
    ASSERT_FALSE(written) << written->message();
    EXPECT_EQ(drive.sim().reg(0x1000), 1234);

    // An exception is an error, and the connection stays usable.
    const ReadResult missing = connection.read_registers(7, 0x7FFF, 1);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error->code, MODBUS_ENOBASE + 2);
    EXPECT_TRUE(connection.read_registers(7, 0x1001, 1).ok());

    // Requests to another unit are not answered by this drive.
    const ReadResult other = connection.read_registers(8, 0x1001, 1);
    EXPECT_FALSE(other.ok());

    // What went out carried unit id 7 (a read may go out more than once while the link makes sure
    // of its answers), until the request to unit 8.
    const auto log = drive.sim().request_log();
    ASSERT_GE(log.size(), 5u);
    auto sent = [&](uint8_t function, uint16_t address, uint16_t value_or_quantity) {
        return std::any_of(log.begin(), log.end(), [&](const SimRequest& r) {
            return r.slave == 7 && r.function == function && r.address == address
                && r.value_or_quantity == value_or_quantity;
        });
    };
    EXPECT_TRUE(sent(3, 0x1000, 4));
    EXPECT_TRUE(sent(6, 0x1000, 1234));
    EXPECT_TRUE(std::all_of(log.begin(), log.end() - 1, [](const SimRequest& r) { return r.slave == 7; }));
    EXPECT_EQ(log.back().slave, 8);
    EXPECT_EQ(log.back().answer, "other slave");

    connection.close();
    EXPECT_FALSE(connection.read_registers(7, 0x1000, 1).ok());
}

TEST(TcpConnection, RefusedPortGivesOneClearMessageAtOnce)
{
    int port = 0;
    const std::string port_name = refused_port_name(port);
    ModbusConnection connection(tcp_settings(port_name));
    const auto start = Clock::now();
    const std::optional<ModbusError> error = connection.open();
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->message(), "Cannot connect to 127.0.0.1:" + std::to_string(port) + ": Connection refused");
    EXPECT_LT(seconds_since(start), 5.0);
    EXPECT_FALSE(connection.is_open());
    // The endpoint may appear later: the connection tries again after a pause, and until then a
    // request fails at once and says so.
    EXPECT_EQ(connection.state(), LinkState::Reconnecting);
    const ReadResult read = connection.read_registers(1, 0x3000, 1);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error->message(), "reconnecting to " + port_name);
    EXPECT_EQ(read.error->lost_line, port_name);
}

TEST(TcpConnection, HostThatNeverAcceptsGivesUpWithinTheTimeOut)
{
    LoopbackSocket listener;
    ASSERT_TRUE(listener.bind_free(0));
    listener.fill_queue(4);  // further connects get no answer, like a host that is not there
    ModbusConnection connection(tcp_settings(listener.port_name()));
    const auto start = Clock::now();
    const std::optional<ModbusError> error = connection.open();
    const double took = seconds_since(start);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->message(),
              "Cannot connect to 127.0.0.1:" + std::to_string(listener.port()) + ": Connection timed out");
    EXPECT_GE(took, 0.4);  // it waited for the time-out, not less
    EXPECT_LT(took, 5.0);
    EXPECT_FALSE(connection.is_open());
}

TEST(TcpConnection, SilentPeerTimesOutEachRequest)
{
    LoopbackSocket listener;
    ASSERT_TRUE(listener.bind_free(4));  // takes the connection, never reads or answers
    ModbusConnection connection(tcp_settings(listener.port_name()));
    ASSERT_FALSE(connection.open().has_value());
    const auto start = Clock::now();
    const ReadResult read = connection.read_registers(1, 0x3000, 1);
    const double took = seconds_since(start);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error->code, ETIMEDOUT) << read.error->message();
    EXPECT_GE(took, 0.4);
    EXPECT_LT(took, 5.0);
    EXPECT_TRUE(connection.write_register(1, 0x2000, 1).has_value());
}

TEST(TcpConnection, InvalidPortNameIsRefusedWithoutConnecting)
{
    ModbusConnection connection(tcp_settings("tcp://127.0.0.1:99999"));
    const std::optional<ModbusError> error = connection.open();
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->message().find("Invalid port \"99999\""), std::string::npos) << error->message();
    EXPECT_FALSE(connection.is_open());
}

// An answer that comes after the time-out must never be taken for a later request's answer:
// every register holds a distinct value, so an answer in the wrong place shows.
class LateTcpAnswer : public ::testing::TestWithParam<int> {};

TEST_P(LateTcpAnswer, NoReadEverGetsAnotherRegistersValue)
{
    SimulatedDrive drive(tcp_drive(), SimulatedDrive::Master::Other);
    ASSERT_TRUE(drive.ok());
    const std::vector<uint16_t> registers {0x1000, 0x1001, 0x1002, 0x1003, 0x1004};
    for (uint16_t address : registers)
        drive.sim().set_reg(address, static_cast<uint16_t>(0x5A00 + address));
    ModbusConnection connection(tcp_settings(drive.sim().device_path()));
    ASSERT_FALSE(connection.open().has_value());

    drive.sim().delay_next_reply(std::chrono::milliseconds(GetParam()));
    int answered = 0;
    const auto give_up = Clock::now() + 30s;
    // Keep reading in turn until every register has been read right once after the late answer.
    for (size_t i = 0; answered < int(registers.size()) * 2 && Clock::now() < give_up; ++i) {
        const uint16_t address = registers[i % registers.size()];
        const ReadResult read = connection.read_registers(1, address, 1);
        if (!read.ok())
            continue;
        ASSERT_EQ(read.values.size(), 1u);
        ASSERT_EQ(read.values[0], 0x5A00 + address) << "read " << i << " of 0x" << std::hex << address;
        ++answered;
    }
    EXPECT_EQ(answered, int(registers.size()) * 2);
}

INSTANTIATE_TEST_SUITE_P(Delays, LateTcpAnswer, ::testing::Values(700, 1200, 2500));

TEST(TcpConnection, DriveThatGoesAwayFailsRequests)
{
    SimulatedDrive drive(tcp_drive(), SimulatedDrive::Master::Other);
    ASSERT_TRUE(drive.ok());
    const std::string port_name = drive.sim().device_path();
    ModbusConnection connection(tcp_settings(port_name));
    ASSERT_FALSE(connection.open().has_value());
    ASSERT_TRUE(connection.read_registers(1, 0x3000, 1).ok());

    drive.sim().drop_line();  // closes the listener and the connection
    EXPECT_FALSE(connection.read_registers(1, 0x3000, 1).ok());
    EXPECT_TRUE(connection.write_register(1, 0x1000, 5).has_value());
}
