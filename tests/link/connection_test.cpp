// ModbusConnection on a pseudo-terminal whose far end the test plays itself.
#include "link/modbus_connection.h"
#include "link/port_list.h"
#include "link/serial_device.h"
#include "pty_pair.h"

#include <gtest/gtest.h>

#include <sys/ioctl.h>
#include <sys/stat.h>

using namespace std::chrono_literals;

// Checks how ModbusConnection claims, sets up and releases a serial line and which requests it
// refuses, with a new pseudo-terminal for each test that needs one. The tests look from outside: a
// raw open probes the exclusive mode, line_settings() reads back the line, and the far end shows
// whether bytes went out. Nobody answers there, so a request that is sent ends in a time-out. The
// remaining tests call plain functions for device paths, port names and permission advice.
TEST(ConnectionOpen, SecondConnectionOnTheSamePortFailsUntilTheFirstCloses)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    ModbusConnection first(line_settings_for(pty.path()));
    ModbusConnection second(line_settings_for(pty.path()));

    // open() returns an error on failure and nothing on success, so an empty optional means the
    // port is open.
    ASSERT_FALSE(first.open().has_value());
    const std::optional<ModbusError> refused = second.open();
    ASSERT_TRUE(refused.has_value());
    EXPECT_NE(refused->message().find("in use"), std::string::npos) << refused->message();
    EXPECT_FALSE(second.is_open());

    // Programs that take no lock are kept out by the terminal's exclusive mode.
    const int probe = ::open(pty.path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (probe >= 0) {  // only root gets this far
        // Starts at the opposite of the expected value, so a call that left it untouched could not
        // pass.
        int exclusive = 0;
        ASSERT_EQ(::ioctl(probe, TIOCGEXCL, &exclusive), 0);
        EXPECT_EQ(exclusive, 1);
        ::close(probe);
    }

    first.close();
    // The object that was refused is opened again: its failed attempt must leave nothing behind
    // that blocks a retry.
    EXPECT_FALSE(second.open().has_value());
    EXPECT_TRUE(second.is_open());
}

TEST(ConnectionOpen, ClosingReleasesExclusiveMode)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    {
        // There is no close() here: the destructor at the end of the block has to release the
        // port.
        ModbusConnection connection(line_settings_for(pty.path()));
        ASSERT_FALSE(connection.open().has_value());
    }
    // For an ordinary user this open succeeds only if exclusive mode is off; root gets through
    // either way, so the flag is read as well. O_NOCTTY keeps the terminal from becoming the
    // controlling one.
    const int probe = ::open(pty.path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(probe, 0);
    int exclusive = 1;
    ASSERT_EQ(::ioctl(probe, TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 0);
    ::close(probe);
}

class BaudReadBack : public ::testing::TestWithParam<int> {};

TEST_P(BaudReadBack, LineRunsAtTheChosenRate)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    ModbusConnection connection(line_settings_for(pty.path(), GetParam()));
    const std::optional<ModbusError> error = connection.open();
    ASSERT_FALSE(error.has_value()) << error->message();
    const std::optional<LineSettings> line = connection.line_settings();
    ASSERT_TRUE(line.has_value());
    // The exact number must come back: 14400 replaced by a standard neighbour such as 19200 would
    // fail here.
    EXPECT_EQ(line->baud, GetParam());
}

// Every rate the port dialog offers; 14400 and 28800 have no fixed termios constant.
INSTANTIATE_TEST_SUITE_P(DialogRates, BaudReadBack,
                         ::testing::Values(4800, 9600, 14400, 19200, 28800, 38400, 57600, 115200));

struct FramingCase {
    int data_bits;
    // One letter, N, E or O in these cases; the test looks at the first character to tell whether
    // a parity check is expected.
    const char* parity;
    int stop_bits;
};

void PrintTo(const FramingCase& c, std::ostream* os) { *os << c.data_bits << c.parity << c.stop_bits; }

class Framing : public ::testing::TestWithParam<FramingCase> {};

