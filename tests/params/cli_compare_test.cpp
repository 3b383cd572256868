// zolt-cli download --block, upload --changed-only and diff, run as processes against the drive simulator.
#include "test_catalogue.h"
#include "zolt_cli.h"

#include "catalog/limits.h"
#include "catalog/parameter_code.h"
#include "params/list_rows.h"
#include "simulated_drive.h"
#include "test_files.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The first parameter rows at or after index `from` that hold a plain number whose limits (no
// references) include `value`; numeric rows of kind "0.01" when `hundredths` is set.
const ZOLT_code& numeric_row(size_t from, uint16_t value, bool hundredths = false)
{
    const auto rows = ZOLT_data_main.ZOLT_code;
    for (size_t i = from; i < rows.size(); ++i) {
        const ZOLT_code& r = rows[i];
        // Searching from position 0 alone makes rfind a prefix test: "0.01" passes, while a kind
        // with "0." further in does not.
        const bool plain = r.Types.empty() || r.Types.rfind("0.", 0) == 0;
        // The value must fit an unsigned 16-bit register as it stands, which is why signed rows
        // and limits outside 0 to 65535 are passed over.
        if (!r.FirstMenu && plain && !r.Signed && r.MinValue >= 0 && r.MinValue <= value && r.MaxValue >= value &&
            r.MaxValue <= 65535 && (!hundredths || r.Types == "0.01"))
            return r;
    }
    // Callers get a reference and could not tell a fallback row from a real match, so a failed
    // search ends the test by exception.
    throw std::out_of_range("no such row");
}

// Spells an address as a saved file does, in upper-case hex padded to four digits: 0xA gives
// "0x000A". The prefix is joined after toUpper, so its x stays small. Tests search downloaded
// files for this text, so it must match byte for byte.
QByteArray key(const ZOLT_code& row)
{
    return QByteArray("0x") + QByteArray::number(parameter_address(row), 16).toUpper().rightJustified(4, '0');
}

class CliBlocks : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The model comes first because the loop below walks the active catalogue. A fatal failure
        // in SetUp makes gtest skip the test body.
        ASSERT_TRUE(activate_real_model("EVRO"));
        ASSERT_TRUE(drive.start({}, SimulatedDrive::Master::Other));  // an EVRO drive for zolt-cli
        port = QString::fromStdString(drive.port_name());
        // Every parameter a value of its own.
        uint16_t next = 100;
        // The 626 parameters get 100 to 725 in catalogue order, so an answer that lands in the
        // wrong row is visible, and the 4321 set by later tests differs from whatever the fixture
        // put there.
        for (const ZOLT_code& row : ZOLT_data_main.ZOLT_code)
            if (!row.FirstMenu)
                drive.sim().set_reg(parameter_address(row), next++);
    }
    // The function code has to be checked too: in a write request value_or_quantity is the value
    // written, and a write of 100 would otherwise count as a read of 100 registers.
    size_t reads_of_quantity_above_one() const
    {
        size_t n = 0;
        for (const SimRequest& r : drive.sim().request_log())
            n += r.function == 3 && r.value_or_quantity > 1;
        return n;
    }
    SimulatedDrive drive;
    QString port;
    QTemporaryDir dir;
};

TEST_F(CliBlocks, BlockDownloadSavesTheSameFileAsSingleReads)
{
    const QString single = dir.filePath("single.txt"), blocks = dir.filePath("blocks.txt");
    CliRun r = zolt_cli({"download", "--port", port, "--model", "EVRO", "-o", single});
    ASSERT_EQ(r.status, 0) << r.err.right(300).toStdString();
    // Taken before the log is cleared; it is the yardstick for the block download below.
    const size_t single_requests = drive.sim().request_log().size();
    drive.sim().clear_request_log();
    r = zolt_cli({"download", "--port", port, "--model", "EVRO", "-o", blocks, "--block", "12"});
    ASSERT_EQ(r.status, 0) << r.err.right(300).toStdString();
    EXPECT_EQ(r.out, "626 read, 0 failed\n");
    EXPECT_GT(reads_of_quantity_above_one(), 0u);
    EXPECT_LT(drive.sim().request_log().size(), single_requests / 3);
    EXPECT_EQ(read_file(blocks), read_file(single));
    // One model line and 626 values. Without this count, two files cut short in the same way would
    // pass the comparison above.
    EXPECT_EQ(read_file(single).count('\n'), 627);

    // 0 and 126 lie just outside 1 to 125, the number of registers one Modbus read can ask for,
    // and "x" is no number. Status 2 marks bad arguments, where a failed transfer gives 1.
    for (const char* bad : {"0", "126", "x"}) {
        r = zolt_cli({"download", "--port", port, "--model", "EVRO", "-o", dir.filePath("bad.txt"), "--block", bad});
        EXPECT_EQ(r.status, 2) << bad;
        EXPECT_TRUE(r.err.contains("--block")) << r.err.toStdString();
    }
}

