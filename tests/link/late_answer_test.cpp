// An answer that arrives after the time-out must not be taken for the next request's answer.
#include "link/modbus_connection.h"
#include "pty_pair.h"
#include "test_catalogue.h"
#include "simulated_drive.h"
#include "fault_line.h"
#include "modbus/rtu_frame.h"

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

} // namespace

// A read answered late, as a busy drive does: whenever the late answer arrives, no read may
// return another register's value. Each register holds a value of its own.
struct LateCase {
    const char* name;
    std::chrono::milliseconds late;
    bool deaf_while_late;  // the drive throws away what it hears meanwhile, or answers it afterwards
};

void PrintTo(const LateCase& c, std::ostream* os) { *os << c.name; }

class LateAnswerHorizon : public ::testing::TestWithParam<LateCase> {};

TEST_P(LateAnswerHorizon, NoReadTakesAnotherRegistersValue)
{
    FaultSlave::Faults faults;
    constexpr uint16_t kFirst = 0x1001;
    constexpr uint16_t kLate = kFirst + 2;
    faults.late[kLate] = GetParam().late;
    faults.deaf_while_late = GetParam().deaf_while_late;
    FaultLine line(faults);
    ASSERT_TRUE(line.ok());
    ModbusConnection& connection = line.connection;

    // Read on until well after the late answer came: the reads after it must be right again.
    const auto settled = std::chrono::steady_clock::now() + GetParam().late + 3s;
    size_t right_after_settling = 0;
    for (uint32_t i = 0; i < 1000000; ++i) {
        const uint16_t address = uint16_t(kFirst + i % 0x8000);
        const ReadResult r = connection.read_registers(1, address, 1);
        if (r.ok()) {
            ASSERT_EQ(r.values, std::vector<uint16_t>{FaultSlave::register_value(address)})
                << "register 0x" << std::hex << address << " took another register's value";
        }
        if (std::chrono::steady_clock::now() > settled) {
            ASSERT_TRUE(r.ok()) << r.error->message();
            if (++right_after_settling == 5)
                break;
        }
        if (i == kLate - kFirst) {  // the late read itself has no answer in time
            EXPECT_FALSE(r.ok());
        }
    }
    EXPECT_EQ(right_after_settling, 5u);
}

INSTANTIATE_TEST_SUITE_P(Delays, LateAnswerHorizon, ::testing::Values(
    LateCase{"late_0_7s", 700ms, false},
    LateCase{"late_1_2s", 1200ms, false},
    LateCase{"late_1_2s_deaf", 1200ms, true},
    LateCase{"late_2_5s", 2500ms, false},
    LateCase{"late_5s", 5000ms, false},
    LateCase{"late_5s_deaf", 5000ms, true}));

TEST(StaleBytes, AnAnswerWaitingBeforeTheOpenIsNotTakenForTheFirstRead)
{
    FaultSlave slave;
    ASSERT_TRUE(slave.ok());
    slave.put_on_line(read_answer(0xBEEF));  // a whole answer nobody asked this connection for
    slave.start();
    ModbusConnection connection(line_settings_for(slave.path()));
    ASSERT_FALSE(connection.open().has_value());
    for (uint16_t address : {uint16_t(0xF001), uint16_t(0xF002)}) {
        const ReadResult r = connection.read_registers(1, address, 1);
        ASSERT_TRUE(r.ok()) << r.error->message();
        EXPECT_EQ(r.values, std::vector<uint16_t>{FaultSlave::register_value(address)});
    }
}

TEST(StaleBytes, AnAnswerSentTwiceIsNotTakenForTheNextRead)
{
    FaultSlave::Faults faults;
    faults.duplicate_at = 0xF002;
    faults.duplicate_gap = 0ms;
    FaultLine line(faults);
    ASSERT_TRUE(line.ok());
    ModbusConnection& connection = line.connection;
    for (uint16_t address = 0xF001; address < 0xF008; ++address) {
        const ReadResult r = connection.read_registers(1, address, 1);
        ASSERT_TRUE(r.ok()) << r.error->message();
        EXPECT_EQ(r.values, std::vector<uint16_t>{FaultSlave::register_value(address)}) << std::hex << address;
    }
}

// The answer to a write must repeat its address and value; an echo that does not is a failed write.
struct EchoCase {
    const char* name;
    std::optional<uint16_t> bad_value_at, bad_address_at;
    bool written;
};

void PrintTo(const EchoCase& c, std::ostream* os) { *os << c.name; }

class WriteEcho : public ::testing::TestWithParam<EchoCase> {};

TEST_P(WriteEcho, CountsOnlyWhenItRepeatsAddressAndValue)
{
    FaultSlave::Faults faults;
    faults.bad_echo_value_at = GetParam().bad_value_at;
    faults.bad_echo_address_at = GetParam().bad_address_at;
    FaultLine line(faults);
    ASSERT_TRUE(line.ok());
    ModbusConnection& connection = line.connection;

    const std::optional<ModbusError> error = connection.write_register(1, 0x0005, 1234);
    EXPECT_EQ(!error.has_value(), GetParam().written) << (error ? error->message() : "");
    if (error) {
        EXPECT_NE(error->message().find("echo"), std::string::npos) << error->message();
        EXPECT_FALSE(error->no_answer);
    }
    // The next exchange is its own.
    EXPECT_FALSE(connection.write_register(1, 0x0006, 4321).has_value());
    const ReadResult r = connection.read_registers(1, 0x0007, 1);
    ASSERT_TRUE(r.ok()) << r.error->message();
    EXPECT_EQ(r.values, std::vector<uint16_t>{FaultSlave::register_value(0x0007)});
}

INSTANTIATE_TEST_SUITE_P(Echoes, WriteEcho, ::testing::Values(
    EchoCase{"matching", std::nullopt, std::nullopt, true},
    EchoCase{"other_value", uint16_t(0x0005), std::nullopt, false},
    EchoCase{"other_address", std::nullopt, uint16_t(0x0005), false}));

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
    SimulatedDrive drive(serving(test_catalogue()));
    ASSERT_TRUE(drive.ok());
    drive.sim().set_reg(0x1003, 1111);
    drive.sim().set_reg(0x1004, 2222);

    GetParam().inject(drive.sim());
    const ReadResult first = drive.connection()->read_registers(1, 0x1003, 1);
    EXPECT_FALSE(first.ok());
    drive.sim().clear_faults();

    const ReadResult second = drive.connection()->read_registers(1, 0x1004, 1);
    ASSERT_TRUE(second.ok()) << second.error->message();
    EXPECT_EQ(second.values, std::vector<uint16_t>{2222});
    const ReadResult third = drive.connection()->read_registers(1, 0x1003, 1);
    ASSERT_TRUE(third.ok()) << third.error->message();
    EXPECT_EQ(third.values, std::vector<uint16_t>{1111});
}

INSTANTIATE_TEST_SUITE_P(Faults, FailedExchange, ::testing::Values(
    LineFault{"late", [](DriveSimulator& sim) { sim.delay_next_reply(std::chrono::milliseconds(700)); }},
    LineFault{"corrupt_crc", [](DriveSimulator& sim) { sim.set_corrupt_crc(true); }},
    LineFault{"wrong_slave", [](DriveSimulator& sim) { sim.set_wrong_slave(true); }},
    LineFault{"exception", [](DriveSimulator& sim) { sim.set_exception(4); }},
    LineFault{"silent", [](DriveSimulator& sim) { sim.set_silent(true); }}));