TEST_P(Framing, LineKeepsParityCheckAndStopBitsWithoutFlowControl)
{
    const FramingCase& c = GetParam();
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    ModbusConnection connection(line_settings_for(pty.path(), 19200, c.data_bits, c.parity, c.stop_bits));
    const std::optional<ModbusError> error = connection.open();
    ASSERT_FALSE(error.has_value()) << error->message();
    const std::optional<LineSettings> line = connection.line_settings();
    ASSERT_TRUE(line.has_value());
    // A pseudo-terminal always reports 8 data bits without parity bit, whatever was set;
    // the input parity check and the stop bits are kept as set.
    EXPECT_EQ(line->parity_check, c.parity[0] != 'N');
    EXPECT_EQ(line->stop_bits, c.stop_bits);
    // Must be off in every format: RTU frames are binary, and XON/XOFF handling would take the
    // bytes 0x11 and 0x13 out of them.
    EXPECT_FALSE(line->flow_control);
}

// The six formats cover every data size from 5 to 8, all three parities and both stop-bit counts,
// without trying each combination.
INSTANTIATE_TEST_SUITE_P(Formats, Framing, ::testing::Values(
    FramingCase{8, "N", 1}, FramingCase{8, "E", 1}, FramingCase{8, "O", 2},
    FramingCase{7, "E", 1}, FramingCase{6, "N", 2}, FramingCase{5, "O", 1}));

struct BadSettingsCase {
    int baud;
    int data_bits;
    const char* parity;
    int stop_bits;
    // A fragment naming the refused setting; the rest of the message is free to change.
    const char* message_part;
};

void PrintTo(const BadSettingsCase& c, std::ostream* os)
{
    *os << c.baud << "-" << c.data_bits << "[" << c.parity << "]" << c.stop_bits;
}

class BadSettings : public ::testing::TestWithParam<BadSettingsCase> {};

TEST_P(BadSettings, OpenFailsWithAMessageAndLeavesThePortFree)
{
    const BadSettingsCase& c = GetParam();
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    ModbusConnection bad(line_settings_for(pty.path(), c.baud, c.data_bits, c.parity, c.stop_bits));
    const std::optional<ModbusError> error = bad.open();
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->message().find(c.message_part), std::string::npos) << error->message();
    EXPECT_FALSE(bad.is_open());
    // The failed connection still exists at this point, so a second one can open the port only if
    // the failure kept neither lock nor exclusive mode.
    ModbusConnection good(line_settings_for(pty.path()));
    EXPECT_FALSE(good.open().has_value());
}

// Each row spoils one value and keeps the others valid, so the message can be tied to that value.
// 9 and 4 lie just outside the 5 to 8 data bits, and an empty parity text is refused like an
// unknown letter.
INSTANTIATE_TEST_SUITE_P(Cases, BadSettings, ::testing::Values(
    BadSettingsCase{0, 8, "N", 1, "baud"},
    BadSettingsCase{9600, 9, "N", 1, "data bits"},
    BadSettingsCase{9600, 4, "N", 1, "data bits"},
    BadSettingsCase{9600, 8, "M", 1, "parity"},
    BadSettingsCase{9600, 8, "", 1, "parity"},
    BadSettingsCase{9600, 8, "N", 3, "stop bits"}));

TEST(ConnectionOpen, MissingPortNamesThePath)
{
    ModbusConnection connection(line_settings_for("/dev/ttyZOLT_missing"));
    const std::optional<ModbusError> error = connection.open();
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->message().find("/dev/ttyZOLT_missing"), std::string::npos) << error->message();
}

TEST(ConnectionOpen, PermissionDeniedSaysWhatToDo)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    // Mode 0 removes every permission bit, so the open fails even for the terminal's owner.
    ASSERT_EQ(::chmod(pty.path().c_str(), 0), 0);
    // Root passes every permission check: try as an ordinary user for the length of the open.
    const bool root = ::geteuid() == 0;
    if (root) {
        // Changes the effective user id only. The real id stays root, which is what lets
        // seteuid(0) bring it back below.
        ASSERT_EQ(::seteuid(65534), 0);
    }
    ModbusConnection connection(line_settings_for(pty.path()));
    const std::optional<ModbusError> error = connection.open();
    // Root is restored before the result is checked: a failed ASSERT returns from the test and
    // would leave later tests in this process running as the other user.
    if (root) {
        ASSERT_EQ(::seteuid(0), 0);
    }
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->message().find("Permission denied"), std::string::npos) << error->message();
    EXPECT_NE(error->message().find("group"), std::string::npos) << error->message();
    EXPECT_NE(error->message().find(pty.path()), std::string::npos) << error->message();
}

