// Our master against an outside Modbus RTU slave (pymodbus) over a socat pseudo-terminal pair.
#include "link/modbus_connection.h"
#include "pty_pair.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>

using namespace std::chrono_literals;

namespace {

// Runs two helper processes for each test: socat joins two pseudo-terminals, the pymodbus server
// answers on one and the test's own connection opens the other.
class PymodbusPeer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        ours_ = (dir_.path() + "/master").toStdString();
        const QString theirs = dir_.path() + "/slave";
        socat_.start("socat", {"-d", "-d", "pty,raw,echo=0,link=" + QString::fromStdString(ours_),
                               "pty,raw,echo=0,link=" + theirs});
        ASSERT_TRUE(socat_.waitForStarted(10000)) << "socat is missing (scripts/install-deps installs it)";
        // A started socat has not necessarily made its links yet. Both paths must exist before the
        // server is given its end, or it could find nothing to open.
        ASSERT_TRUE(eventually([&] {
            return std::filesystem::exists(ours_) && std::filesystem::exists(theirs.toStdString());
        }));
        // The rate of 19200 is the one the tests open our side with.
        server_.start("/usr/bin/python3", {ZOLT_SOURCE_DIR "/tests/link/pymodbus_rtu_server.py", theirs, "19200", "1"});
        ASSERT_TRUE(server_.waitForStarted(10000));
    }
    void TearDown() override
    {
        // The server goes first, while its line still exists. Waiting after each kill lets the
        // process end before its QProcess is destroyed.
        for (QProcess* process : {&server_, &socat_}) {
            process->kill();
            process->waitForFinished(5000);
        }
    }

    // Opens our side and waits until the peer answers (it takes a moment to start).
    void connect(ModbusConnection& connection)
    {
        const std::optional<ModbusError> error = connection.open();
        ASSERT_FALSE(error.has_value()) << error->message();
        // waitForStarted only tells that the interpreter runs, not that the server listens, so
        // register 0 is read again and again for up to 30 s until one read succeeds.
        const ::testing::AssertionResult answered = eventually([&] { return connection.read_registers(1, 0, 1).ok(); }, 30s);
        ASSERT_TRUE(answered) << "pymodbus server did not answer: "
                              << server_.readAllStandardError().toStdString();
    }

    // Declared first and so destroyed last: the directory holding the links outlives both process
    // objects.
    QTemporaryDir dir_;
    std::string ours_;
    QProcess socat_;
    QProcess server_;
};

} // namespace

TEST_F(PymodbusPeer, ReadsAndWritesHoldingRegisters)
{
    ModbusConnection connection(line_settings_for(ours_, 19200));
    connect(connection);

    const ReadResult one = connection.read_registers(1, 5, 1);
    ASSERT_TRUE(one.ok()) << one.error->message();
    // Registers not yet written hold 1000 plus their address in these tests, so a read from the
    // wrong address shows: 5 gives 1005, 42 gives 1042.
    EXPECT_EQ(one.values, std::vector<uint16_t>{1005});

    const ReadResult three = connection.read_registers(1, 10, 3);
    ASSERT_TRUE(three.ok()) << three.error->message();
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(three.values, (std::vector<uint16_t>{1010, 1011, 1012}));

    // 54321 is above 32767, so it also shows that the top bit survives both ways; taken as signed
    // it would be -11215.
    const std::optional<ModbusError> written = connection.write_register(1, 7, 54321);
    ASSERT_FALSE(written.has_value()) << written->message();
    const ReadResult back = connection.read_registers(1, 7, 1);
    ASSERT_TRUE(back.ok()) << back.error->message();
    EXPECT_EQ(back.values, std::vector<uint16_t>{54321});
}

TEST_F(PymodbusPeer, ExceptionAnswerIsAnErrorAndTheLineStaysUsable)
{
    ModbusConnection connection(line_settings_for(ours_, 19200));
    connect(connection);

    const ReadResult outside = connection.read_registers(1, 500, 1);  // beyond the peer's registers
    ASSERT_FALSE(outside.ok());
    EXPECT_FALSE(outside.error->message().empty());

    // A different register with its own value shows that nothing of the exception answer is left
    // over for this read.
    const ReadResult inside = connection.read_registers(1, 42, 1);
    ASSERT_TRUE(inside.ok()) << inside.error->message();
    EXPECT_EQ(inside.values, std::vector<uint16_t>{1042});
}
