// zolt-cli over Modbus TCP: the same DownLoad as over RTU, a DownLoad from a Modbus TCP server we
// did not write (pymodbus), and a port where nothing listens.
#include "eventually.h"
#include "test_catalogue.h"
#include "zolt_cli.h"

#include "simulated_drive.h"
#include "test_files.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace {

// Parameter addresses of the active catalogue (group header rows left out).
std::vector<uint16_t> parameter_addresses()
{
    // Needs the model activated beforehand; the order is that of the catalogue, which decides the
    // value each register gets in the test below.
    std::vector<uint16_t> addresses;
    for (const ZOLT_code& row : ZOLT_data_main.ZOLT_code)
        if (!row.FirstMenu)
            addresses.push_back(parameter_address(row));
    return addresses;
}

TEST(CliOverTcp, DownloadGivesTheSameFileAsOverRtu)
{
    ASSERT_TRUE(activate_real_model("EVRO"));
    SimulatedDrive rtu_drive({}, SimulatedDrive::Master::Other);
    SimulatedDrive tcp_drive(over_tcp({}), SimulatedDrive::Master::Other);
    ASSERT_TRUE(rtu_drive.ok());
    ASSERT_TRUE(tcp_drive.ok());
    // Every parameter holds a value of its own in both drives, so a row that got another
    // register's answer shows in the file.
    uint16_t distinct = 101;
    // Steps of 7 from 101 reach 101 + 625 * 7 = 4476 for the last parameter, well short of
    // wrapping at 65536, so no value occurs twice.
    for (uint16_t address : parameter_addresses()) {
        rtu_drive.sim().set_reg(address, distinct);
        tcp_drive.sim().set_reg(address, distinct);
        distinct = uint16_t(distinct + 7);
    }

    QTemporaryDir dir;
    const QString rtu_file = dir.filePath("rtu.txt"), tcp_file = dir.filePath("tcp.txt");
    const CliRun rtu = zolt_cli({"download", "--port", QString::fromStdString(rtu_drive.port_name()), "--model",
                                 "EVRO", "-o", rtu_file});
    const CliRun tcp = zolt_cli({"download", "--port", QString::fromStdString(tcp_drive.port_name()), "--model",
                                 "EVRO", "-o", tcp_file, "--baud", "4800", "--parity", "E"});  // ignored over TCP
    EXPECT_EQ(rtu.status, 0) << rtu.err.right(300).toStdString();
    EXPECT_EQ(tcp.status, 0) << tcp.err.right(300).toStdString();
    EXPECT_EQ(tcp.out, "626 read, 0 failed\n");
    const QByteArray expected = read_file(rtu_file);
    // Stops here if the RTU file is short; otherwise two equally incomplete files would compare as
    // equal.
    ASSERT_EQ(expected.count('\n'), 627);
    // The first parameter's value shows that the file holds what was set above.
    EXPECT_TRUE(expected.contains("=101\r\n"));
    EXPECT_EQ(read_file(tcp_file), expected);
}

// The pymodbus server answers unit 3 only; register a holds a ^ 0x5A5A.
TEST(CliOverTcp, DownloadFromAnOutsideTcpServer)
{
    ASSERT_TRUE(activate_real_model("EVRO"));
    QProcess server;
    server.start("/usr/bin/python3", {ZOLT_SOURCE_DIR "/tests/link/pymodbus_tcp_server.py", "3"});
    ASSERT_TRUE(server.waitForStarted(10000));
    QByteArray line;
    // Output can arrive in pieces, so it is gathered until a whole line is there. If the time runs
    // out, the check below fails and prints what the server wrote to standard error.
    eventually([&] {
        line += server.readAllStandardOutput();
        return line.contains('\n');
    }, std::chrono::seconds(60));
    ASSERT_TRUE(line.startsWith("port ")) << line.toStdString() << server.readAllStandardError().toStdString();
    // Cuts off the five characters of "port " and the line end: "port 5020\n" gives "5020".
    const QString port_name = "tcp://127.0.0.1:" + QString::fromLatin1(line.mid(5).trimmed());

    QTemporaryDir dir;
    const QString file = dir.filePath("pymodbus.txt");
    // The slave number must equal the unit passed to the server at its start.
    const CliRun r = zolt_cli({"download", "--port", port_name, "--slave", "3", "--model", "EVRO", "-o", file});
    // Stopped before the checks, since a failing ASSERT leaves the test at once; waiting
    // afterwards lets the process end before its QProcess is destroyed.
    server.kill();
    server.waitForFinished(5000);
    EXPECT_EQ(r.status, 0) << r.err.right(300).toStdString();
    EXPECT_EQ(r.out, "626 read, 0 failed\n");

    const QList<QByteArray> lines = read_file(file).split('\n');
    // Model line, 626 values and the empty piece after the last line end.
    ASSERT_EQ(lines.size(), 628);
    EXPECT_EQ(lines[0], "model=EVRO\r");
    for (int i = 1; i < 627; ++i) {
        const QList<QByteArray> parts = lines[i].trimmed().split('=');
        ASSERT_EQ(parts.size(), 2) << lines[i].toStdString();
        bool ok = false;
        // Base 16 accepts the "0x" prefix, so the key needs no trimming.
        const unsigned address = parts[0].toUInt(&ok, 16);
        ASSERT_TRUE(ok) << lines[i].toStdString();
        // XOR with a constant gives each address a different value, so an answer saved in the
        // wrong row shows. For 0xF00A the file must hold 0xAA50, written as 43600.
        EXPECT_EQ(parts[1].toUInt(), address ^ 0x5A5A) << lines[i].toStdString();
    }
}

TEST(CliOverTcp, PortWhereNothingListensGivesOneMessageAndNoFile)
{
    // A free loopback port: bound to find one, then closed.
    const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port field is still zero, which asks the system to pick a free port; getsockname then
    // reads back which one it chose.
    ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(probe);
    // The port is stored in network byte order and must be converted before it is printed.
    const QString port = QString::number(ntohs(address.sin_port));

    QTemporaryDir dir;
    const CliRun r = zolt_cli({"download", "--port", "tcp://127.0.0.1:" + port, "--model", "EVRO", "-o",
                               dir.filePath("x.txt")});
    EXPECT_EQ(r.status, 1);
    // Comparing the whole of standard error, not a part of it, is what proves that there is a
    // single message.
    EXPECT_EQ(r.err, "zolt-cli: cannot open port 'tcp://127.0.0.1:" + port.toUtf8()
                         + "': Cannot connect to 127.0.0.1:" + port.toUtf8() + ": Connection refused\n");
    // The port is opened before there is anything to save, so a refused connection must not leave
    // an empty file behind.
    EXPECT_FALSE(QFile::exists(dir.filePath("x.txt")));
}

} // namespace
