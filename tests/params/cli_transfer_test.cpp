// zolt-cli download / upload, run as processes against the drive simulator.
#include "test_catalogue.h"
#include "zolt_cli.h"
#include "fault_slave.h"

#include "catalog/limits.h"
#include "catalog/parameter_code.h"
#include "catalog/register_map.h"
#include "params/transfer_plan.h"
#include "params/transfers.h"
#include "simulated_drive.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>

#include <cstdio>
#include <set>

namespace {

// A file line as Save writes it: "0xF001=2\r\n".
QByteArray file_line(uint16_t address, uint16_t value)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "0x%04X=%d\r\n", unsigned(address), int(value));
    return buf;
}

class CliTransfer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(activate_real_model("EVRO"));
        ASSERT_TRUE(drive.start({}, SimulatedDrive::Master::Other));  // an EVRO drive for zolt-cli
        port = QString::fromStdString(drive.port_name());
    }
    SimulatedDrive drive;
    QString port;
    QTemporaryDir dir;
};

TEST_F(CliTransfer, DownloadReadsEveryParameterAndSavesTheFile)
{
    const QString file = dir.filePath("evro.txt");
    const CliRun r = zolt_cli({"download", "--port", port, "--model", "EVRO", "-o", file});
    EXPECT_EQ(r.status, 0) << r.err.right(500).toStdString();
    EXPECT_EQ(r.out, "626 read, 0 failed\n");
    EXPECT_TRUE(r.err.contains("DownLoad 626/626"));
    // Every parameter read once on its own, and once more in a run to prove it (reads longer than
    // the drive takes are refused, and shorter ones tried).
    std::map<uint16_t, int> singles, in_runs;
    for (const SimRequest& request : drive.sim().request_log()) {
        if (request.function != 3 || request.answer != "ok")
            continue;
        for (uint16_t k = 0; k < request.value_or_quantity; ++k)
            ++(request.value_or_quantity == 1 ? singles : in_runs)[uint16_t(request.address + k)];
    }
    EXPECT_EQ(singles.size(), 626u);
    for (const ZOLT_code& row : ZOLT_data_main.ZOLT_code) {
        if (!row.FirstMenu) {
            EXPECT_EQ(singles[parameter_address(row)] + in_runs[parameter_address(row)], 2) << row.Name;
        }
    }

    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    ASSERT_EQ(lines.size(), 628);  // model line, 626 values, nothing after the last line end
    EXPECT_EQ(lines[0], "model=EVRO\r");
    const ZOLT_code& first = ZOLT_data_main.ZOLT_code[1];
    EXPECT_EQ(lines[1] + "\n", file_line(parameter_address(first), *drive.sim().reg(parameter_address(first))));
}

TEST_F(CliTransfer, UploadWritesTheFileToRamOrEepromAddresses)
{
    const ZOLT_code& row = ZOLT_data_main.ZOLT_code[1];
    const uint16_t address = parameter_address(row);
    const uint16_t value = *drive.sim().reg(address);
    const QString file = dir.filePath("one.txt");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("model=EVRO\r\n" + file_line(address, value));
    f.close();

    drive.sim().clear_request_log();
    CliRun r = zolt_cli({"upload", file, "--port", port, "--model", "EVRO"});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "1 written, 0 failed, 0 skipped\n");
    ASSERT_EQ(drive.sim().request_log().size(), 1u);
    EXPECT_EQ(drive.sim().request_log()[0].function, 6);
    EXPECT_EQ(drive.sim().request_log()[0].address, *ram_address(row.GroupAddr, row.SerialAddr));
    EXPECT_EQ(drive.sim().request_log()[0].value_or_quantity, value);

    drive.sim().clear_request_log();
    r = zolt_cli({"upload", file, "--port", port, "--model", "EVRO", "--eeprom"});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    ASSERT_EQ(drive.sim().request_log().size(), 1u);
    EXPECT_EQ(drive.sim().request_log()[0].address, address);
}