TEST(ConnectionRequests, FailAtOnceWithoutTouchingTheLineWhenNotOpen)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    // Two ways of not being open are tried: never opened here, and opened then closed below.
    ModbusConnection never_opened(line_settings_for(pty.path()));
    EXPECT_FALSE(never_opened.read_registers(1, 0x3000, 1).ok());
    EXPECT_TRUE(never_opened.write_register(1, 0x2000, 1).has_value());

    ModbusConnection closed(line_settings_for(pty.path()));
    ASSERT_FALSE(closed.open().has_value());
    closed.close();
    // The clock spans the read and the write together, so neither may wait for an answer.
    const auto before = std::chrono::steady_clock::now();
    const ReadResult read = closed.read_registers(1, 0x3000, 1);
    const std::optional<ModbusError> write = closed.write_register(1, 0x2000, 1);
    const auto took = std::chrono::steady_clock::now() - before;
    ASSERT_FALSE(read.ok());
    EXPECT_NE(read.error->message().find("not open"), std::string::npos) << read.error->message();
    ASSERT_TRUE(write.has_value());
    EXPECT_LT(took, 400ms);  // well under one response time-out
    EXPECT_TRUE(pty.received(100ms).empty());
}

TEST(ConnectionRequests, UnansweredRequestTimesOutAfterAboutHalfASecond)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    ModbusConnection connection(line_settings_for(pty.path()));
    ASSERT_FALSE(connection.open().has_value());
    const auto before = std::chrono::steady_clock::now();
    const ReadResult read = connection.read_registers(1, 0x3000, 1);
    const auto took = std::chrono::steady_clock::now() - before;
    ASSERT_FALSE(read.ok());
    EXPECT_NE(read.error->message().find("timed out"), std::string::npos) << read.error->message();
    // The lower bound shows that the connection did wait for an answer, with 50 ms of slack under
    // the half second; the upper one is wide enough for a busy machine.
    EXPECT_GE(took, 450ms);
    EXPECT_LT(took, 5s);
    // The request did go out: slave 1, function 3, register 0x3000, quantity 1, CRC.
    const std::vector<uint8_t> frame = pty.received();
    const std::vector<uint8_t> expected{0x01, 0x03, 0x30, 0x00, 0x00, 0x01};
    // Six bytes are compared below; the two CRC bytes count only towards the length, 6 + 2 = 8.
    // The size is asserted first because std::equal would read past the end of a shorter frame.
    ASSERT_EQ(frame.size(), 8u);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), frame.begin()));
}

struct ArgumentCase {
    bool read;
    // An int rather than the uint8_t passed on, which a stream would print as a character instead
    // of a number.
    int slave;
    // Used by reads only; the write in this test takes a single register.
    int quantity;
    const char* message_part;
};

void PrintTo(const ArgumentCase& c, std::ostream* os)
{
    *os << (c.read ? "read" : "write") << " slave " << c.slave << " quantity " << c.quantity;
}

class ArgumentChecks : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(ArgumentChecks, RefusedWithoutARequest)
{
    const ArgumentCase& c = GetParam();
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    ModbusConnection connection(line_settings_for(pty.path()));
    ASSERT_FALSE(connection.open().has_value());
    std::optional<ModbusError> error;
    if (c.read)
        error = connection.read_registers(static_cast<uint8_t>(c.slave), 0x3000, static_cast<uint16_t>(c.quantity)).error;
    else
        error = connection.write_register(static_cast<uint8_t>(c.slave), 0x2000, 1);
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->message().find(c.message_part), std::string::npos) << error->message();
    EXPECT_TRUE(pty.received(100ms).empty());
}

// The values lie around the limits of Modbus: slaves 1 to 247 and at most 125 registers in a read.
// Slave 0 is the broadcast address, which gets no answer, so a read from it is refused. In the
// last row 247 is a valid slave, so the quantity has to be the reason.
INSTANTIATE_TEST_SUITE_P(Cases, ArgumentChecks, ::testing::Values(
    ArgumentCase{true, 0, 1, "slave"},
    ArgumentCase{true, 248, 1, "slave"},
    ArgumentCase{true, 255, 1, "slave"},
    ArgumentCase{false, 248, 1, "slave"},
    ArgumentCase{true, 1, 0, "quantity"},
    ArgumentCase{true, 1, 126, "quantity"},
    ArgumentCase{true, 247, 65535, "quantity"}));

