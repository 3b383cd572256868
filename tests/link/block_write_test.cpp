// Block writes (function 16) over the connection: against the drive simulator on a
// pseudo-terminal and over Modbus TCP, against the fault slave and a TCP fault peer whose
// echoes do not fit, and the arguments the connection refuses without touching the line.
#include "catalog/catalog_builder.h"
#include "diagnostics/traffic_decoder.h"
#include "link/exchange_monitor.h"
#include "link/modbus_connection.h"
#include "fault_line.h"
#include "fault_slave.h"
#include "loopback.h"
#include "pty_pair.h"
#include "simulated_drive.h"
#include "tcp_fault_peer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>

using namespace std::chrono_literals;

namespace {

// Parameters P0.00 to P0.03 (0 to 1000 each), a gap, then P0.05: every block inside the run is
// written, one that reaches the gap is refused.
const ZOLT_data& block_link_catalogue()
{
    static const std::vector<GroupDef> groups = {
        GroupDef {0xF0, "", "Block", {
            num(0x00, "", "First", 0, 1000), num(0x01, "", "Second", 0, 1000), num(0x02, "", "Third", 0, 1000),
            num(0x03, "", "Fourth", 0, 1000), num(0x05, "", "After the gap", 0, 1000),
        }, 0, ""},
    };
    static std::vector<ZOLT_code> rows = build_rows(groups);
    static const std::vector<ZOLT_name_entry> names = build_names(groups);
    static std::vector<ZOLT_display> monitors;
    static const ZOLT_data data {"BLOCKLINK", 0x1002, 0x00, 0x01, 0, rows, monitors, names};
    return data;
}

// The drive serving that catalogue with reads and block writes of up to three registers, on a
// pseudo-terminal or over Modbus TCP.
SimulatorOptions block_drive(bool tcp)
{
    SimulatorOptions options = serving(block_link_catalogue());
    options.max_block = 3;
    return tcp ? over_tcp(options) : options;
}

// Collects the exchange records the connection hands out while attached.
class RecordedTraffic : public ExchangeListener {
public:
    RecordedTraffic() { set_exchange_listener(this); }
    ~RecordedTraffic() override { set_exchange_listener(nullptr); }
    void exchanged(const ExchangeRecord& record) override
    {
        std::lock_guard lock(mutex_);
        records_.push_back(record);
    }
    std::vector<ExchangeRecord> records() const
    {
        std::lock_guard lock(mutex_);
        return records_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<ExchangeRecord> records_;
};

struct BlockCase {
    const char* name;
    uint16_t address;
    std::vector<uint16_t> values;
    uint8_t exception;  // 0: written
};

void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.name; }

class BlockWriteOnTheLine : public ::testing::TestWithParam<std::tuple<bool, BlockCase>> {};

// Over either transport the values land at consecutive registers, or the drive's exception comes
// back with its code and nothing of the block is kept; the exchange is counted and recorded.
TEST_P(BlockWriteOnTheLine, StoresEveryValueOrCarriesTheDrivesException)
{
    const auto& [tcp, c] = GetParam();
    SimulatedDrive drive(block_drive(tcp));
    ASSERT_TRUE(drive.ok());
    for (uint16_t a = 0xF000; a <= 0xF005; ++a)
        if (a != 0xF004)
            drive.sim().set_reg(a, uint16_t(a & 0xFF));
    RecordedTraffic traffic;

    const std::optional<ModbusError> error = drive.connection()->write_registers(1, c.address, c.values);
    for (size_t k = 0; k < c.values.size(); ++k) {
        const auto address = uint16_t(c.address + k);
        if (address == 0xF004)
            continue;
        EXPECT_EQ(drive.sim().reg(address), c.exception ? uint16_t(address & 0xFF) : c.values[k]) << std::hex << address;
    }
    if (c.exception == 0) {
        EXPECT_FALSE(error.has_value()) << error->message();
    } else {
        ASSERT_TRUE(error.has_value());
        EXPECT_TRUE(error->exception);
        EXPECT_FALSE(error->no_answer);
        EXPECT_EQ(error->exception_code, c.exception);
    }
    const ExchangeCounts counts = drive.connection()->counters().counts();
    EXPECT_EQ(counts.requests, 1u);
    EXPECT_EQ(counts.answers, 1u);
    EXPECT_EQ(counts.exceptions[c.exception], c.exception ? 1u : 0u);
    const auto records = traffic.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].request.function, 16);
    EXPECT_EQ(records[0].request.address, c.address);
    EXPECT_EQ(records[0].request.value_or_quantity, c.values.size());
    if (c.exception == 0) {
        char head[32];
        std::snprintf(head, sizeof head, "write 0x%04X \u00D7%zu =", unsigned(c.address), c.values.size());
        std::string text = head;
        for (size_t k = 0; k < c.values.size(); ++k)
            text += (k ? ", " : " ") + std::to_string(c.values[k]);
        EXPECT_EQ(decode_exchange(records[0].request_frame, records[0].answer_frame, "", tcp), text);
    }
    // The next exchange gets its own answer.
    const ReadResult after = drive.connection()->read_registers(1, 0xF005, 1);
    ASSERT_TRUE(after.ok()) << after.error->message();
    EXPECT_EQ(after.values, std::vector<uint16_t> {uint16_t(c.address == 0xF005 && !c.exception ? c.values[0] : 5)});
}

