// `zolt-cli simulate` as a process: ready line, link to the device, trace, clean exit.
#include "eventually.h"
#include "rtu_master.h"

#include "catalog/model_registry.h"
#include "catalog/register_map.h"
#include "link/modbus_connection.h"
#include "sim/drive_simulator.h"

#include <modbus.h>

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

const QString ZoltCli = QStringLiteral(ZOLT_BINARY_DIR "/zolt-cli");

::testing::AssertionResult wait_for_line(QProcess& p, QString& collected, const QString& prefix)
{
    // Reading empties the process's buffer, so each piece is appended to the caller's string.
    // Lines that arrived earlier can then still be searched after a later wait.
    return eventually([&] {
        collected += QString::fromUtf8(p.readAllStandardOutput());
        for (const QString& line : collected.split('\n'))
            if (line.startsWith(prefix))
                return true;
        return false;
    }, std::chrono::seconds(15));
}

// Covers a serial-line simulator from its ready line through a few requests to its end, with the
// trace compared to the requests sent.
TEST(CliSimulate, ServesAtTheLinkTracesAndCleansUp)
{
    ASSERT_TRUE(QFileInfo::exists(ZoltCli)) << "build the zolt-cli target first";
    QTemporaryDir dir;
    const QString link = dir.filePath("drive");
    QProcess p;
    p.start(ZoltCli, {"simulate", "--model", "EVRO", "--link", link, "--slave", "3", "--trace"});
    ASSERT_TRUE(p.waitForStarted());
    QString out;
    ASSERT_TRUE(wait_for_line(p, out, "ready ")) << out.toStdString();
    // startsWith on the whole output also requires the ready line to be the first thing printed.
    EXPECT_TRUE(out.startsWith("ready " + link + "\n")) << out.toStdString();
    const QFileInfo info(link);
    EXPECT_TRUE(info.isSymLink());
    // The link leads to a pseudo-terminal, which Linux places in this directory.
    EXPECT_TRUE(info.symLinkTarget().startsWith("/dev/pts/")) << info.symLinkTarget().toStdString();

    {
        // The scope closes the master's side of the line before the simulator is told to stop.
        RtuMaster master(link.toStdString(), 3);
        ASSERT_TRUE(master.connected());
        auto status = master.read(reg::RunStatus);
        ASSERT_TRUE(status.ok) << status.error;
        EXPECT_EQ(status.values[0], reg::RunStatusStopped);
        EXPECT_TRUE(master.write(reg::SpeedSetpoint, 2000).ok);
        // Modbus exception 2 means an illegal data address: the simulator answers, but has no such
        // register.
        EXPECT_TRUE(master.read(0xF0FF).is_exception(2));
    }
    // This was the last request, so once its trace line is there, those of the two earlier
    // requests are already in the collected text.
    ASSERT_TRUE(wait_for_line(p, out, "slave 3 function 3 address 0xF0FF quantity 1 -> exception 2")) << out.toStdString();
    EXPECT_TRUE(out.contains("slave 3 function 3 address 0x3000 quantity 1 -> ok\n")) << out.toStdString();
    EXPECT_TRUE(out.contains("slave 3 function 6 address 0x1000 value 2000 -> ok\n")) << out.toStdString();

    p.terminate();  // SIGTERM
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
    // QFileInfo caches what it read, so a new object is needed here. isSymLink is asked because
    // exists() follows the link and would miss one left dangling.
    EXPECT_FALSE(QFileInfo(link).isSymLink()) << "the link outlived the simulator";
}

TEST(CliSimulate, ServesModbusTcpOnLoopbackAtAFreePort)
{
    ASSERT_TRUE(QFileInfo::exists(ZoltCli)) << "build the zolt-cli target first";
    QProcess p;
    p.start(ZoltCli, {"simulate", "--model", "EVRO", "--tcp", "0", "--slave", "4", "--trace"});
    ASSERT_TRUE(p.waitForStarted());
    QString out;
    ASSERT_TRUE(wait_for_line(p, out, "ready ")) << out.toStdString();
    // Only the first line is taken, as trace output may follow it.
    const QString ready = out.section('\n', 0, 0);
    ASSERT_TRUE(ready.startsWith("ready tcp://127.0.0.1:")) << ready.toStdString();  // loopback unless told otherwise
    const int port = ready.section(':', -1).toInt();
    ASSERT_GT(port, 0);

    modbus_t* master = modbus_new_tcp("127.0.0.1", port);
    ASSERT_NE(master, nullptr);
    modbus_set_slave(master, 4);
    modbus_set_response_timeout(master, 2, 0);
    ASSERT_EQ(modbus_connect(master), 0) << modbus_strerror(errno);
    uint16_t status = 0;
    // libmodbus returns the number of registers read, so 1 is success here and -1 an error.
    EXPECT_EQ(modbus_read_registers(master, reg::RunStatus, 1, &status), 1) << modbus_strerror(errno);
    EXPECT_EQ(status, reg::RunStatusStopped);
    EXPECT_EQ(modbus_write_register(master, reg::SpeedSetpoint, 2000), 1) << modbus_strerror(errno);
    modbus_close(master);
    modbus_free(master);
    // The write came last, so its trace line implies that the line of the read is there too.
    ASSERT_TRUE(wait_for_line(p, out, "slave 4 function 6 address 0x1000 value 2000 -> ok")) << out.toStdString();
    EXPECT_TRUE(out.contains("slave 4 function 3 address 0x3000 quantity 1 -> ok\n")) << out.toStdString();

    p.terminate();
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
}