// A whole backup written back in blocks of up to 12 registers, each run read back: the drive
// then equals the file again (diff finds nothing), with one block write and one read per run.
TEST_F(CliTransfer, BlockUploadOfAWholeBackupLeavesTheDriveEqualToTheFile)
{
    const QString file = dir.filePath("evro.txt");
    ASSERT_EQ(zolt_cli({"download", "--port", port, "--model", "EVRO", "-o", file}).status, 0);

    // Change every plain number that no limit refers to and whose own limits are fixed: the
    // file's values are then accepted whatever order they arrive in.
    std::set<uint16_t> referenced;
    for (const ZOLT_code& row : ZOLT_data_main.ZOLT_code) {
        if (const auto ref = min_reference(row.MinValue))
            referenced.insert(ref->address);
        if (const auto ref = max_reference(row.MaxValue))
            referenced.insert(ref->address);
    }
    size_t changed = 0;
    for (const ZOLT_code& row : ZOLT_data_main.ZOLT_code) {
        const uint16_t address = parameter_address(row);
        if (row.FirstMenu || !row.Opt.empty() || row.Signed || referenced.count(address) || min_reference(row.MinValue)
            || max_reference(row.MaxValue) || row.MinValue >= row.MaxValue || row.MinValue < 0 || row.MaxValue > 65535)
            continue;
        const uint16_t now = *drive.sim().reg(address);
        drive.sim().set_reg(address, uint16_t(now == row.MinValue ? row.MaxValue : row.MinValue));
        ++changed;
    }
    ASSERT_GT(changed, 100u);
    EXPECT_EQ(zolt_cli({"diff", file, "--port", port, "--model", "EVRO"}).status, 1);

    drive.sim().clear_request_log();
    const CliRun r = zolt_cli({"upload", file, "--port", port, "--model", "EVRO", "--block", "12"});
    EXPECT_EQ(r.status, 0) << r.err.right(500).toStdString();
    EXPECT_EQ(r.out, "626 written, 0 failed, 0 skipped\n");
    std::vector<size_t> all;
    for (size_t i = 0; i < ZOLT_data_main.ZOLT_code.size(); ++i)
        if (!ZOLT_data_main.ZOLT_code[i].FirstMenu)
            all.push_back(i);
    std::vector<std::pair<uint8_t, uint16_t>> expected;
    for (const WriteRun& run : plan_writes(ZOLT_data_main.ZOLT_code, all, false, 12)) {
        expected.emplace_back(run.quantity() > 1 ? 16 : 6, run.address);
        if (run.quantity() > 1)
            expected.emplace_back(3, run.address);
    }
    std::vector<std::pair<uint8_t, uint16_t>> asked;
    for (const SimRequest& request : drive.sim().request_log()) {
        EXPECT_EQ(request.answer, "ok");
        asked.emplace_back(request.function, request.address);
    }
    EXPECT_EQ(asked, expected);
    EXPECT_LT(asked.size(), 626u / 2);

    const CliRun diff = zolt_cli({"diff", file, "--port", port, "--model", "EVRO"});
    EXPECT_EQ(diff.status, 0) << diff.out.left(400).toStdString() << diff.err.right(400).toStdString();
}

TEST_F(CliTransfer, UploadRefusesABlockAboveWhatOneWriteCarries)
{
    const QString file = dir.filePath("one.txt");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("model=EVRO\r\n0xF00A=5000\r\n");
    f.close();
    drive.sim().clear_request_log();
    const CliRun r = zolt_cli({"upload", file, "--port", port, "--model", "EVRO", "--block", "124"});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains("--block must be 1 to 123")) << r.err.toStdString();
    EXPECT_TRUE(drive.sim().request_log().empty());
}

