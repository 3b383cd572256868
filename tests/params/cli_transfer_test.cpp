// zolt-cli download / upload, run as processes against the drive simulator.
#include "fixture_catalogue.h"
#include "zolt_cli.h"

#include "link/register_map.h"
#include "sim/drive_simulator.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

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
        if (!activate_real_model("EVRO"))
            GTEST_SKIP() << "EVRO catalogue has no rows in this build";
        SimulatorOptions options;
        options.model = "EVRO";
        sim = std::make_unique<DriveSimulator>(options);
        ASSERT_FALSE(sim->start().has_value());
        port = QString::fromStdString(sim->device_path());
    }
    std::unique_ptr<DriveSimulator> sim;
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
    EXPECT_EQ(sim->request_log().size(), 626u);

    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    ASSERT_EQ(lines.size(), 628);  // model line, 626 values, nothing after the last line end
    EXPECT_EQ(lines[0], "model=ARVO\r");
    const ZOLT_code& first = ZOLT_data_main.ZOLT_code[1];
    EXPECT_EQ(lines[1] + "\n", file_line(row_address(first), *sim->reg(row_address(first))));
}

TEST_F(CliTransfer, UploadWritesTheFileToRamOrEepromAddresses)
{
    const ZOLT_code& row = ZOLT_data_main.ZOLT_code[1];
    const uint16_t address = row_address(row);
    const uint16_t value = *sim->reg(address);
    const QString file = dir.filePath("one.txt");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("model=ARVO\r\n" + file_line(address, value));
    f.close();

    sim->clear_request_log();
    CliRun r = zolt_cli({"upload", file, "--port", port, "--model", "EVRO"});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "1 written, 0 failed, 0 skipped\n");
    ASSERT_EQ(sim->request_log().size(), 1u);
    EXPECT_EQ(sim->request_log()[0].function, 6);
    EXPECT_EQ(sim->request_log()[0].address, *ram_address(row.GroupAddr, row.SerialAddr));
    EXPECT_EQ(sim->request_log()[0].value_or_quantity, value);

    sim->clear_request_log();
    r = zolt_cli({"upload", file, "--port", port, "--model", "EVRO", "--eeprom"});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    ASSERT_EQ(sim->request_log().size(), 1u);
    EXPECT_EQ(sim->request_log()[0].address, address);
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

    // Two parameters that never answer: the rest is read and saved, the exit status says it failed.
    sim->set_silent_for({row_address(ZOLT_data_main.ZOLT_code[1]), row_address(ZOLT_data_main.ZOLT_code[2])});
    r = zolt_cli({"download", "--port", port, "--model", "EVRO", "-o", dir.filePath("partial.txt")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "624 read, 2 failed\n");
    QFile partial(dir.filePath("partial.txt"));
    ASSERT_TRUE(partial.open(QIODevice::ReadOnly));
    EXPECT_EQ(partial.readAll().count('\n'), 625);
}

} // namespace