// --slaves: one TCP port, one drive per address, each with the values an in-process simulator of
// the same slave list has; other addresses get no answer.
TEST(CliSimulate, ServesSeveralSlavesOnOnePort)
{
    ASSERT_TRUE(QFileInfo::exists(ZoltCli)) << "build the zolt-cli target first";
    QProcess p;
    p.start(ZoltCli, {"simulate", "--model", "EVRO", "--tcp", "0", "--slaves", "3,8", "--trace"});
    ASSERT_TRUE(p.waitForStarted());
    QString out;
    ASSERT_TRUE(wait_for_line(p, out, "ready ")) << out.toStdString();
    // Everything after the first blank of the ready line is the address, in the form the
    // connection's settings accept.
    const std::string port_name = out.section('\n', 0, 0).section(' ', 1).toStdString();

    // Built from the same model and slave list as the process, so both should hold the same values
    // register by register.
    DriveSimulator expected({.model = "EVRO", .slaves = {3, 8}});
    const ZOLT_data& evro = *find_model("EVRO");
    Modbusinis settings;
    settings.Address = port_name;
    ModbusConnection link(settings);
    // open() gives something that is true on failure, hence the inverted check.
    ASSERT_FALSE(link.open()) << port_name;
    bool drives_differ = false;
    for (const ZOLT_code& row : evro.ZOLT_code) {
        if (row.FirstMenu)
            continue;
        const uint16_t address = parameter_address(row);
        const ReadResult third = link.read_registers(3, address, 1), eighth = link.read_registers(8, address, 1);
        ASSERT_TRUE(third.ok() && eighth.ok()) << std::hex << address;
        EXPECT_EQ(third.values[0], *expected.slave_reg(3, address)) << std::hex << address;
        EXPECT_EQ(eighth.values[0], *expected.slave_reg(8, address)) << std::hex << address;
        // One differing register is enough. If both drives held equal values, the comparisons
        // above could not tell whether the addresses were swapped.
        drives_differ = drives_differ || third.values[0] != eighth.values[0];
    }
    EXPECT_TRUE(drives_differ) << "slaves 3 and 8 hold the same values";
    // Address 1 is not in the list, so nobody answers and the read fails. The trace below shows
    // that the request did reach the simulator.
    EXPECT_FALSE(link.read_registers(1, reg::RunStatus, 1).ok());
    link.close();
    ASSERT_TRUE(wait_for_line(p, out, "slave 1 function 3 address 0x3000 quantity 1 -> other slave")) << out.toStdString();

    p.terminate();
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 0);
}

TEST(CliSimulate, RefusesBadArguments)
{
    ASSERT_TRUE(QFileInfo::exists(ZoltCli)) << "build the zolt-cli target first";
    struct Case {
        QStringList args;
        const char* message;
    };
    // Several cases sit just outside a limit: 65536 is above the highest port, 126 above the 125
    // registers a Modbus read can ask for, and 248 above the highest slave address, while 0 is the
    // broadcast address.
    const Case cases[] = {
        {{"simulate", "--model", "ZETA", "--link", "/tmp/unused-link"}, "unknown model 'ZETA'"},
        {{"simulate", "--model", "EVRO"}, "--link or --tcp"},
        {{"simulate", "--model", "EVRO", "--link", "/tmp/unused-link", "--tcp", "0"}, "--link or --tcp"},
        {{"simulate", "--model", "EVRO", "--tcp", "127.0.0.1:65536"}, "--tcp takes"},
        {{"simulate", "--model", "EVRO", "--tcp", "::1:502"}, "--tcp takes"},
        {{"simulate", "--model", "EVRO", "--tcp", "localhost:"}, "--tcp takes"},
        {{"simulate", "--model", "EVRO", "--link", "/tmp/unused-link", "--slave", "0"}, "--slave"},
        {{"simulate", "--model", "EVRO", "--link", "/tmp/unused-link", "--max-block", "0"}, "--max-block"},
        {{"simulate", "--model", "EVRO", "--link", "/tmp/unused-link", "--max-block", "126"}, "--max-block"},
        {{"simulate", "--model", "EVRO", "--link", "/tmp/unused-link", "--slaves", "1,248"}, "--slaves takes"},
        {{"simulate", "--model", "EVRO", "--link", "/tmp/unused-link", "--slaves", "0,1"}, "--slaves takes"},
        {{"simulate", "--model", "EVRO", "--link", "/tmp/unused-link", "--slaves", "1,2,1"}, "--slaves takes"},
        {{"simulate", "--model", "EVRO", "--link", "/tmp/unused-link", "--slaves", "1,,2"}, "--slaves takes"},
        {{"simulate", "--model", "EVRO", "--link", "/tmp/unused-link", "--slaves", "1;2"}, "--slaves takes"},
        {{"simulate", "--model", "EVRO", "--link", "/tmp/unused-link", "--slaves", "1,2", "--slave", "3"},
         "not both"},
    };
    for (const auto& c : cases) {
        QProcess p;
        p.start(ZoltCli, c.args);
        // Arguments accepted by mistake would leave the simulator serving, and this wait would run
        // out.
        ASSERT_TRUE(p.waitForFinished(10000));
        EXPECT_EQ(p.exitCode(), 2) << c.args.join(' ').toStdString();
        const QString err = QString::fromUtf8(p.readAllStandardError());
        EXPECT_TRUE(err.contains(c.message)) << err.toStdString();
        // The refusal has to come before anything is created, so no link may be left at the given
        // path.
        EXPECT_FALSE(QFileInfo(QStringLiteral("/tmp/unused-link")).isSymLink());
    }
}

} // namespace
