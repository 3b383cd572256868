// `zolt-cli scan` and `zolt-cli monitor` as processes, against `zolt-cli simulate`.
#include "eventually.h"
#include "zolt_cli.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>

namespace {

// A simulated drive served by `zolt-cli simulate` at a path of its own until destroyed.
class SimulateProcess {
public:
    // Blocks until the simulator has printed "ready " or 15 seconds have passed. The outcome of
    // the wait is not reported here, so a test has to assert ready() before it uses link(). The
    // caller's options follow the fixed ones on the command line.
    explicit SimulateProcess(const QStringList& options)
    {
        // The path is chosen before the process starts, inside a temporary directory of this
        // object, so simulators of several tests cannot meet at one name.
        link_ = dir_.filePath(QStringLiteral("drive"));
        process_.start(QStringLiteral(ZOLT_BINARY_DIR "/zolt-cli"),
                       QStringList {"simulate", "--model", "EVRO", "--link", link_} + options);
        // Reading drains the process's output, so the pieces are gathered in out_: "ready " may
        // arrive split over two reads, and a test of the newest piece alone would miss it.
        eventually([&] {
            out_ += process_.readAllStandardOutput();
            return out_.contains("ready ");
        }, std::chrono::seconds(15));
    }
    ~SimulateProcess()
    {
        process_.terminate();
        process_.waitForFinished(5000);
    }
    // Looks only at what the constructor gathered, so the answer does not change later, even if
    // the process ends.
    bool ready() const { return out_.contains("ready "); }
    const QString& link() const { return link_; }

private:
    // Declared before process_, and members are destroyed in reverse order: the directory that
    // holds the link is removed only after the process object is gone.
    QTemporaryDir dir_;
    QString link_;
    QProcess process_;
    QByteArray out_;
};

TEST(CliScan, FindsADriveAt19200BaudSlave7AmongTheDefaultRanges)
{
    SimulateProcess sim({"--baud", "19200", "--slave", "7"});
    ASSERT_TRUE(sim.ready());
    // Default baud rates, parities and slaves; a short time-out keeps the test quick.
    const CliRun run = zolt_cli({"scan", "--port", sim.link(), "--timeout", "50", "--first"});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    const QString out = QString::fromUtf8(run.out);
    const QStringList lines = out.split('\n', Qt::SkipEmptyParts);
    // One line for the drive and one for the summary, nothing else on standard output.
    ASSERT_EQ(lines.size(), 2) << out.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("found slave 7 at 19200 baud, 8N1: stopped"));
    // With --first the scan may end before all combinations are asked, so the number of requests
    // sent is left open and only the total is pinned.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^1 drive found; \\d+ of 768 requests in [0-9.]+ s$")).match(lines[1]).hasMatch())
        << lines[1].toStdString();
}

// The simulator's pseudo-terminal keeps no parity: the drive answers at N, E and O alike, and
// is one drive, on one line.
TEST(CliScan, ADriveAnsweringAtEveryParityIsOneLineAndOneDrive)
{
    SimulateProcess sim({"--slave", "7"});
    ASSERT_TRUE(sim.ready());
    // One baud rate, three slaves and three parities make 1 x 3 x 3 = 9 requests. Without --first
    // all of them are sent although the drive is found on the way, hence "9 of 9" below.
    const CliRun run = zolt_cli({"scan", "--port", sim.link(), "--bauds", "9600", "--slaves", "6-8", "--parity",
                                 "N,E,O", "--timeout", "50"});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    const QStringList lines = QString::fromUtf8(run.out).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << run.out.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("found slave 7 at 9600 baud, 8N1, 8E1, 8O1: stopped"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^1 drive found; 9 of 9 requests in [0-9.]+ s$")).match(lines[1]).hasMatch())
        << lines[1].toStdString();
}

TEST(CliScan, NothingAnsweringEndsWithStatusOneAndASummary)
{
    // Slave 7 lies within the scanned 6-8, but the drive listens at 19200 baud and the scan asks
    // at 9600 only. That is 1 x 3 x 1 = 3 requests, all unanswered.
    SimulateProcess sim({"--baud", "19200", "--slave", "7"});
    ASSERT_TRUE(sim.ready());
    const CliRun run = zolt_cli({"scan", "--port", sim.link(), "--bauds", "9600", "--slaves", "6-8", "--parity", "N",
                                 "--timeout", "50"});
    EXPECT_EQ(run.status, 1);
    const QString out = QString::fromUtf8(run.out).trimmed();
    // The pattern is anchored at both ends, so the summary has to be the whole output, with "0
    // drives" in the plural.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^0 drives found; 3 of 3 requests in [0-9.]+ s$")).match(out).hasMatch())
        << out.toStdString();
}

TEST(CliScan, ADriveAnsweringLaterThanTheTimeOutIsMissedAndALongerTimeOutIsSuggested)
{
    // The drive holds every answer back 150 ms, as its "Response delay" parameter can.
    SimulateProcess sim({"--slave", "7", "--delay", "150"});
    ASSERT_TRUE(sim.ready());
    // No --timeout here, so the first run uses the default, which the message below gives as 100
    // ms. The drive's 150 ms lie between that and the 300 ms of the second run; a changed default
    // needs a new delay to keep this order.
    const QStringList scan {"scan", "--port", sim.link(), "--bauds", "9600", "--slaves", "7", "--parity", "N"};
    CliRun run = zolt_cli(scan);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.out.startsWith("0 drives found")) << run.out.toStdString();
    EXPECT_TRUE(run.err.contains("zolt-cli scan: No drive answered within 100 ms. A drive that answers later (its "
                                 "\"Response delay\" parameter holds its answers back) is missed: try a longer "
                                 "time-out, for example --timeout 300."))
        << run.err.toStdString();

    // As suggested:
    run = zolt_cli(scan + QStringList {"--timeout", "300"});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.startsWith("found slave 7 at 9600 baud, 8N1: stopped")) << run.out.toStdString();
    EXPECT_FALSE(run.err.contains("No drive answered")) << run.err.toStdString();
}