struct PathCase {
    const char* port;
    const char* path;
};

void PrintTo(const PathCase& c, std::ostream* os) { *os << "[" << c.port << "]"; }

class DevicePath : public ::testing::TestWithParam<PathCase> {};

TEST_P(DevicePath, PortNameBecomesDevicePath)
{
    // A bare name gets "/dev/" put in front, while one that begins with a slash is kept as it is.
    EXPECT_EQ(serial_device::device_path(GetParam().port), GetParam().path);
}

// The empty name gives the prefix alone: the function reports no error for it.
INSTANTIATE_TEST_SUITE_P(Linux, DevicePath, ::testing::Values(
    PathCase{"ttyUSB0", "/dev/ttyUSB0"},
    PathCase{"ttyS12", "/dev/ttyS12"},
    PathCase{"/dev/pts/7", "/dev/pts/7"},
    PathCase{"/tmp/drive-link", "/tmp/drive-link"},
    PathCase{"", "/dev/"}));

TEST(PortList, EndsWithTheSimulatedDrive)
{
    const std::vector<SerialPortEntry> ports = comlist2();
    // back() needs an entry. There is one even on a machine without serial ports, since the
    // simulated drive is listed too.
    ASSERT_FALSE(ports.empty());
    EXPECT_EQ(ports.back().port_name, "SIM");
    EXPECT_EQ(ports.back().friendly_name, "Simulated drive");
    // Stops before the last entry, so the simulated drive may appear once only, at the end.
    for (size_t i = 0; i + 1 < ports.size(); ++i) {
        EXPECT_NE(ports[i].port_name, "SIM");
        EXPECT_FALSE(ports[i].friendly_name.empty()) << ports[i].port_name;  // never an item "=ttyS0"
    }
}

TEST(PortList, EveryPortGetsAReadableName)
{
    struct Case {
        SerialPortFacts port;
        const char* name;
    };
    // A product text is used as it stands. Without one, USB ids give "USB serial" with the maker,
    // or else the vendor id, followed by the product id if known: 0x1a86 and 0x7523 become "1a86
    // 7523", in hex without a prefix. A port with neither keeps its own name.
    const Case cases[] = {
        {{"ttyS0", "", "", std::nullopt, std::nullopt}, "ttyS0"},
        {{"ttyUSB0", "FT232R USB UART", "FTDI", 0x0403, 0x6001}, "FT232R USB UART"},
        {{"ttyUSB1", "", "FTDI", 0x0403, 0x6001}, "USB serial (FTDI 6001)"},
        {{"ttyACM0", "", "", 0x1a86, 0x7523}, "USB serial (1a86 7523)"},
        {{"ttyUSB2", "", "", 0x10c4, std::nullopt}, "USB serial (10c4)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(port_friendly_name(c.port), c.name) << c.port.port_name;
}

namespace {

TEST(PermissionMessage, AdvisesJoiningTheGroupOnlyWhereTheGroupMayReadAndWrite)
{
    struct Case {
        unsigned mode;
        const char* says;
        bool advises_joining;
    };
    // The modes are octal and carry the file type as st_mode does; the message shows just the last
    // three digits, so 020640 reads as 640. The middle digit decides: 6 and 7 contain read (4) and
    // write (2), 4 lacks write, 2 lacks read and 0 lacks both.
    const Case cases[] = {
        {020660, "usermod -aG dialout", true},
        {020670, "usermod -aG dialout", true},
        {020600, "has no read and write permission (mode 600)", false},
        {020640, "has no write permission (mode 640)", false},
        {020620, "has no read permission (mode 620)", false},
        {020000, "has no read and write permission (mode 000)", false},
    };
    for (const Case& c : cases) {
        const std::string text = serial_device::permission_message("/dev/ttyS0", c.mode, "dialout");
        EXPECT_NE(text.find("/dev/ttyS0"), std::string::npos) << text;
        EXPECT_NE(text.find(c.says), std::string::npos) << std::oct << c.mode << ": " << text;
        // Compared in both directions: the advice must also be absent where joining the group
        // would not help.
        EXPECT_EQ(text.find("usermod") != std::string::npos, c.advises_joining) << text;
        // The quoted group name is expected in every message, also in those whose usermod command
        // already names the group without quotes.
        EXPECT_NE(text.find("\"dialout\""), std::string::npos) << text;
    }
}

} // namespace
