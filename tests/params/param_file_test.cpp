// Parameter file writer and reader, and the files on disk.
#include "test_catalogue.h"

#include "base/diag.h"
#include "params/list_rows.h"
#include "params/param_file.h"
#include "test_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace {

// Checks the exact bytes of the text, including the CR LF line ends that the reader insists on.
TEST(ParamFileWriter, ModelLineThenValidParametersInCatalogueOrder)
{
    ZOLT_data& data = activate_test_catalogue();
    EXPECT_EQ(param_file_text(data.ZOLT_code, "EVRO"), "model=EVRO\r\n");  // nothing valid: the model line alone
    // Rows of no model say ARVO, as every file did before files named their model.
    EXPECT_EQ(param_file_text(data.ZOLT_code, ""), "model=ARVO\r\n");

    set_row_value(0xF0, 0x01, 2);
    set_row_value(0xF0, 0x0A, 5000);
    set_row_value(0x1F, 0x00, 1234);
    set_row_value(0xA5, 0x00, 0);
    set_row_value(0xF0, 0x10, 65535);  // a signed -1 is written as its 16 bits
    data.ZOLT_code[0].CurrentValueValid = true;  // header rows never get a line
    // 0xF010 was set last but stands before 0x1F00, so the order comes from the rows and not from
    // the calls. It is not numeric either, as 0x1F00 follows 0xF010. A5.00 gets its line although
    // its value is 0, because validity alone decides.
    EXPECT_EQ(param_file_text(data.ZOLT_code, "DELMA"),
              "model=DELMA\r\n0xF001=2\r\n0xF00A=5000\r\n0xF010=65535\r\n0x1F00=1234\r\n0xA500=0\r\n");
}

// One line of text after the model line, and what P0.01 holds afterwards.
struct ReaderCase {
    const char* name;
    // The whole text handed to the parser, line ends included. Many cases go without a model line.
    std::string text;
    // When false, P0.01 must keep the value it had before, and the value below is not looked at.
    bool loads;
    uint16_t value;
};

// GoogleTest finds this by the type's namespace and prints the name in a failure, not the bytes of
// the struct. It has to stay in the same namespace as ReaderCase.
void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.name; }

class ParamFileReader : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(ParamFileReader, LoadsOnlyExactEntries)
{
    activate_test_catalogue();
    // 77 is a value no case loads, so a refused entry can be told from an accepted one.
    set_row_value(0xF0, 0x01, 77);
    ZOLT_code& p001 = row_at(0xF0, 0x01);
    apply_param_entries(ZOLT_data_main.ZOLT_code, parse_param_entries(GetParam().text));
    EXPECT_TRUE(p001.CurrentValueValid);
    EXPECT_EQ(p001.CurrentValue, GetParam().loads ? GetParam().value : 77);
}