TEST(CliScan, BadOptionsAreRefusedWithAMessage)
{
    // Each set of arguments has one thing wrong: no port, a slave range that starts at 0, an
    // unknown parity letter, a baud rate that is no number, a time-out of 0.
    for (const QStringList& args : {QStringList {"scan"}, QStringList {"scan", "--port", "x", "--slaves", "0-9"},
                                    QStringList {"scan", "--port", "x", "--parity", "Q"},
                                    QStringList {"scan", "--port", "x", "--bauds", "fast"},
                                    QStringList {"scan", "--port", "x", "--timeout", "0"}}) {
        const CliRun run = zolt_cli(args);
        // Status 2 stands for refused arguments, apart from the 1 of a scan that ran and found
        // nothing.
        EXPECT_EQ(run.status, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(run.err.startsWith("zolt-cli scan: ")) << run.err.toStdString();
    }
}

TEST(CliMonitor, CsvRowsHoldTheNamedItemsScaledPerCycle)
{
    SimulateProcess sim({});
    ASSERT_TRUE(sim.ready());
    // "bus voltage" is written in lower case on purpose: names match whatever their case, and the
    // header shows the catalogue's spelling with the unit. An item given as an address keeps the
    // address as its heading, without a unit.
    const CliRun run = zolt_cli({"monitor", "--port", sim.link(), "--model", "EVRO", "--items",
                                 "Running frequency,bus voltage,0x3000", "--interval", "50", "--count", "3", "--csv"});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    const QStringList lines = QString::fromUtf8(run.out).split('\n', Qt::SkipEmptyParts);
    // The header and one row for each of the three cycles of --count.
    ASSERT_EQ(lines.size(), 4) << run.out.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("time_s,iso_time,Running frequency [Hz],Bus voltage [V],0x3000"));
    // Seconds with three decimals, a UTC time with milliseconds, then the three values in the
    // order of --items: 0, 540 and 3.
    const QRegularExpression row(QStringLiteral(
        "^\\d+\\.\\d{3},\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z,0,540,3$"));
    for (int i = 1; i < 4; ++i)
        EXPECT_TRUE(row.match(lines[i]).hasMatch()) << lines[i].toStdString();
    // time_s counts from the first row, not from the start of the process.
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("0.000,")));
}

TEST(CliMonitor, TextLinesNameEachItemAndAFailedReadShowsAndSetsTheStatus)
{
    SimulateProcess sim({"--exception", "2"});
    ASSERT_TRUE(sim.ready());
    const CliRun run = zolt_cli({"monitor", "--port", sim.link(), "--model", "EVRO", "--items", "Bus voltage",
                                 "--count", "1"});
    EXPECT_EQ(run.status, 1);
    // The item keeps its place in the line with "--" for its value, while the reason goes to
    // standard error. Only the end of the line is compared, as what precedes it is not fixed here.
    EXPECT_TRUE(QString::fromUtf8(run.out).trimmed().endsWith(QStringLiteral("  Bus voltage = --"))) << run.out.toStdString();
    EXPECT_TRUE(run.err.contains("Bus voltage: ")) << run.err.toStdString();
}

