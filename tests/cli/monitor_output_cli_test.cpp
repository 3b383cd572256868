// `zolt-cli monitor --csv -o FILE` when the file cannot grow: its rows stay whole.
#include "fault_slave.h"
#include "trend/record_rows.h"
#include "test_files.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>

namespace {

// The monitor may write files of at most this many bytes, as if the disk were full there: the
// limit falls inside a row.
constexpr rlim_t kFileLimit = 1500;

TEST(CliMonitorOutput, AFileThatCannotGrowEndsWithItsLastWholeRowAndTheStatusSaysSo)
{
    FaultSlave slave;
    ASSERT_TRUE(slave.ok());
    slave.start();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rec.csv"));
    QProcess monitor;
    monitor.setChildProcessModifier([] {
        const rlimit limit {kFileLimit, kFileLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    monitor.start(QStringLiteral(ZOLT_BINARY_DIR "/zolt-cli"),
                  {"monitor", "--port", QString::fromStdString(slave.path()), "--model", "EVRO", "--items",
                   "0xF00A,0xF00B", "--interval", "0", "--count", "100", "--csv", "-o", path});
    ASSERT_TRUE(monitor.waitForFinished(20000));
    const QByteArray err = monitor.readAllStandardError();
    EXPECT_EQ(monitor.exitStatus(), QProcess::NormalExit) << "ended by the file-size signal";
    EXPECT_EQ(monitor.exitCode(), 1);
    EXPECT_TRUE(err.contains("zolt-cli monitor: Writing " + path.toUtf8() + " failed: "))
        << err.toStdString();
    EXPECT_TRUE(err.contains("; the file ends with its last whole line")) << err.toStdString();

    const QByteArray text = read_file(path);
    EXPECT_LE(text.size(), qsizetype(kFileLimit));
    ASSERT_TRUE(text.endsWith('\n')) << "a row cut short: " << text.right(30).toStdString();
    const QStringList lines = QString::fromUtf8(text).split('\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 20) << "the rows that fitted are kept";
    EXPECT_EQ(lines[0], QStringLiteral("time_s,iso_time,0xF00A,0xF00B,run status,fault code,event"));
    // The drive's run status and fault code follow the items (the first cycle proves them too).
    const QRegularExpression row(QStringLiteral("^\\d+\\.\\d{3},[0-9T:.Z-]+,%1,%2,%3,%4,$")
                                     .arg(FaultSlave::register_value(0xF00A))
                                     .arg(FaultSlave::register_value(0xF00B))
                                     .arg(QString::fromStdString(RecordRows::run_status_text(FaultSlave::register_value(0x3000))))
                                     .arg(FaultSlave::register_value(0x8000)));
    for (qsizetype i = 1; i < lines.size(); ++i)
        EXPECT_TRUE(row.match(lines[i]).hasMatch()) << lines[i].toStdString();
}

// A drive that stops answering in the middle of a recording: the rows before are kept and the
// file marks the moment, in 1 s rows with the minimum, maximum and last value of each item.
TEST(CliMonitorOutput, ALostLinkIsMarkedInTheRecording)
{
    FaultSlave::Faults faults;
    faults.silent_after = 20;
    FaultSlave slave(faults);
    ASSERT_TRUE(slave.ok());
    slave.start();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rec.csv"));
    QProcess monitor;
    monitor.start(QStringLiteral(ZOLT_BINARY_DIR "/zolt-cli"),
                  {"monitor", "--port", QString::fromStdString(slave.path()), "--model", "EVRO", "--items", "0xF00A",
                   "--interval", "50", "--count", "10", "--timeout", "100", "--csv", "-o", path,
                   "--record-interval", "1000"});
    ASSERT_TRUE(monitor.waitForFinished(30000));
    EXPECT_EQ(monitor.exitCode(), 1) << "reads failed";
    const QStringList lines = QString::fromUtf8(read_file(path)).split('\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("time_s,iso_time,0xF00A min,0xF00A max,0xF00A last,run status,fault code,event"));
    const QString value = QString::number(FaultSlave::register_value(0xF00A));
    // min and max of the item; its last value is empty when the last cycle before the loss got
    // no answer for it.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^0\\.000,[0-9T:.Z-]+,%1,%1,(%1)?,").arg(value)).match(lines[1]).hasMatch())
        << lines[1].toStdString();
    EXPECT_EQ(lines.filter(QStringLiteral("link lost")).size(), 1) << read_file(path).toStdString();
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral("link lost"))) << read_file(path).toStdString();
}

} // namespace