// Values that fit 16 bits load, and so do negative ones written as 32 bits: 4294934528 is
// 0xFFFF8000 and loads as 0x8000, while one less is refused. 70000 must not load as 70000 - 65536
// = 4464. Keys and values are matched strictly, without blanks, signs or other spellings. Of two
// good entries for one key the later wins, but a bad later one leaves the earlier in force.
INSTANTIATE_TEST_SUITE_P(
    Table, ParamFileReader,
    ::testing::Values(ReaderCase {"plain", "model=ARVO\r\n0xF001=2\r\n", true, 2},
                      ReaderCase {"anotherModelNamed", "model=EVRO\r\n0xF001=2\r\n", true, 2},
                      ReaderCase {"max16bits", "model=ARVO\r\n0xF001=65535\r\n", true, 65535},
                      ReaderCase {"above16bits", "model=ARVO\r\n0xF001=65536\r\n", false, 0},
                      ReaderCase {"wrapsToAnotherValue", "model=ARVO\r\n0xF001=70000\r\n", false, 0},
                      ReaderCase {"belowNegative16bitsAs32", "0xF001=4294934527\r\n", false, 0},
                      ReaderCase {"lowestNegative16bitsAs32", "0xF001=4294934528\r\n", true, 0x8000},
                      ReaderCase {"minusOneAs32bits", "0xF001=4294967295\r\n", true, 65535},
                      ReaderCase {"over32bits", "0xF001=4294967296\r\n", false, 0},
                      ReaderCase {"leadingZeros", "0xF001=0003\r\n", true, 3},
                      ReaderCase {"lowerCaseHex", "0xf001=2\r\n", false, 0},
                      ReaderCase {"lowerCaseX", "0XF001=2\r\n", false, 0},
                      ReaderCase {"fiveDigits", "0x0F001=2\r\n", false, 0},
                      ReaderCase {"blankBeforeEquals", "0xF001 =2\r\n", false, 0},
                      ReaderCase {"blankAfterEquals", "0xF001= 2\r\n", false, 0},
                      ReaderCase {"plusSign", "0xF001=+5\r\n", false, 0},
                      ReaderCase {"negative", "0xF001=-1\r\n", false, 0},
                      ReaderCase {"hexValue", "0xF001=0x10\r\n", false, 0},
                      ReaderCase {"emptyValue", "0xF001=\r\n", false, 0},
                      ReaderCase {"twoEquals", "0xF001=2=3\r\n", false, 0},
                      ReaderCase {"lfOnly", "model=ARVO\n0xF001=2\n", false, 0},
                      ReaderCase {"lfOnlySingleEntry", "0xF001=2\n", false, 0},
                      ReaderCase {"singleEntryWithoutLineEnd", "0xF001=9", true, 9},
                      ReaderCase {"lastLineWithoutEnd", "model=ARVO\r\n0xF001=9", true, 9},
                      ReaderCase {"laterKeyWins", "0xF001=1\r\n0xF001=3\r\n", true, 3},
                      ReaderCase {"badLaterKeyKeepsEarlier", "0xF001=1\r\n0xF001=-3\r\n", true, 1},
                      ReaderCase {"unknownKeysIgnored", "0xF000=5\r\n0x1234=6\r\nfoo=bar\r\n0xF001=4\r\n", true, 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ParamFileReaderRows, HeaderAddressAndUnknownKeysLoadNothing)
{
    ZOLT_data& data = activate_test_catalogue();
    // 0xF000 is the address of the group header's position, not a parameter row.
    EXPECT_EQ(apply_param_entries(data.ZOLT_code, parse_param_entries("model=ARVO\r\n0xF000=5\r\n0xF0FF=1\r\n")), 0u);
    // The return value of 0 could be a miscount, so the rows themselves are checked as well,
    // headers included.
    for (const ZOLT_code& row : data.ZOLT_code)
        EXPECT_FALSE(row.CurrentValueValid);
}

// Loading merges into the rows: a file with few entries changes only the rows it names.
TEST(ParamFileReaderRows, RowsWithoutEntryKeepTheirValue)
{
    ZOLT_data& data = activate_test_catalogue();
    set_row_value(0xF0, 0x0A, 6000);
    set_row_value(0xA5, 0x00, 100);
    // The result is the number of entries loaded, here the one for A5.00.
    EXPECT_EQ(apply_param_entries(data.ZOLT_code, parse_param_entries("0xA500=200\r\n")), 1u);
    EXPECT_EQ(row_at(0xF0, 0x0A).CurrentValue, 6000);
    EXPECT_TRUE(row_at(0xF0, 0x0A).CurrentValueValid);
    EXPECT_EQ(row_at(0xA5, 0x00).CurrentValue, 200);
    // A row that had no value does not gain one from a file that leaves it out.
    EXPECT_FALSE(row_at(0xF0, 0x01).CurrentValueValid);
}

// Gives each test an empty folder of its own and freshly activated fixture rows.
class ParamFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp() keeps the test body from running, so no test works on an
        // invalid folder.
        ASSERT_TRUE(dir.isValid());
        activate_test_catalogue();
    }
    QString path(const char* name) const { return dir.filePath(name); }
    // Deletes the folder and its files when the fixture object goes, after each test.
    QTemporaryDir dir;
};