TEST_F(CliBlocks, ChangedOnlyUploadWritesOnlyTheDifferences)
{
    // Upload refuses a file with values outside their limits: the drive's values that the
    // fixture put there take the limit they pass.
    for (const ZOLT_code& row : ZOLT_data_main.ZOLT_code) {
        // A copy takes the drive's value, so the limit check can run without changing the
        // catalogue.
        ZOLT_code on_drive = row;
        // Header rows have no register to look up, so the test on FirstMenu must come before the
        // dereference.
        on_drive.CurrentValue = row.FirstMenu ? 0 : *drive.sim().reg(parameter_address(row));
        on_drive.CurrentValueValid = !row.FirstMenu;
        if (!value_outside_limits(on_drive))
            continue;
        // The register is unsigned; for a signed row 0xFFFF has to be compared with the limits as
        // -1, not 65535.
        const int32_t value = row.Signed ? int32_t(int16_t(on_drive.CurrentValue)) : int32_t(on_drive.CurrentValue);
        // A limit that refers to another parameter is not a number to compare with, so just fixed
        // limits are applied. A value of 400 in a row with a fixed maximum of 100 becomes 100.
        if (!min_reference(row.MinValue) && value < row.MinValue)
            drive.sim().set_reg(parameter_address(row), uint16_t(row.MinValue));
        else if (!max_reference(row.MaxValue) && value > row.MaxValue)
            drive.sim().set_reg(parameter_address(row), uint16_t(row.MaxValue));
    }
    // Downloaded after the values were brought within limits, so file and drive agree in every row
    // before the two edits.
    const QString file = dir.filePath("drive.txt");
    ASSERT_EQ(zolt_cli({"download", "--port", port, "--model", "EVRO", "-o", file}).status, 0);
    // Two values changed in the file, to values within their limits.
    const ZOLT_code& a = numeric_row(1, 1);
    // The pointer difference is the index of a, which requires numeric_row to return a reference
    // into the catalogue's own array. Starting one row later makes b a different row that follows
    // a, and the expected write order below relies on that.
    const ZOLT_code& b = numeric_row(size_t(&a - ZOLT_data_main.ZOLT_code.data()) + 1, 1);
    QByteArray text = read_file(file);
    const auto line = [](const ZOLT_code& row, uint16_t v) { return key(row) + "=" + QByteArray::number(v) + "\r\n"; };
    const uint16_t a_old = *drive.sim().reg(parameter_address(a)), b_old = *drive.sim().reg(parameter_address(b));
    // If a register already held 1, the edit would change nothing and the upload would rightly
    // skip that row.
    ASSERT_NE(a_old, 1);
    ASSERT_NE(b_old, 1);
    // QByteArray::replace does nothing when the text is not found, so a mismatch in spelling or
    // line end is caught here.
    ASSERT_TRUE(text.contains(line(a, a_old)));
    text.replace(line(a, a_old), line(a, 1));
    text.replace(line(b, b_old), line(b, 1));
    write_file(file, text);
    // Drops the requests of the download, so that the counts below concern the upload alone.
    drive.sim().clear_request_log();

    // With --eeprom the writes go to the parameter addresses themselves, which is what the
    // expected list holds; without it they would go to the RAM addresses.
    const CliRun r = zolt_cli({"upload", file, "--port", port, "--model", "EVRO", "--eeprom", "--changed-only",
                               "--block", "12"});
    EXPECT_EQ(r.status, 0) << r.err.right(300).toStdString();
    std::vector<std::pair<uint16_t, uint16_t>> writes;
    for (const SimRequest& q : drive.sim().request_log())
        if (q.function == 6)
            writes.push_back({q.address, q.value_or_quantity});
    EXPECT_EQ(writes, (std::vector<std::pair<uint16_t, uint16_t>> {{parameter_address(a), 1}, {parameter_address(b), 1}}));
    // Skipping unchanged rows means reading the drive first, and --block 12 lets those reads cover
    // several registers.
    EXPECT_GT(reads_of_quantity_above_one(), 0u);
    // 626 parameters less the two edited ones leaves 624.
    EXPECT_TRUE(r.out.contains("2 parameters written, 624 skipped as unchanged")) << r.out.toStdString();
}