TEST_F(CliTransfer, UploadOfAFileThatLostEntriesWritesNothingUnlessPartial)
{
    // A whole backup whose line ends change from CR LF to LF after 298 values.
    const QString saved = dir.filePath("saved.txt");
    ASSERT_EQ(zolt_cli({"download", "--port", port, "--model", "EVRO", "-o", saved}).status, 0);
    QFile in(saved);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = in.readAll().split('\n');
    lines.removeLast();
    QByteArray mixed;
    for (int i = 0; i < lines.size(); ++i)
        mixed += i <= 298 ? lines[i] + "\n" : lines[i].chopped(1) + "\n";
    const QString file = dir.filePath("mixed.txt");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(mixed);
    out.close();

    drive.sim().clear_request_log();
    CliRun r = zolt_cli({"upload", file, "--port", port, "--model", "EVRO"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains("298 values loaded, 328 entries not loaded; 328 of them on lines ended by LF alone"))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("nothing was written (--partial writes the 298 values loaded)")) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(drive.sim().request_log().empty());

    r = zolt_cli({"upload", file, "--port", port, "--model", "EVRO", "--partial"});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("328 entries not loaded")) << r.err.toStdString();
    EXPECT_EQ(r.out, "298 written, 0 failed, 0 skipped\n");
    EXPECT_EQ(drive.sim().request_log().size(), 298u);
}

TEST_F(CliTransfer, FailuresGiveANonZeroExitAndAClearMessage)
{
    CliRun r = zolt_cli({"download", "--port", dir.filePath("no-such-port"), "--model", "EVRO", "-o",
                         dir.filePath("x.txt")});
    EXPECT_NE(r.status, 0);
    EXPECT_TRUE(r.err.contains("cannot open port")) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("x.txt")));

    r = zolt_cli({"upload", dir.filePath("missing.txt"), "--port", port, "--model", "EVRO"});
    EXPECT_NE(r.status, 0);
    EXPECT_TRUE(r.err.contains("could not load")) << r.err.toStdString();

    r = zolt_cli({"download", "--port", port, "--model", "NOPE", "-o", dir.filePath("x.txt")});
    EXPECT_NE(r.status, 0);
    EXPECT_TRUE(r.err.contains("unknown model")) << r.err.toStdString();

    // Two parameters that never answer: nothing is written without --partial; with it, the rest.
    drive.sim().set_silent_for({parameter_address(ZOLT_data_main.ZOLT_code[1]), parameter_address(ZOLT_data_main.ZOLT_code[2])});
    r = zolt_cli({"download", "--port", port, "--model", "EVRO", "-o", dir.filePath("partial.txt")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "624 read, 2 failed, 2 missing\n");
    EXPECT_TRUE(r.err.contains("was not written")) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("partial.txt")));
    r = zolt_cli({"download", "--port", port, "--model", "EVRO", "--partial", "-o", dir.filePath("partial.txt")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "624 read, 2 failed, 2 missing\n");
    EXPECT_TRUE(r.err.contains("2 of 626 parameters missing")) << r.err.toStdString();
    QFile partial(dir.filePath("partial.txt"));
    ASSERT_TRUE(partial.open(QIODevice::ReadOnly));
    EXPECT_EQ(partial.readAll().count('\n'), 625);
}

} // namespace

// zolt-cli against a drive that misbehaves: a backup holds right values or is left as it was.
namespace {

// Catalogue index of the parameter row that the n-th read of a DownLoad asks for (from 0).
int row_index_of_request(size_t n)
{
    for (size_t i = 0; i < ZOLT_data_main.ZOLT_code.size(); ++i)
        if (!ZOLT_data_main.ZOLT_code[i].FirstMenu && n-- == 0)
            return int(i);
    return -1;
}

class CliFaults : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(activate_real_model("EVRO"));
        backup = dir.filePath("backup.txt");
        QFile f(backup);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kOldBackup);
    }
    // The file as it was, or "<missing>".
    QByteArray backup_bytes() const
    {
        QFile f(backup);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Every value line of the backup holds its own register's value.
    void expect_every_line_right() const
    {
        const QList<QByteArray> lines = backup_bytes().split('\n');
        for (const QByteArray& line : lines.mid(1)) {
            if (line.isEmpty())
                continue;
            const QList<QByteArray> parts = line.trimmed().split('=');
            ASSERT_EQ(parts.size(), 2) << line.toStdString();
            const uint16_t address = uint16_t(parts[0].mid(2).toUInt(nullptr, 16));
            EXPECT_EQ(parts[1].toUInt(), FaultSlave::register_value(address)) << line.toStdString();
        }
    }
    static constexpr const char* kOldBackup = "model=EVRO\r\n0xF001=2\r\n0xF00A=5000\r\n";
    QTemporaryDir dir;
    QString backup;
};

