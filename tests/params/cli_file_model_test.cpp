// zolt-cli upload and diff against a file of another model: refused with status 2 before anything
// is written, unless --any-model; download names the model it read.
#include "test_catalogue.h"
#include "test_files.h"
#include "zolt_cli.h"

#include "simulated_drive.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {


struct FileModelCliCase {
    const char* name;
    QByteArray model_line;  // first line of the file
    bool any_model;
    int status;             // upload's exit status (diff: 2 when refused, else 1)
    const char* said;       // what standard error says; empty: no refusal
};

void PrintTo(const FileModelCliCase& c, std::ostream* os) { *os << c.name; }

class CliFileModel : public ::testing::TestWithParam<FileModelCliCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(activate_real_model("EVRO"));
        ASSERT_TRUE(drive.start({}, SimulatedDrive::Master::Other));  // an EVRO drive for zolt-cli
        port = QString::fromStdString(drive.port_name());
        // 0xF00A is a parameter of every model, with the value the drive holds; 0x4242 is none.
        const QByteArray held = QByteArray::number(*drive.sim().reg(0xF00A));
        file = dir.filePath("f.txt");
        write_file(file, GetParam().model_line + "0xF00A=" + held + "\r\n0x4242=1\r\n");
        write_file(dir.filePath("evro.txt"), "model=EVRO\r\n0xF00A=" + QByteArray::number(*drive.sim().reg(0xF00A) + 1) + "\r\n");
    }
    QStringList with_any_model(QStringList args) const
    {
        return GetParam().any_model ? args << "--any-model" : args;
    }
    SimulatedDrive drive;
    QString port, file;
    QTemporaryDir dir;
};

TEST_P(CliFileModel, UploadAndDiffRefuseAnotherModelsFileUnlessTold)
{
    const FileModelCliCase& c = GetParam();
    drive.sim().clear_request_log();
    // --partial: 0x4242 is no parameter of EVRO; the model is what is checked here.
    const CliRun upload = zolt_cli(with_any_model({"upload", file, "--port", port, "--model", "EVRO", "--eeprom", "--partial"}));
    EXPECT_EQ(upload.status, c.status) << upload.err.toStdString();
    const CliRun diff = zolt_cli(with_any_model({"diff", dir.filePath("evro.txt"), file, "--model", "EVRO"}));
    EXPECT_EQ(diff.status, c.status == 2 ? 2 : 1) << diff.err.toStdString();
    if (*c.said) {
        for (const CliRun& r : {upload, diff}) {
            EXPECT_TRUE(r.err.contains(c.said)) << r.err.toStdString();
            EXPECT_TRUE(r.err.contains("1 of its 2 values has the address of a parameter of EVRO")) << r.err.toStdString();
            EXPECT_TRUE(r.err.contains("Nothing was done (--any-model uses it anyway")) << r.err.toStdString();
        }
        EXPECT_TRUE(drive.sim().request_log().empty()) << "refused before the port is opened";
        EXPECT_TRUE(diff.out.isEmpty());
    } else {
        EXPECT_FALSE(upload.err.contains("--any-model")) << upload.err.toStdString();
        ASSERT_EQ(drive.sim().request_log().size(), 1u);
        EXPECT_EQ(drive.sim().request_log()[0].address, 0xF00A);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliFileModel,
    ::testing::Values(
        FileModelCliCase {"sameModel", "model=EVRO\r\n", false, 0, ""},
        FileModelCliCase {"noModelLine", "", false, 0, ""},
        FileModelCliCase {"otherModel", "model=DELMA\r\n", false, 2, "is a parameter file of the model DELMA, but the active model is EVRO"},
        FileModelCliCase {"otherModelTold", "model=DELMA\r\n", true, 0, ""},
        FileModelCliCase {"olderTool", "model=ARVO\r\n", false, 2, "Files saved by older tools always name ARVO"},
        FileModelCliCase {"olderToolTold", "model=ARVO\r\n", true, 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
