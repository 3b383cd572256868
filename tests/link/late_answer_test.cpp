// An answer that arrives after the time-out must not be taken for the next request's answer.
#include "link/modbus.h"
#include "pty_pair.h"
#include "simulated_drive.h"
#include "sim/rtu_frame.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Answer of slave 1 to a single-register read.
std::vector<uint8_t> read_answer(uint16_t value)
{
    std::vector<uint8_t> frame{0x01, 0x03, 0x02, static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
    rtu::append_crc(frame);
    return frame;
}

void send(const PtyPair& pty, const std::vector<uint8_t>& frame)
{
    ASSERT_EQ(::write(pty.master(), frame.data(), frame.size()), static_cast<ssize_t>(frame.size()));
}

} // namespace

TEST(LateAnswer, IsDroppedBeforeTheNextRequest)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    ModbusConnection connection(line_settings_for(pty.path()));
    ASSERT_FALSE(connection.open().has_value());

    std::vector<uint8_t> second_request;
    std::thread drive([&] {
        // First request: answered 200 ms after the master gave up on it.
        if (pty.received(5s).empty())
            return;
        std::this_thread::sleep_for(700ms);
        send(pty, read_answer(0x1111));
        // Second request: answered at once.
        second_request = pty.received(5s);
        send(pty, read_answer(0x2222));
    });

    const ReadResult first = connection.read_registers(1, 0xF001, 1);
    const ReadResult second = connection.read_registers(1, 0xF002, 1);
    drive.join();

    EXPECT_FALSE(first.ok());
    ASSERT_TRUE(second.ok()) << second.error->message();
    ASSERT_EQ(second.values.size(), 1u);
    EXPECT_EQ(second.values[0], 0x2222);
    // The second request went out only after the late answer had come and gone.
    ASSERT_GE(second_request.size(), 4u);
    EXPECT_EQ(second_request[2], 0xF0);
    EXPECT_EQ(second_request[3], 0x02);
}

// The same against the drive simulator, and the other ways an exchange can go wrong: after
// each, the next request gets its own answer.

namespace {

struct LineFault {
    const char* name;
    std::function<void(DriveSimulator&)> inject;
};

void PrintTo(const LineFault& fault, std::ostream* os) { *os << fault.name; }

class FailedExchange : public ::testing::TestWithParam<LineFault> {};

} // namespace

TEST_P(FailedExchange, NextRequestGetsItsOwnAnswer)
{
    SimulatedDrive drive;
    const std::optional<std::string> error = drive.start();
    ASSERT_FALSE(error.has_value()) << *error;
    drive.sim->set_reg(0x1003, 1111);
    drive.sim->set_reg(0x1004, 2222);

    GetParam().inject(*drive.sim);
    const ReadResult first = drive.connection->read_registers(1, 0x1003, 1);
    EXPECT_FALSE(first.ok());
    drive.sim->clear_faults();

    const ReadResult second = drive.connection->read_registers(1, 0x1004, 1);
    ASSERT_TRUE(second.ok()) << second.error->message();
    EXPECT_EQ(second.values, std::vector<uint16_t>{2222});
    const ReadResult third = drive.connection->read_registers(1, 0x1003, 1);
    ASSERT_TRUE(third.ok()) << third.error->message();
    EXPECT_EQ(third.values, std::vector<uint16_t>{1111});
}

INSTANTIATE_TEST_SUITE_P(Faults, FailedExchange, ::testing::Values(
    LineFault{"late", [](DriveSimulator& sim) { sim.delay_next_reply(std::chrono::milliseconds(700)); }},
    LineFault{"corrupt_crc", [](DriveSimulator& sim) { sim.set_corrupt_crc(true); }},
    LineFault{"wrong_slave", [](DriveSimulator& sim) { sim.set_wrong_slave(true); }},
    LineFault{"exception", [](DriveSimulator& sim) { sim.set_exception(4); }},
    LineFault{"silent", [](DriveSimulator& sim) { sim.set_silent(true); }}));
