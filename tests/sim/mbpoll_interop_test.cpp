// A master we did not write: mbpoll reads and writes registers of the simulator.
#include "sim_fixture.h"

#include "catalog/register_map.h"

#include <QProcess>
#include <QStandardPaths>

namespace {

using Mbpoll = SimFixture;

struct MbpollRun {
    int exit_code = -1;
    QString out;
};

// One poll of one holding register (PDU address), reading, or writing value when given.
MbpollRun mbpoll(const std::string& device, uint16_t address, std::optional<int> value = std::nullopt, int count = 1)
{
    QStringList args {"-m", "rtu", "-a", "1", "-b", "9600", "-P", "none", "-0", "-1", "-o", "1",
                      "-r", QString::number(address), "-t", "4", QString::fromStdString(device)};
    if (!value)
        args << "-c" << QString::number(count);  // mbpoll refuses a count with values to write
    if (value)
        args << QString::number(*value);
    QProcess p;
    p.start("mbpoll", args);
    MbpollRun run;
    if (!p.waitForFinished(20000))
        return run;
    run.exit_code = p.exitCode();
    run.out = QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
    return run;
}

TEST_F(Mbpoll, ReadsAndWritesRegisters)
{
    if (QStandardPaths::findExecutable("mbpoll").isEmpty())
        GTEST_FAIL() << "mbpoll is not installed (scripts/install-deps installs it)";
    master.reset();  // mbpoll opens the device itself

    auto status = mbpoll(sim->device_path(), reg::RunStatus);
    EXPECT_EQ(status.exit_code, 0) << status.out.toStdString();
    EXPECT_TRUE(status.out.contains("[12288]: \t3")) << status.out.toStdString();

    auto write = mbpoll(sim->device_path(), 0x000F, 123);  // RAM address of P0.15
    EXPECT_EQ(write.exit_code, 0) << write.out.toStdString();
    EXPECT_EQ(sim->reg(0xF00F), 123);

    auto read = mbpoll(sim->device_path(), 0xF00F);
    EXPECT_TRUE(read.out.contains("[61455]: \t123")) << read.out.toStdString();

    auto block = mbpoll(sim->device_path(), 0x1000, std::nullopt, 3);
    EXPECT_EQ(block.exit_code, 0) << block.out.toStdString();
    EXPECT_TRUE(block.out.contains("[4098]: \t0")) << block.out.toStdString();

    auto refused = mbpoll(sim->device_path(), 0xF00A, 1);  // below the max. frequency's limit
    EXPECT_NE(refused.exit_code, 0);
    EXPECT_TRUE(refused.out.contains("Illegal data value")) << refused.out.toStdString();
    EXPECT_EQ(sim->reg(0xF00A), 5000);

    const auto log = sim->request_log();
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[1].function, 6);
    EXPECT_EQ(log[1].address, 0x000F);
    EXPECT_EQ(log[4].answer, "exception 3");
}

} // namespace