TEST_F(ParamFiles, SaveResetOpenRestoresEveryValueAndText)
{
    set_row_value(0xF0, 0x02, 2);
    set_row_value(0xF0, 0x0A, 5000);
    set_row_value(0xF0, 0x10, 65535);
    set_row_value(0x1F, 0x00, 4321);
    set_row_value(0xF7, 0x06, 10);
    // A list of the test's own, so that the page's tempData is not involved.
    std::vector<TTempItem> items;
    rebuild_list_rows(ZOLT_data_main.ZOLT_code, items);
    refresh_current_strings(ZOLT_data_main.ZOLT_code, items);
    const std::vector<TTempItem> before = items;
    // A copy, because the reset and the load below change the catalogue rows in place.
    std::vector<ZOLT_code> saved(ZOLT_data_main.ZOLT_code.begin(), ZOLT_data_main.ZOLT_code.end());

    ASSERT_TRUE(save_param_file(path("set.txt"), ZOLT_data_main.ZOLT_code, "FIXTURE"));
    // Clears the rows and texts, so that whatever matches afterwards must have come from the file.
    reset_list_rows(ZOLT_data_main.ZOLT_code, items);
    ASSERT_TRUE(load_param_file(path("set.txt"), ZOLT_data_main.ZOLT_code));
    // load_param_file() is given only the rows, so the texts in items need this separate step.
    refresh_current_strings(ZOLT_data_main.ZOLT_code, items);

    // Rows and items run in parallel, header rows included, so one index serves for both.
    for (size_t i = 0; i < saved.size(); ++i) {
        EXPECT_EQ(ZOLT_data_main.ZOLT_code[i].CurrentValueValid, saved[i].CurrentValueValid) << i;
        EXPECT_EQ(ZOLT_data_main.ZOLT_code[i].CurrentValue, saved[i].CurrentValue) << i;
        EXPECT_EQ(items[i].CurrentString, before[i].CurrentString) << i;
    }
    // Index 0 is the P0 header, and P0.01, P0.02, P0.10, P0.12 and P0.15 come before P0.16 at 6.
    // Its 65535 is -1 in signed 16 bits, shown with one decimal.
    EXPECT_EQ(items[6].CurrentString, "-0.1");
}

TEST_F(ParamFiles, SaveReplacesAnExistingFileWhole)
{
    // Much longer than the new text, so a writer that only overwrote the start would leave a tail
    // of x behind.
    write_file(path("set.txt"), QByteArray(5000, 'x'));
    set_row_value(0xF0, 0x01, 1);
    diag::Capture capture;
    ASSERT_TRUE(save_param_file(path("set.txt"), ZOLT_data_main.ZOLT_code, "FIXTURE"));
    EXPECT_EQ(read_file(path("set.txt")), "model=FIXTURE\r\n0xF001=1\r\n");
    // The model line takes 15 bytes and the entry 10, line ends included, which gives the 25.
    EXPECT_EQ(capture.count_logs_containing("wrote 25 bytes, error: none"), 1u);
}

TEST_F(ParamFiles, FailedWriteLeavesTheOldFileAsItWas)
{
    const QByteArray old = "model=ARVO\r\n0xF001=1\r\n0xF00A=5000\r\n";
    write_file(path("set.txt"), old);
    // Gives every parameter a five-digit value, so that the new text is far longer than the limit
    // set below.
    for (const ZOLT_code& row : ZOLT_data_main.ZOLT_code)
        if (!row.FirstMenu)
            set_row_value(row.GroupAddr, row.SerialAddr, 60000);

    // Let the write run into a file-size limit part way through the text.
    struct rlimit saved_limit {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved_limit), 0);
    // By default SIGXFSZ ends the process. Ignored, it lets the write fail with an error that the
    // writer can handle.
    auto* saved_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved_limit;
    // The model line and the first entry take 15 + 14 = 29 bytes, so 40 cuts the second entry.
    // Only the soft limit is lowered, because an unprivileged process could not raise the hard one
    // again.
    small.rlim_cur = 40;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    diag::Capture capture;
    const bool saved = save_param_file(path("set.txt"), ZOLT_data_main.ZOLT_code, "FIXTURE");
    // The limit applies to the whole process, so it is lifted before any check can print. The
    // signal handler comes back after it: the other way round, a write in between could end the
    // process.
    setrlimit(RLIMIT_FSIZE, &saved_limit);
    std::signal(SIGXFSZ, saved_handler);

    EXPECT_FALSE(saved);
    // The text that was cut must not reach the old name at any point, not even in part.
    EXPECT_EQ(read_file(path("set.txt")), old);
    EXPECT_EQ(capture.count_logs_containing("the previous file is unchanged"), 1u);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1) << "no temporary file is left behind";
}