TEST_F(CliFaults, AFailedDownloadLeavesTheOldBackupByteForByte)
{
    FaultSlave::Faults faults;
    faults.exception = 4;  // a drive that answers nothing but exceptions
    FaultSlave slave(faults);
    ASSERT_TRUE(slave.ok());
    slave.start();
    const CliRun r = zolt_cli({"download", "--port", QString::fromStdString(slave.path()), "--model", "EVRO",
                               "-o", backup});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "0 read, 626 failed, 626 missing\n");
    // Exceptions are answers: the drive is not dead, and every row is asked.
    EXPECT_EQ(slave.requests().size() - slave.reads_of_more_than_one(), 626u);
    EXPECT_EQ(backup_bytes(), kOldBackup);
}

TEST_F(CliFaults, ADriveThatNeverAnswersIsSaidNotToHaveAnsweredAndTheBackupStays)
{
    FaultSlave::Faults faults;
    faults.silent_after = 0;
    FaultSlave slave(faults);
    ASSERT_TRUE(slave.ok());
    slave.start();
    CliRun r = zolt_cli({"download", "--port", QString::fromStdString(slave.path()), "--model", "EVRO",
                         "-o", backup});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains("the drive did not answer")) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("stopped answering")) << r.err.toStdString();
    EXPECT_EQ(backup_bytes(), kOldBackup);
}

TEST_F(CliFaults, ADriveThatFallsSilentStopsTheDownloadAndTheBackupStays)
{
    FaultSlave::Faults faults;
    faults.silent_after = 188;
    FaultSlave slave(faults);
    ASSERT_TRUE(slave.ok());
    slave.start();
    QElapsedTimer clock;
    clock.start();
    CliRun r = zolt_cli({"download", "--port", QString::fromStdString(slave.path()), "--model", "EVRO",
                         "-o", backup});
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_EQ(r.status, 1);
    // Five requests without an answer stop the DownLoad; one more tries to prove the rows of the
    // last chunk, which then fail too (the chunks before were proven).
    EXPECT_EQ(slave.requests().size(), 188u + kDeadDriveLimit + 1);
    EXPECT_TRUE(r.err.contains("the drive stopped answering at P")) << r.err.toStdString();
    const QRegularExpression counts(QStringLiteral("^(\\d+) read, (\\d+) failed, (\\d+) missing\n$"));
    const QRegularExpressionMatch m = counts.match(QString::fromUtf8(r.out));
    ASSERT_TRUE(m.hasMatch()) << r.out.toStdString();
    EXPECT_GE(m.captured(1).toInt(), 128);
    EXPECT_GT(m.captured(2).toInt(), 5);
    EXPECT_EQ(m.captured(1).toInt() + m.captured(3).toInt(), 626);  // missing: failed or not reached
    EXPECT_EQ(backup_bytes(), kOldBackup);
}

TEST_F(CliFaults, PartialSavesWhatWasReadAndStillFails)
{
    FaultSlave::Faults faults;
    faults.silent_after = 188;
    FaultSlave slave(faults);
    ASSERT_TRUE(slave.ok());
    slave.start();
    const CliRun r = zolt_cli({"download", "--port", QString::fromStdString(slave.path()), "--model", "EVRO",
                               "--partial", "-o", backup});
    EXPECT_EQ(r.status, 1);
    const QRegularExpression missing(QStringLiteral("(\\d+) of 626 parameters missing"));
    const QRegularExpressionMatch m = missing.match(QString::fromUtf8(r.err));
    ASSERT_TRUE(m.hasMatch()) << r.err.toStdString();
    // What was read and proven is saved, one line each behind the model line.
    EXPECT_EQ(backup_bytes().count('\n'), 1 + 626 - m.captured(1).toInt());
    EXPECT_GE(backup_bytes().count('\n'), 1 + 128);
    expect_every_line_right();
}

