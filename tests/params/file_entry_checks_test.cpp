// Parameter file entries that should not reach a drive unseen: keys given twice with different
// values, and values outside their row's limits; and `zolt-cli upload` refusing such a file.
#include "fault_slave.h"
#include "test_files.h"
#include "zolt_cli.h"

#include "base/shared_state.h"
#include "catalog/model_registry.h"
#include "params/file_entry_checks.h"
#include "params/param_file.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace {

// EVRO's rows, named once.
std::vector<ZOLT_code> evro_rows()
{
    // Held over the lookup, the filling of names and the copy. The returned vector is built before
    // the lock is released.
    std::lock_guard lock(shared_state_lock());
    ZOLT_data* model = find_model("EVRO");
    // Has to come before the copy, because it works on the registry's model and the copied rows
    // would miss what it fills in.
    fill_in_names(*model);
    // Returns copies, so a test can put values into its rows without leaving them in the registry
    // for the next test.
    return {model->ZOLT_code.begin(), model->ZOLT_code.end()};
}

struct EntryCase {
    const char* what;
    const char* lines;  // after the model line, each ended by CR LF here
    // Compared as a whole list, so the order counts too: by line, and for one line the repeat
    // before the limit.
    std::vector<std::string> problems;  // their texts, "!" in front of a harmless one
};

void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.what; }

class FileEntryChecks : public ::testing::TestWithParam<EntryCase> {};

TEST_P(FileEntryChecks, NameEveryLineWithItsKeyAndWhatIsWrong)
{
    std::string text = "model=EVRO\r\n";
    // Cuts the text at each '|'. For "0xF009=10|0xF00E=5000" the first pass takes the part before
    // the bar and leaves the part after it. The last part has no bar, so find gives npos, substr
    // takes the whole rest, and the empty view ends the loop.
    for (std::string_view rest = GetParam().lines; !rest.empty();) {
        const size_t end = rest.find('|');
        text += std::string(rest.substr(0, end)) + "\r\n";
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    const std::vector<ZOLT_code> rows = evro_rows();
    std::vector<std::string> found;
    // The problems are checked against the catalogue rows as they stand: no value is applied to
    // them first, so what is found comes from the entries alone.
    for (const FileEntryProblem& problem : check_file_entries(read_param_entries(text), rows))
        found.push_back((problem.harmless ? "!" : "") + problem.text());
    EXPECT_EQ(found, GetParam().problems);
}

// P0.09: 0 to 150 %; P0.14 (maximum frequency): 50.00 to 320.00 Hz; P5.16: signed, -100.0 to
// 100.0 %; P0.10: option fields; P0.16: limits that refer to other parameters.
INSTANTIATE_TEST_SUITE_P(
    Files, FileEntryChecks,
    ::testing::Values(
        EntryCase {"clean", "0xF009=10|0xF00E=5000", {}},
        EntryCase {"the lowest limits", "0xF00E=5000|0xF009=0|0xF510=64536", {}},
        EntryCase {"the highest limits", "0xF00E=32000|0xF009=150|0xF510=1000", {}},
        EntryCase {"a key twice with two values", "0xF009=10|0xF00E=5000|0xF009=20",
                   {"line 4: 0xF009 (P0.09): given again with another value: 20 here, 10 on line 2"}},
        EntryCase {"a key twice with one value", "0xF009=10|0xF009=10",
                   {"!line 3: 0xF009 (P0.09): repeats line 2 with the same value 10"}},
        EntryCase {"back to the first value", "0xF009=10|0xF009=20|0xF009=10",
                   {"line 3: 0xF009 (P0.09): given again with another value: 20 here, 10 on line 2",
                    "line 4: 0xF009 (P0.09): given again with another value: 10 here, 20 on line 3"}},
        EntryCase {"a key of no parameter twice", "0x0001=1|0x0001=2",
                   {"line 3: 0x0001: given again with another value: 2 here, 1 on line 2"}},
        EntryCase {"above the maximum", "0xF00E=32001",
                   {"line 2: 0xF00E (P0.14): 32001 reads 320.01, outside its limits 50.00 to 320.00"}},
        EntryCase {"below the minimum", "0xF009=0|0xF00E=4999",
                   {"line 3: 0xF00E (P0.14): 4999 reads 49.99, outside its limits 50.00 to 320.00"}},
        EntryCase {"signed, below and above", "0xF510=64535|0xF512=1001",
                   {"line 2: 0xF510 (P5.16): 64535 reads -100.1, outside its limits -100.0 to 100.0",
                    "line 3: 0xF512 (P5.18): 1001 reads 100.1, outside its limits -100.0 to 100.0"}},
        EntryCase {"twice and outside", "0xF00E=5000|0xF00E=40000",
                   {"line 3: 0xF00E (P0.14): given again with another value: 40000 here, 5000 on line 2",
                    "line 3: 0xF00E (P0.14): 40000 reads 400.00, outside its limits 50.00 to 320.00"}},
        EntryCase {"option fields and referred limits are not checked", "0xF00A=65535|0xF010=65535", {}}),
    [](const auto& info) {
        // GoogleTest allows no spaces or commas in a parameter's name, so only letters and digits
        // are kept: "twice and outside" becomes "twiceandoutside". Two cases must still differ
        // after this, as duplicate names are rejected.
        std::string name;
        // The cast to unsigned char is needed because isalnum is undefined for negative values,
        // which a plain char can have.
        for (const char* p = info.param.what; *p; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p)))
                name += *p;
        return name;
    });

