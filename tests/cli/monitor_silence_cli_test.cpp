// `zolt-cli monitor` against a drive that falls silent and comes back.
#include "eventually.h"
#include "simulated_drive.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <chrono>

namespace {

// The drive answers, falls silent for about two seconds, and answers again: the silence is said once and the
// return once, with no line per item and cycle between; the silent drive is asked about once a
// second (as the window's poll cycle does), not at the interval; the values come back.
TEST(CliMonitorSilence, ASilentDriveIsSaidOnceAskedEverySecondAndItsReturnSaid)
{
    SimulatorOptions options;
    options.model = "EVRO";
    SimulatedDrive drive(options, SimulatedDrive::Master::Other);
    ASSERT_TRUE(drive.ok());
    QProcess monitor;
    monitor.start(QStringLiteral(ZOLT_BINARY_DIR "/zolt-cli"),
                  {"monitor", "--port", QString::fromStdString(drive.port_name()), "--model", "EVRO", "--items",
                   "Bus voltage", "--interval", "50", "--timeout", "100"});
    QByteArray out;
    auto lines_with_value = [&] {
        out += monitor.readAllStandardOutput();
        return out.count("Bus voltage = 540 V");
    };
    ASSERT_TRUE(eventually([&] { return lines_with_value() >= 3; }));

    drive.sim().set_silent(true);
    const uint64_t before = drive.sim().requests_received();
    const auto fell_silent = std::chrono::steady_clock::now();
    // Three requests to the silent drive: at a cycle a second the third comes two seconds after
    // the first; at the interval it would come after about 0.3 s.
    EXPECT_TRUE(eventually([&] { return drive.sim().requests_received() - before >= 3; }))
        << "the silent drive is asked again";
    const auto asked_three_times = std::chrono::steady_clock::now() - fell_silent;
    drive.sim().set_silent(false);
    EXPECT_GE(asked_three_times, std::chrono::milliseconds(1800)) << "a cycle a second while silent, not one every 50 ms";

    const qsizetype before_return = lines_with_value();
    EXPECT_TRUE(eventually([&] { return lines_with_value() > before_return; }));
    monitor.terminate();
    ASSERT_TRUE(monitor.waitForFinished(10000));
    EXPECT_EQ(monitor.exitCode(), 1) << "reads failed";
    const QString err = QString::fromUtf8(monitor.readAllStandardError());
    EXPECT_EQ(err.count(QStringLiteral("zolt-cli monitor: the drive stopped answering (")), 1) << err.toStdString();
    EXPECT_EQ(err.count(QStringLiteral("zolt-cli monitor: the drive answers again after ")), 1) << err.toStdString();
    EXPECT_FALSE(err.contains(QStringLiteral("Bus voltage:"))) << "a line per item and cycle: " << err.toStdString();
}

} // namespace