// A read answered late, as a busy drive does: no saved row may hold another register's value, and
// the rows without an answer are read again at the end, so the backup is complete.
class CliLateAnswer : public CliFaults, public ::testing::WithParamInterface<int> {};

TEST_P(CliLateAnswer, NoSavedRowHoldsAnotherRegistersValue)
{
    FaultSlave::Faults faults;
    faults.late[parameter_address(ZOLT_data_main.ZOLT_code[size_t(row_index_of_request(20))])] =
        std::chrono::milliseconds(GetParam());
    FaultSlave slave(faults);
    ASSERT_TRUE(slave.ok());
    slave.start();
    const CliRun r = zolt_cli({"download", "--port", QString::fromStdString(slave.path()), "--model", "EVRO",
                               "--partial", "-o", backup});
    EXPECT_EQ(r.status, 0) << r.err.right(400).toStdString();
    expect_every_line_right();
    EXPECT_EQ(backup_bytes().count('\n'), 1 + 626) << r.out.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Delays, CliLateAnswer, ::testing::Values(700, 1200, 2500));

// One answer sent twice, 20 ms apart, while the download goes on: every saved row still holds its
// own register's value, the backup is complete and the command succeeds; diff of that backup
// against the same drive, with the same fault, finds no difference.
TEST_F(CliFaults, ADuplicatedAnswerShiftsNoRowOfTheBackupOrTheDiff)
{
    FaultSlave::Faults faults;
    faults.duplicate_at = parameter_address(ZOLT_data_main.ZOLT_code[size_t(row_index_of_request(30))]);
    faults.duplicate_gap = std::chrono::milliseconds(20);
    {
        FaultSlave slave(faults);
        ASSERT_TRUE(slave.ok());
        slave.start();
        const CliRun r = zolt_cli({"download", "--port", QString::fromStdString(slave.path()), "--model", "EVRO",
                                   "-o", backup});
        EXPECT_EQ(r.status, 0) << r.err.right(400).toStdString();
        EXPECT_EQ(backup_bytes().count('\n'), 1 + 626);
        expect_every_line_right();
    }
    FaultSlave slave(faults);
    ASSERT_TRUE(slave.ok());
    slave.start();
    const CliRun diff = zolt_cli({"diff", backup, "--port", QString::fromStdString(slave.path()), "--model", "EVRO"});
    EXPECT_EQ(diff.status, 0) << diff.out.left(400).toStdString() << diff.err.right(400).toStdString();
}

TEST_F(CliFaults, UploadOfAFileWithNoValueFailsAndNamesTheFile)
{
    FaultSlave slave;
    ASSERT_TRUE(slave.ok());
    slave.start();
    for (const QByteArray& content : {QByteArray("model=ARVO\n0xF001=2\n0xF00A=5000\n"), QByteArray("\x01garbage\xfe")}) {
        const QString file = dir.filePath("in.txt");
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        f.close();
        const CliRun r = zolt_cli({"upload", file, "--port", QString::fromStdString(slave.path()), "--model", "EVRO"});
        EXPECT_NE(r.status, 0);
        EXPECT_TRUE(r.err.contains(("'" + file + "' holds no value").toLocal8Bit())) << r.err.toStdString();
    }
    EXPECT_TRUE(slave.written().empty());
}

TEST_F(CliFaults, AnUploadWhoseEchoDiffersFails)
{
    FaultSlave::Faults faults;
    faults.bad_echo_value_at = 0x000A;  // the RAM address of P0.10
    FaultSlave slave(faults);
    ASSERT_TRUE(slave.ok());
    slave.start();
    const CliRun r = zolt_cli({"upload", backup, "--port", QString::fromStdString(slave.path()), "--model", "EVRO"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "1 written, 1 failed, 0 skipped\n");
    EXPECT_TRUE(r.err.contains("UpLoad: 1 written, 1 failed (P0.10)")) << r.err.toStdString();
}

} // namespace
