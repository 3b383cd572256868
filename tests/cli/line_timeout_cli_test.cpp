// --timeout MS of the verbs that open a drive's line: the answer time-out of their connection,
// range-checked before any port is opened.
#include "fault_slave.h"
#include "test_files.h"
#include "zolt_cli.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>

using namespace std::chrono_literals;

namespace {

// P0.10 of EVRO, the register its slow answers come from.
constexpr uint16_t kSlowRegister = 0xF00A;

// The arguments that run a verb against port (a drive of EVRO at slave 1), files in dir.
QStringList verb_arguments(const QString& verb, const QString& port, const QTemporaryDir& dir)
{
    if (verb == "download")
        return {"download", "--port", port, "--model", "EVRO", "-o", dir.filePath("evro.txt")};
    if (verb == "upload")
        return {"upload", dir.filePath("p010.txt"), "--port", port, "--model", "EVRO", "--eeprom"};
    if (verb == "diff")
        return {"diff", dir.filePath("p010.txt"), "--port", port, "--model", "EVRO"};
    if (verb == "monitor")
        return {"monitor", "--port", port, "--model", "EVRO", "--items", "0xF00A", "--count", "1", "--csv"};
    return {"backup", "--inventory", dir.filePath("plant.csv"), "--out", dir.filePath("backups")};
}

// The files verb_arguments names: a parameter file with P0.10 alone, and an inventory of one
// drive on port.
void write_verb_files(const QTemporaryDir& dir, const QString& port)
{
    write_file(dir.filePath("p010.txt"), "model=EVRO\r\n0xF00A=" +
                                             QByteArray::number(FaultSlave::register_value(kSlowRegister)) + "\r\n");
    write_file(dir.filePath("plant.csv"), "name,port,slave,model\ndrive,"+ port.toUtf8() + ",1,EVRO\n");
}

class LineTimeout : public ::testing::TestWithParam<const char*> {};

// A time-out out of range is refused before the port is touched: the port named does not
// exist, so opening it would end with status 1.
TEST_P(LineTimeout, OutOfRangeIsRefusedWithStatusTwoBeforeThePortIsOpened)
{
    QTemporaryDir dir;
    const QString missing_port = dir.filePath("no-such-port");
    write_verb_files(dir, missing_port);
    for (const char* value : {"9", "10001", "fast", ""}) {
        const CliRun run = zolt_cli(verb_arguments(GetParam(), missing_port, dir) + QStringList {"--timeout", value});
        EXPECT_EQ(run.status, 2) << GetParam() << " --timeout '" << value << "'";
        EXPECT_TRUE(run.err.contains("--timeout must be 10 to 10000 ms")) << run.err.toStdString();
        EXPECT_FALSE(run.err.contains("cannot open")) << run.err.toStdString();
    }
}

// A drive that answers P0.10 after 600 ms: missed with the default time-out of 500 ms, read
// with --timeout 1000.
TEST_P(LineTimeout, ADriveAnsweringAfter600MsNeedsALongerTimeOut)
{
    const QString verb = GetParam();
    FaultSlave::Faults faults;
    faults.slow_at[kSlowRegister] = 600ms;
    FaultSlave slave(faults);
    ASSERT_TRUE(slave.ok());
    slave.start();
    QTemporaryDir dir;
    const QString port = QString::fromStdString(slave.path());
    write_verb_files(dir, port);

    // diff: 2 for a row it could not read; 1 for the rows the file has no value for.
    const int missed_status = verb == "diff" ? 2 : 1;
    const int read_status = verb == "diff" ? 1 : 0;
    const CliRun missed = zolt_cli(verb_arguments(verb, port, dir));
    EXPECT_EQ(missed.status, missed_status) << verb.toStdString() << ": " << missed.out.toStdString();

    const CliRun read = zolt_cli(verb_arguments(verb, port, dir) + QStringList {"--timeout", "1000"});
    EXPECT_EQ(read.status, read_status) << verb.toStdString() << ": " << read.err.toStdString();
    const QByteArray value = QByteArray::number(FaultSlave::register_value(kSlowRegister));
    if (verb == "diff") {
        EXPECT_FALSE(read.out.contains("P0.10\t")) << "the file and the drive agree on P0.10";
        EXPECT_TRUE(read.out.contains("P0.11\t")) << read.out.left(200).toStdString();
    } else if (verb == "download") {
        EXPECT_TRUE(read_file(dir.filePath("evro.txt")).contains("\r\n0xF00A=" + value + "\r\n"));
    } else if (verb == "upload") {
        EXPECT_TRUE(read.out.startsWith("1 written, 0 failed")) << read.out.toStdString();
    } else if (verb == "monitor") {
        EXPECT_TRUE(read.out.trimmed().endsWith("," + value)) << read.out.toStdString();
    } else if (verb == "backup") {
        EXPECT_TRUE(read.out.contains("1 of 1 drives backed up")) << read.out.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Verbs, LineTimeout, ::testing::Values("download", "upload", "diff", "monitor", "backup"));

} // namespace
