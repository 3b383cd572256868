// A line that is never quiet (noise, or another master talking on it): reads fail quickly with a
// message that says so and are not sent into the traffic (writes are, and say why they failed), a
// DownLoad stops within a few seconds, and once the line falls quiet the link works again.
#include "base/shared_state.h"
#include "catalog/model_registry.h"
#include "link/modbus_connection.h"
#include "params/transfers.h"
#include "fault_line.h"
#include "pty_pair.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

constexpr auto kForever = std::chrono::hours(1);

// Shorter than the tool's waits so that the tests run quickly; the proportions are the tool's:
// the quiet-line limit several times the quiet time after a failed exchange.
LinkTimeouts short_waits()
{
    LinkTimeouts t;
    t.answer = 100ms;
    t.late_answer_quiet = 100ms;
    t.quiet_line_limit = 600ms;
    return t;
}

std::chrono::milliseconds ms_since(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
}

} // namespace

TEST(NoisyLine, ReadsFailQuicklyAndSendNothingIntoTheNoise)
{
    FaultSlave::Faults faults;
    faults.noise_for = kForever;
    // A limit far above the quiet time, so that a later read that waits the limit again stands
    // apart from one that waits the quiet time also on a busy machine, whose noise comes late.
    LinkTimeouts waits = short_waits();
    waits.quiet_line_limit = 1500ms;
    FaultLine line(faults, waits);
    ASSERT_TRUE(line.ok());
    FaultSlave& slave = line.slave;
    ModbusConnection& connection = line.connection;

    for (int i = 0; i < 4; ++i) {
        const auto start = Clock::now();
        const ReadResult read = connection.read_registers(1, 0xF000, 1);
        const auto took = ms_since(start);
        ASSERT_FALSE(read.ok()) << "read " << i;
        EXPECT_NE(read.error->message().find("never quiet"), std::string::npos) << read.error->message();
        // The first read finds the line never quiet within the limit; later ones need only the
        // quiet time to see that it still is not.
        const auto bound = i == 0 ? waits.quiet_line_limit + 500ms : waits.quiet_line_limit - 500ms;
        EXPECT_LT(took, bound) << "read " << i;
    }
    EXPECT_TRUE(slave.requests().empty()) << slave.requests().size() << " requests were sent into the noise";
}

TEST(NoisyLine, WritesStillGoOutAndSayWhyTheyFailed)
{
    FaultSlave::Faults faults;
    faults.noise_for = kForever;
    const LinkTimeouts waits = short_waits();
    FaultLine line(faults, waits);
    ASSERT_TRUE(line.ok());
    FaultSlave& slave = line.slave;
    ModbusConnection& connection = line.connection;
    ASSERT_FALSE(connection.read_registers(1, 0xF000, 1).ok());  // finds the line never quiet

    // A STOP is worth sending through the noise: the drive may still hear it.
    const auto start = Clock::now();
    const std::optional<ModbusError> error = connection.write_register(1, 0x2000, 5);
    EXPECT_LT(ms_since(start), waits.quiet_line_limit);
    ASSERT_TRUE(error.has_value()) << "a write on a noisy line cannot be confirmed";
    EXPECT_NE(error->message().find("never quiet"), std::string::npos) << error->message();
    const auto requests = slave.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests.front(), (std::pair<uint8_t, uint16_t> {6, 0x2000}));
}

TEST(NoisyLine, DownloadStopsSoonAndKeepsNothing)
{
    std::vector<ZOLT_code> rows;
    {
        std::lock_guard lock(shared_state_lock());
        ASSERT_TRUE(activate_model("EVRO"));
        ASSERT_FALSE(ZOLT_data_main.ZOLT_code.empty()) << "EVRO's catalogue has no rows";
        rows.assign(ZOLT_data_main.ZOLT_code.begin(), ZOLT_data_main.ZOLT_code.end());
    }
    for (ZOLT_code& row : rows)
        row.CurrentValueValid = false;
    FaultSlave::Faults faults;
    faults.noise_for = kForever;
    const LinkTimeouts waits = short_waits();
    FaultLine line(faults, waits);
    ASSERT_TRUE(line.ok());
    FaultSlave& slave = line.slave;
    ModbusConnection& connection = line.connection;

    const auto start = Clock::now();
    const TransferSummary summary = download_parameters(rows, &connection, 1);
    // One full quiet-line limit to find the noise, then a quiet time and a little per request
    // until the dead-drive count stops the transfer. Each of those used to wait the full limit
    // (600 ms); the bound leaves a busy machine 300 ms a request and still stays below that.
    EXPECT_LT(ms_since(start), waits.quiet_line_limit + int(kDeadDriveLimit) * (waits.late_answer_quiet + 300ms));
    EXPECT_FALSE(summary.complete());
    EXPECT_FALSE(summary.stop_reason.empty());
    EXPECT_EQ(summary.succeeded(), 0u);
    for (const ZOLT_code& row : rows)
        EXPECT_FALSE(row.CurrentValueValid) << row.Name;
    EXPECT_TRUE(slave.requests().empty());
}

TEST(NoisyLine, ReadsWorkAgainOnceTheLineFallsQuiet)
{
    FaultSlave::Faults faults;
    faults.noise_for = 900ms;
    FaultLine line(faults, short_waits());
    ASSERT_TRUE(line.ok());
    ModbusConnection& connection = line.connection;

    const ReadResult first = connection.read_registers(1, 0xF001, 1);
    ASSERT_FALSE(first.ok());
    EXPECT_NE(first.error->message().find("never quiet"), std::string::npos) << first.error->message();
    const auto give_up = Clock::now() + 3s;
    std::optional<ReadResult> answered;
    while (!answered && Clock::now() < give_up) {
        ReadResult read = connection.read_registers(1, 0xF002, 1);
        if (read.ok())
            answered = std::move(read);
    }
    ASSERT_TRUE(answered.has_value()) << "no read got through after the noise ended";
    EXPECT_EQ(answered->values, std::vector<uint16_t> {FaultSlave::register_value(0xF002)});
}