const BlockCase kBlockCases[] = {
    {"three_at_the_parameter_address", 0xF000, {100, 200, 300}, 0},
    {"two_at_the_ram_address", 0x0002, {998, 999}, 0},
    {"one_register", 0xF005, {555}, 0},
    {"range_reaches_the_gap", 0xF002, {1, 2, 3}, 2},
    {"above_the_drives_limit", 0xF000, {1, 2, 3, 4}, 3},
    {"a_value_outside_its_limits_keeps_the_whole_block_out", 0xF000, {7, 1001, 9}, 3},
};

INSTANTIATE_TEST_SUITE_P(Cases, BlockWriteOnTheLine,
                         ::testing::Combine(::testing::Bool(), ::testing::ValuesIn(kBlockCases)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) ? "tcp_" : "rtu_") +
                                    std::get<1>(info.param).name;
                         });

// A block write that gets no answer is said to have got none; the line is then unsure, and the
// next read still gets its own answer.
TEST(BlockWrite, NoAnswerIsReportedAndTheNextReadGetsItsOwnAnswer)
{
    SimulatedDrive drive(block_drive(false));
    ASSERT_TRUE(drive.ok());
    drive.sim().set_reg(0xF005, 5);
    drive.sim().set_silent_for({0xF001});
    const std::optional<ModbusError> error = drive.connection()->write_registers(1, 0xF000, std::vector<uint16_t> {1, 2, 3});
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->no_answer);
    EXPECT_FALSE(error->exception);
    drive.sim().clear_faults();
    const ReadResult after = drive.connection()->read_registers(1, 0xF005, 1);
    ASSERT_TRUE(after.ok()) << after.error->message();
    EXPECT_EQ(after.values, std::vector<uint16_t> {5});
}

// The echo of a block write must repeat its start address and quantity; one that does not is a
// failed write that did get an answer, and the next exchange is its own.
struct EchoFault {
    const char* name;
    std::optional<uint16_t> bad_address_at, bad_quantity_at;
    bool confirmed;
};

void PrintTo(const EchoFault& c, std::ostream* os) { *os << c.name; }

class BlockWriteEcho : public ::testing::TestWithParam<EchoFault> {};

TEST_P(BlockWriteEcho, CountsOnlyWhenItRepeatsAddressAndQuantity)
{
    FaultSlave::Faults faults;
    faults.bad_echo_address_at = GetParam().bad_address_at;
    faults.bad_echo_quantity_at = GetParam().bad_quantity_at;
    FaultLine line(faults);
    ASSERT_TRUE(line.ok());
    FaultSlave& slave = line.slave;
    ModbusConnection& connection = line.connection;

    const std::optional<ModbusError> error = connection.write_registers(1, 0x0040, std::vector<uint16_t> {7, 8, 9});
    EXPECT_EQ(!error.has_value(), GetParam().confirmed) << (error ? error->message() : "confirmed");
    if (error) {
        EXPECT_NE(error->message().find("echo"), std::string::npos) << error->message();
        EXPECT_FALSE(error->no_answer);
        EXPECT_FALSE(error->exception);
    }
    EXPECT_EQ(slave.written(), (std::map<uint16_t, uint16_t> {{0x0040, 7}, {0x0041, 8}, {0x0042, 9}}));
    const ReadResult r = connection.read_registers(1, 0x0050, 2);
    ASSERT_TRUE(r.ok()) << r.error->message();
    EXPECT_EQ(r.values, (std::vector<uint16_t> {FaultSlave::register_value(0x0050), FaultSlave::register_value(0x0051)}));
}