TEST_F(ParamFiles, SaveIntoAMissingFolderLogsAndFails)
{
    diag::Capture capture;
    // The writer does not create folders: a missing one is a failed save and not a reason to make
    // it.
    EXPECT_FALSE(save_param_file(path("no/such/folder/set.txt"), ZOLT_data_main.ZOLT_code, "FIXTURE"));
    EXPECT_EQ(capture.count_logs_containing("cannot be opened"), 1u);
}

TEST_F(ParamFiles, EmptyFileLogsEndOfFileAndChangesNothing)
{
    write_file(path("empty.txt"), "");
    set_row_value(0xF0, 0x0A, 6000);
    diag::Capture capture;
    // An empty file counts as a failed load, unlike a file with text in which no entry is usable.
    EXPECT_FALSE(load_param_file(path("empty.txt"), ZOLT_data_main.ZOLT_code));
    EXPECT_EQ(capture.count_logs_containing("EOF"), 1u);
    // A failed load must not clear what the rows already held.
    EXPECT_EQ(row_at(0xF0, 0x0A).CurrentValue, 6000);
    EXPECT_FALSE(row_at(0xF0, 0x01).CurrentValueValid);
}

TEST_F(ParamFiles, MissingFileLogsAndChangesNothing)
{
    diag::Capture capture;
    EXPECT_FALSE(load_param_file(path("missing.txt"), ZOLT_data_main.ZOLT_code));
    EXPECT_EQ(capture.count_logs_containing("cannot be opened"), 1u);
}

TEST_F(ParamFiles, ALineCutByTheReadLimitIsNeverReadAndALongFileIsReported)
{
    // A long line that is no entry, then an entry that the bound cuts, and one beyond it.
    QByteArray text = "model=ARVO\r\n0xF00F=50\r\n";
    // Sizes the filler so that exactly 8 bytes remain below the limit. With 23 bytes already there
    // and a limit of 100000, it is 100000 - 8 - 23 - 2 = 99967 letters plus CR LF, which ends at
    // 99992.
    text += QByteArray(int(kParamFileReadLimit - 8 - text.size() - 2), 'c') + "\r\n";
    text += "0xF001=1234\r\n";  // cut to "0xF001=1" by the bound: its value would be 1
    text += "0xF00A=5000\r\n";  // beyond the bound
    // Guards the arithmetic above: if the cut fell elsewhere, the test would pass without trying
    // the dangerous case.
    ASSERT_EQ(text.mid(int(kParamFileReadLimit) - 8, 8), "0xF001=1");
    write_file(path("big.txt"), text);
    diag::Capture capture;
    ParamFileLoad load;
    // A file that is too long still loads what was read whole, so the result is true and the
    // caller has to look at the load details.
    ASSERT_TRUE(load_param_file(path("big.txt"), ZOLT_data_main.ZOLT_code, &load));
    EXPECT_FALSE(row_at(0xF0, 0x01).CurrentValueValid);
    EXPECT_FALSE(row_at(0xF0, 0x0A).CurrentValueValid);
    EXPECT_EQ(row_at(0xF0, 0x0F).CurrentValue, 50);
    EXPECT_TRUE(load.too_long);
    EXPECT_EQ(load.loaded, 1u);
    // One entry was loaded without fault, but the file as a whole was not, and complete() has to
    // say so.
    EXPECT_FALSE(load.complete());
    EXPECT_EQ(capture.count_logs_containing("is longer than 100000 bytes"), 1u);

    // Exactly at the limit, the last line is whole and is read.
    text.truncate(int(kParamFileReadLimit) - 8);
    text += "0xF001=7";
    ASSERT_EQ(text.size(), kParamFileReadLimit);
    write_file(path("limit.txt"), text);
    // The same load object is used again on purpose: too_long is still true from the first file
    // and has to be set anew.
    ASSERT_TRUE(load_param_file(path("limit.txt"), ZOLT_data_main.ZOLT_code, &load));
    EXPECT_FALSE(load.too_long);
    EXPECT_EQ(row_at(0xF0, 0x01).CurrentValue, 7);
}