// Five lines of interest give three problems: 0xF009 repeats its value, which is harmless, 0xF00E
// is above its limit, and 0xF00B has two values. Two rows therefore lose their value, and 0xF009
// and 0xF00F keep theirs.
TEST(FileEntryChecks, LeavingOutTakesTheValueOfEveryRowWithAHarmfulProblemOnly)
{
    std::vector<ZOLT_code> rows = evro_rows();
    const ParamEntries entries =
        read_param_entries("model=EVRO\r\n0xF009=10\r\n0xF009=10\r\n0xF00E=40000\r\n0xF00B=100\r\n0xF00B=200\r\n"
                           "0xF00F=3\r\n");
    // The values go into the rows first. Without this step no row would be valid and the list at
    // the end would be empty whatever was left out.
    apply_param_entries(rows, entries.values);
    const std::vector<FileEntryProblem> problems = check_file_entries(entries, rows);
    EXPECT_TRUE(any_harmful(problems));
    EXPECT_EQ(leave_out_problem_rows(rows, problems), 2u);
    std::vector<std::string> valid;
    // Collects the keys in row order, skipping header rows, which are no parameters.
    for (const ZOLT_code& row : rows)
        if (!row.FirstMenu && row.CurrentValueValid)
            valid.push_back(param_key(row));
    EXPECT_EQ(valid, (std::vector<std::string> {"0xF009", "0xF00F"}));
}

// zolt-cli upload of a file with such entries, against a drive that records every write.
class UploadEntryChecks : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no upload is tried against
        // a slave that did not come up.
        ASSERT_TRUE(slave.ok());
        slave.start();
        // Three keys on five lines: 0xF009 twice with the same value, 0xF00B twice with different
        // values, and 0xF00E above its maximum. The line numbers in the expected messages depend
        // on this order.
        write_file(file(), "model=EVRO\r\n0xF009=10\r\n0xF00E=40000\r\n0xF00B=100\r\n0xF009=10\r\n0xF00B=200\r\n");
    }
    QString file() const { return dir.filePath("evro.txt"); }
    QStringList upload() const
    {
        return {"upload", file(), "--port", QString::fromStdString(slave.path()), "--model", "EVRO", "--eeprom"};
    }
    FaultSlave slave;
    QTemporaryDir dir;
};

TEST_F(UploadEntryChecks, AreNamedPerLineAndNothingIsWritten)
{
    const CliRun run = zolt_cli(upload());
    EXPECT_EQ(run.status, 1);
    const QByteArray in_file = "zolt-cli: '" + file().toUtf8() + "' ";
    // The line end is part of the expected text, so a harmful problem must not carry the
    // "(harmless)" ending that the repeat has.
    EXPECT_TRUE(run.err.contains(in_file + "line 3: 0xF00E (P0.14): 40000 reads 400.00, outside its limits 50.00 "
                                           "to 320.00\n"))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(in_file + "line 6: 0xF00B (P0.11): given again with another value: 200 here, 100 "
                                           "on line 4\n"))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(in_file + "line 5: 0xF009 (P0.09): repeats line 2 with the same value 10 "
                                           "(harmless)\n"))
        << run.err.toStdString();
    // Of the three keys two are harmful, so 0xF009 is the 1 other value.
    EXPECT_TRUE(run.err.contains("nothing was written (--partial writes the 1 other values loaded)"))
        << run.err.toStdString();
    // Stricter than finding no write: the file has to be refused before even a read goes out.
    EXPECT_TRUE(slave.requests().empty()) << "the drive was asked something";
}

TEST_F(UploadEntryChecks, PartialWritesTheRestOnly)
{
    const CliRun run = zolt_cli(upload() << "--partial");
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    // The counts are of values by key, not of file lines: five entry lines load three values.
    EXPECT_TRUE(run.err.contains("2 of the 3 values loaded are left out")) << run.err.toStdString();
    // The map is compared whole, so an additional write to another address would fail the test as
    // well.
    EXPECT_EQ(slave.written(), (std::map<uint16_t, uint16_t> {{0xF009, 10}}));
}

TEST_F(UploadEntryChecks, ARepeatWithTheSameValueAloneWritesTheFile)
{
    // Replaces the file from SetUp with one whose sole problem is harmless.
    write_file(file(), "model=EVRO\r\n0xF009=10\r\n0xF009=10\r\n");
    const CliRun run = zolt_cli(upload());
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    // The repeat is still reported on the error output although the upload succeeds with status 0.
    EXPECT_TRUE(run.err.contains("repeats line 2 with the same value 10 (harmless)")) << run.err.toStdString();
    EXPECT_EQ(slave.written(), (std::map<uint16_t, uint16_t> {{0xF009, 10}}));
}

} // namespace