INSTANTIATE_TEST_SUITE_P(Echoes, BlockWriteEcho, ::testing::Values(
    EchoFault {"matching", std::nullopt, std::nullopt, true},
    EchoFault {"other_address", uint16_t(0x0040), std::nullopt, false},
    EchoFault {"other_quantity", std::nullopt, uint16_t(0x0040), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BlockWrite, OverTcpTheEchoMustRepeatFunctionAddressAndQuantity)
{
    using Bytes = TcpFaultPeer::Bytes;
    struct Case {
        const char* what;
        std::function<Bytes(const Bytes&)> echo;
        bool confirmed;
    };
    const auto address = [](const Bytes& r) { return TcpFaultPeer::address_of(r); };
    const auto quantity = [](const Bytes& r) { return TcpFaultPeer::value_of(r); };
    const Case cases[] = {
        {"true echo", [&](const Bytes& r) { return TcpFaultPeer::block_write_echo(r, address(r), quantity(r)); }, true},
        {"another address",
         [&](const Bytes& r) { return TcpFaultPeer::block_write_echo(r, uint16_t(address(r) + 1), quantity(r)); }, false},
        {"another quantity",
         [&](const Bytes& r) { return TcpFaultPeer::block_write_echo(r, address(r), uint16_t(quantity(r) - 1)); }, false},
        {"a single write's echo",
         [&](const Bytes& r) { return TcpFaultPeer::write_echo(r, address(r), quantity(r)); }, false},
    };
    for (const Case& c : cases) {
        std::atomic<int> function {0};
        TcpFaultPeer peer([&](const Bytes& r) {
            function = TcpFaultPeer::function_of(r);
            return c.echo(r);
        });
        ASSERT_TRUE(peer.ok());
        ModbusConnection connection(tcp_settings(peer.port_name()));
        ASSERT_FALSE(connection.open().has_value());
        const std::optional<ModbusError> error =
            connection.write_registers(1, 0x4100, std::vector<uint16_t> {10, 20, 30, 40});
        EXPECT_EQ(!error.has_value(), c.confirmed) << c.what << ": " << (error ? error->message() : "confirmed");
        if (error) {
            EXPECT_NE(error->message().find("not confirmed"), std::string::npos) << error->message();
            EXPECT_FALSE(error->no_answer) << c.what;
        }
        connection.close();
        EXPECT_EQ(peer.requests(), 1u) << c.what;
        EXPECT_EQ(function, 16) << c.what;
    }
}

// Writes that cannot go out as one function-16 request are refused before anything is sent.
TEST(BlockWrite, ArgumentsOutsideTheRequestsRangeAreRefusedWithoutARequest)
{
    struct Case {
        uint8_t slave;
        uint16_t address;
        size_t quantity;
        const char* message_part;
    };
    const Case cases[] = {
        {1, 0xF000, 0, "quantity"},
        {1, 0xF000, 124, "quantity"},
        {248, 0xF000, 2, "slave"},
        {1, 0xFFFF, 2, "0xFFFF"},
    };
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    ModbusConnection connection(line_settings_for(pty.path()));
    ASSERT_FALSE(connection.open().has_value());
    for (const Case& c : cases) {
        const std::vector<uint16_t> values(c.quantity, 1);
        const std::optional<ModbusError> error = connection.write_registers(c.slave, c.address, values);
        ASSERT_TRUE(error.has_value()) << c.message_part;
        EXPECT_NE(error->message().find(c.message_part), std::string::npos) << error->message();
    }
    EXPECT_TRUE(pty.received(100ms).empty());
    // 123 registers is the most one request carries: that one goes out, as one frame of 255 bytes.
    EXPECT_TRUE(connection.write_registers(1, 0xF000, std::vector<uint16_t>(123, 1)).has_value());  // nobody answers
    EXPECT_EQ(pty.received().size(), 9u + 2 * 123);
}

} // namespace