TEST_F(ParamFiles, AValueBeyondSixteenBitsIsIgnoredWithALogLine)
{
    diag::Capture capture;
    write_file(path("v.txt"), "model=ARVO\r\n0xF00B=70000\r\n0xF001=2\r\n");
    ParamFileLoad load;
    // One bad entry does not fail the load; it is counted and logged, and the entry after it is
    // still read.
    ASSERT_TRUE(load_param_file(path("v.txt"), ZOLT_data_main.ZOLT_code, &load));
    EXPECT_EQ(load.loaded, 1u);
    EXPECT_EQ(load.not_loaded, 1u);
    EXPECT_EQ(capture.count_logs_containing("0xF00B=70000 ignored"), 1u);
}

// Names the file text and the three counts expected in ParamFileLoad. Lines ended by LF are
// counted within not_loaded as well, so lf_ended is never above it here.
struct LineEndCase {
    const char* name;
    QByteArray text;
    size_t loaded, not_loaded, lf_ended;
};

void PrintTo(const LineEndCase& c, std::ostream* os) { *os << c.name; }

// ParamFiles already derives from testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class ParamFileLineEnds : public ParamFiles, public ::testing::WithParamInterface<LineEndCase> {};

// Lines ended by LF alone are not loaded, and each of them is counted as one entry not loaded,
// wherever the LF stretch sits in the file.
TEST_P(ParamFileLineEnds, EachLineEndedByLfAloneCountsAsOneEntryNotLoaded)
{
    diag::Capture capture;
    write_file(path("f.txt"), GetParam().text);
    ParamFileLoad load;
    // The load succeeds even when no entry was usable, as in lfOnly. Only the counts and
    // complete() tell the caller.
    ASSERT_TRUE(load_param_file(path("f.txt"), ZOLT_data_main.ZOLT_code, &load));
    EXPECT_EQ(load.loaded, GetParam().loaded);
    EXPECT_EQ(load.not_loaded, GetParam().not_loaded);
    EXPECT_EQ(load.lf_ended, GetParam().lf_ended);
    EXPECT_FALSE(load.complete());
    EXPECT_EQ(capture.count_logs_containing("lines ended by LF alone"), 1u);
}

// Text between two CR LF that contains an LF is lost as one stretch, including its last line
// although that one may end with CR LF. In lfUpToHalfway the stretch is the model line, 0xF001 and
// 0xF00A: the model line is not counted, so 2 are not loaded and only 0xF00F is. A line that is no
// entry counts too, so lfStretchWithABadLine gives 3.
INSTANTIATE_TEST_SUITE_P(
    Files, ParamFileLineEnds,
    ::testing::Values(
        LineEndCase {"lfOnly", "model=ARVO\n0xF001=2\n0xF00A=5000\n0xF00F=7\n", 0, 3, 3},
        LineEndCase {"lfFromHalfway", "model=ARVO\r\n0xF001=2\r\n0xF00A=5000\n0xF00F=7\n0xF010=1\n", 1, 3, 3},
        LineEndCase {"lfUpToHalfway", "model=ARVO\n0xF001=2\n0xF00A=5000\r\n0xF00F=7\r\n", 1, 2, 2},
        LineEndCase {"lfStretchWithABadLine", "0xF001=2\r\n0xF00A=5000\nrubbish\n0xF00F=7\r\n0xF010=1\r\n", 2, 3, 3},
        LineEndCase {"lfAtTheEndWithoutLineEnd", "0xF001=2\r\n0xF00A=5000\n0xF00F=7", 1, 2, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RealCatalogueFiles, ArvoHasNoParameterAtF000AndEvroSavesAsEvro)
{
    // Fatal on failure, because the checks after it would otherwise run on whichever catalogue was
    // active before.
    ASSERT_TRUE(activate_real_model("ARVO"));
    EXPECT_EQ(apply_param_entries(ZOLT_data_main.ZOLT_code, parse_param_entries("0xF000=5\r\n")), 0u);
    ASSERT_TRUE(activate_real_model("EVRO"));
    // The name comes from the catalogue itself and is not given by the test, so this ties the
    // loaded model to the line written in its files.
    EXPECT_TRUE(param_file_text(ZOLT_data_main.ZOLT_code, ZOLT_data_main.ZOLT_model_name).starts_with("model=EVRO\r\n"));
}

} // namespace