TEST(CliMonitor, TakesTheLineOptionsOfTheOtherVerbsDataBitsIncluded)
{
    SimulateProcess sim({"--baud", "19200", "--parity", "E"});
    ASSERT_TRUE(sim.ready());
    // The parity is given as a lower-case "e" and has to be taken like the simulator's "E".
    const CliRun run = zolt_cli({"monitor", "--port", sim.link(), "--model", "EVRO", "--items", "Bus voltage",
                                 "--baud", "19200", "--data-bits", "8", "--parity", "e", "--stop-bits", "1",
                                 "--count", "1"});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(QString::fromUtf8(run.out).trimmed().endsWith(QStringLiteral("  Bus voltage = 540 V")))
        << run.out.toStdString();
}

TEST(CliMonitor, UnknownOrAmbiguousItemsAreRefused)
{
    for (const char* items : {"frequency", "No such thing", ""}) {
        // No drive is behind /dev/null, so status 2 has to come from the item names and not from a
        // failed read, which gives 1.
        const CliRun run = zolt_cli({"monitor", "--port", "/dev/null", "--model", "EVRO", "--items", items, "--count", "1"});
        EXPECT_EQ(run.status, 2) << items;
        EXPECT_TRUE(run.err.startsWith("zolt-cli monitor: ")) << run.err.toStdString();
    }
}

// The rows go to the file as they come: a monitor killed mid-run leaves a file with the header
// and the rows of all but at most its last second.
TEST(CliMonitor, CsvToAFileGrowsWhileRunningAndSurvivesAKill)
{
    SimulateProcess sim({});
    ASSERT_TRUE(sim.ready());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rec.csv"));
    QProcess monitor;
    monitor.start(QStringLiteral(ZOLT_BINARY_DIR "/zolt-cli"),
                  {"monitor", "--port", sim.link(), "--model", "EVRO", "--items", "Running frequency,bus voltage",
                   "--interval", "100", "--csv", "-o", path});
    ASSERT_TRUE(monitor.waitForStarted(5000));
    // Opens the file anew at each call and gives 0 while it cannot be opened. Counting line ends
    // leaves out a last row that is only partly written.
    auto lines_in_file = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll().count('\n') : qsizetype(0);
    };
    // Serves as a pause of 1.5 seconds: without --count the monitor runs on, so the wait times
    // out. It would return early only if the monitor ended by itself.
    monitor.waitForFinished(1500);
    const qsizetype early = lines_in_file();
    monitor.waitForFinished(1500);
    const qsizetype later = lines_in_file();
    // kill() and not terminate(): the process gets no chance to write out what it still holds, so
    // the file shows what was written while it ran.
    monitor.kill();
    monitor.waitForFinished(5000);
    EXPECT_GE(early, 2) << "the header and the rows of the first second";
    EXPECT_GT(later, early);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The last row may be cut off by the kill, so only the header and the first row are compared
    // in full.
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 2);
    // The file has three columns more than the CSV on standard output tested above: run status,
    // fault code and event. The event is empty in the first row, which therefore ends in a comma.
    EXPECT_EQ(lines[0], QStringLiteral("time_s,iso_time,Running frequency [Hz],Bus voltage [V],run status,fault code,event"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d{3},[0-9T:.Z-]+,0,540,stopped,0,$")).match(lines[1]).hasMatch())
        << lines[1].toStdString();
    EXPECT_TRUE(monitor.readAllStandardOutput().isEmpty()) << "the rows go to the file only";
}

TEST(CliMonitor, OutputFileWithoutCsvOrInAMissingFolderIsRefused)
{
    // A contradiction between options is refused as bad usage with status 2; a path that cannot be
    // written, below, gives status 1.
    const CliRun plain = zolt_cli({"monitor", "--port", "/dev/null", "--model", "EVRO", "--items", "Bus voltage", "-o", "x.csv"});
    EXPECT_EQ(plain.status, 2);
    EXPECT_TRUE(plain.err.contains("-o needs --csv")) << plain.err.toStdString();

    // With a drive that answers, the missing folder is the one thing left that can fail.
    SimulateProcess sim({});
    ASSERT_TRUE(sim.ready());
    const CliRun missing = zolt_cli({"monitor", "--port", sim.link(), "--model", "EVRO", "--items", "Bus voltage",
                                     "--count", "1", "--csv", "-o", "/nonexistent/dir/rec.csv"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(missing.err.contains("Cannot write /nonexistent/dir/rec.csv")) << missing.err.toStdString();
}

} // namespace