TEST_F(CliBlocks, DiffPrintsEachDifferingRowAndExitsOneOnlyWhenTheyDiffer)
{
    // Rows 1 to 4 of the catalogue: different, only in A, only in B, equal.
    const auto rows = ZOLT_data_main.ZOLT_code;
    const ZOLT_code& p10 = rows[1];
    const ZOLT_code& p11 = rows[2];
    const ZOLT_code& p12 = rows[3];
    const QString a = dir.filePath("a.txt"), b = dir.filePath("b.txt");
    // The two files list their rows in different orders; the diff must still pair them by address
    // and print them in catalogue order.
    write_file(a, "model=EVRO\r\n" + key(p10) + "=1\r\n" + key(p11) + "=3\r\n" + key(rows[4]) + "=2\r\n");
    write_file(b, "model=EVRO\r\n" + key(rows[4]) + "=2\r\n" + key(p10) + "=0\r\n" + key(p12) + "=1\r\n");
    const auto code = [](const ZOLT_code& r) { return QByteArray::fromStdString(parameter_code(r.GroupAddr, r.SerialAddr)); };

    CliRun r = zolt_cli({"diff", a, b, "--model", "EVRO"});
    EXPECT_EQ(r.status, 1) << r.err.toStdString();
    const QList<QByteArray> lines = r.out.split('\n');
    ASSERT_EQ(lines.size(), 4) << r.out.toStdString();  // three rows and the end of the last line
    // The columns are code, name, value in A and value in B, separated by tabs. "(none)" stands in
    // the column of the file that lacks the row: last for p11, third for p12.
    EXPECT_TRUE(lines[0].startsWith(code(p10) + "\t" + QByteArray::fromStdString(p10.Name) + "\t")) << lines[0].toStdString();
    EXPECT_FALSE(lines[0].contains("(none)"));
    EXPECT_TRUE(lines[1].startsWith(code(p11) + "\t" + QByteArray::fromStdString(p11.Name) + "\t")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith("\t(none)"));
    EXPECT_TRUE(lines[2].startsWith(code(p12) + "\t" + QByteArray::fromStdString(p12.Name) + "\t(none)\t"));

    r = zolt_cli({"diff", a, a, "--model", "EVRO"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.isEmpty());

    // A file against the drive: the file saved from the drive equals it; one changed line differs.
    const QString saved = dir.filePath("saved.txt");
    ASSERT_EQ(zolt_cli({"download", "--port", port, "--model", "EVRO", "-o", saved}).status, 0);
    r = zolt_cli({"diff", saved, "--port", port, "--model", "EVRO", "--block", "12"});
    EXPECT_EQ(r.status, 0) << r.out.left(300).toStdString();
    // A row of kind "0.01" is needed because the output is checked for the scaled form: register
    // value 4321 is printed as 43.21.
    const ZOLT_code& changed = numeric_row(1, 4321, true);
    drive.sim().set_reg(parameter_address(changed), 4321);
    r = zolt_cli({"diff", saved, "--port", port, "--model", "EVRO"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out.count('\n'), 1);
    EXPECT_TRUE(r.out.startsWith(code(changed) + "\t")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("43.21")) << r.out.toStdString();

    // In turn: nothing to compare the file with, no model given, and a second file that does not
    // exist. These give 2, so a script can tell them from 1, which means the sides differ.
    for (const QStringList& bad : {QStringList {"diff", a, "--model", "EVRO"}, QStringList {"diff", a, b},
                                   QStringList {"diff", a, dir.filePath("missing.txt"), "--model", "EVRO"}}) {
        r = zolt_cli(bad);
        EXPECT_EQ(r.status, 2) << bad.join(' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty());
    }
}

} // namespace

namespace {

// The lines of a file saved by download, with CR LF; from line `from` on (counting the model
// line as 0) they end with LF alone.
QByteArray with_lf_from(const QByteArray& saved, int from)
{
    // Relies on every line ending in CR LF, since one character is chopped from each without a
    // check. The last line end leaves an empty piece after it, which has to go before that chop.
    QList<QByteArray> lines = saved.split('\n');
    lines.removeLast();  // after the last line end
    QByteArray text;
    for (int i = 0; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        line.chop(1);  // the CR
        text += line + (i < from ? "\r\n" : "\n");
    }
    return text;
}

struct DiffTroubleCase {
    const char* name;
    // A start of 0 also takes in the model line.
    int lf_from_a, lf_from_b;  // line where the file's LF-only stretch starts; -1: none
    const char* says;          // on standard error
};

// gtest finds this overload by the argument's type and prints the case name in failure messages in
// place of the raw bytes of the struct.
void PrintTo(const DiffTroubleCase& c, std::ostream* os) { *os << c.name; }

// CliBlocks already brings ::testing::Test, so just the parameter interface is added; TEST_P needs
// both.
class CliDiffTrouble : public CliBlocks, public ::testing::WithParamInterface<DiffTroubleCase> {};

TEST_P(CliDiffTrouble, ExitsTwoSaysWhatWasNotReadAndListsNoRowItCouldNotRead)
{
    const QString saved = dir.filePath("saved.txt");
    ASSERT_EQ(zolt_cli({"download", "--port", port, "--model", "EVRO", "-o", saved}).status, 0);
    const QByteArray good = read_file(saved);
    const auto variant = [&](const char* name, int lf_from) {
        const QString path = dir.filePath(name);
        write_file(path, lf_from < 0 ? good : with_lf_from(good, lf_from));
        return path;
    };
    const QString a = variant("a.txt", GetParam().lf_from_a), b = variant("b.txt", GetParam().lf_from_b);
    const CliRun r = zolt_cli({"diff", a, b, "--model", "EVRO"});
    EXPECT_EQ(r.status, 2) << r.err.toStdString();
    // Holds for the half-readable file too: the rows that could be read are equal, and the unread
    // ones must not appear as "(none)".
    EXPECT_TRUE(r.out.isEmpty()) << r.out.left(300).toStdString();
    EXPECT_TRUE(r.err.contains(GetParam().says)) << r.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Files, CliDiffTrouble,
    ::testing::Values(
        DiffTroubleCase {"bothLfOnly", 0, 0, "/b.txt' holds no readable value for the model EVRO (626 entries could "
                                             "not be read, 626 of them on lines ended by LF alone"},
        DiffTroubleCase {"goodAgainstLfOnly", -1, 0, "holds no readable value for the model EVRO (626 entries"},
        DiffTroubleCase {"lfOnlyAgainstGood", 0, -1, "/a.txt' holds no readable value"},
        // The model line and 299 values with CR LF, the other 327 with LF: those rows are not compared.
        DiffTroubleCase {"lineEndsChangeHalfway", -1, 300, "/b.txt': 327 entries could not be read, 327 of them on "
                                                           "lines ended by LF alone"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliBlocks, DiffOfFilesWithoutAnyValueIsTrouble)
{
    const QString a = dir.filePath("a.txt"), empty = dir.filePath("empty.txt");
    write_file(a, "model=EVRO\r\n" + key(ZOLT_data_main.ZOLT_code[1]) + "=1\r\n");
    write_file(empty, "model=EVRO\r\n");  // what Save writes after Reset
    // Treated as plain comparisons, the first pair would list the value of a as missing and the
    // second would pass as equal with status 0.
    for (const QStringList& files : {QStringList {a, empty}, QStringList {empty, empty}}) {
        const CliRun r = zolt_cli(QStringList {"diff"} + files + QStringList {"--model", "EVRO"});
        EXPECT_EQ(r.status, 2) << files.join(' ').toStdString();
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(r.err.contains("'" + empty.toLocal8Bit() + "' holds no readable value")) << r.err.toStdString();
    }
}

TEST_F(CliBlocks, DiffAgainstADriveThatStopsAnsweringIsTroubleAndListsOnlyRowsRead)
{
    const QString saved = dir.filePath("saved.txt");
    ASSERT_EQ(zolt_cli({"download", "--port", port, "--model", "EVRO", "-o", saved}).status, 0);
    // The drive answers nothing from the 101st parameter on; one value read before it changed.
    const auto rows = ZOLT_data_main.ZOLT_code;
    std::vector<uint16_t> silent;
    size_t parameters = 0;
    // The counter moves on parameter rows alone, because the header test stops the condition
    // first. The first 100 parameters keep answering and the other 526 go silent.
    for (const ZOLT_code& row : rows)
        if (!row.FirstMenu && ++parameters > 100)
            silent.push_back(parameter_address(row));
    drive.sim().set_silent_for(silent);
    const ZOLT_code& changed = numeric_row(1, 4321, true);
    // The changed row must be among those that still answer, or its difference could not be
    // listed.
    ASSERT_FALSE(std::count(silent.begin(), silent.end(), parameter_address(changed)));
    drive.sim().set_reg(parameter_address(changed), 4321);

    const CliRun r = zolt_cli({"diff", saved, "--port", port, "--model", "EVRO"});
    // Trouble outranks a difference: one row does differ, yet the status is 2 and not 1.
    EXPECT_EQ(r.status, 2);
    const QByteArray said = QByteArray::number(qsizetype(silent.size())) + " of 626 parameters could not be read from "
                                                                           "the drive";
    EXPECT_TRUE(r.err.contains(said)) << r.err.right(500).toStdString();
    EXPECT_EQ(r.out.count('\n'), 1) << r.out.left(500).toStdString();
    EXPECT_TRUE(r.out.startsWith(QByteArray::fromStdString(parameter_code(changed.GroupAddr, changed.SerialAddr)) + "\t"))
        << r.out.left(300).toStdString();
    // A row the drive did not answer for is unknown, not absent, so it must not be printed as a
    // difference.
    EXPECT_FALSE(r.out.contains("(none)"));
}

} // namespace
