// The growing CSV file of Record… and `monitor -o`: whatever write fails, the file holds whole
// lines only.
#include "trend/sample_csv.h"
#include "trend/sample_file.h"

#include "file_size_limit.h"
#include "test_files.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Writes CSV files through SampleFile and compares the bytes on disk with the same lines built by
// csv_header and csv_row. The parameterised test caps the file size so that a write fails at open,
// append or close, then checks that what remains is a run of whole lines from the start. The other
// tests have room enough and expect an empty error text from each call and an exact match.
struct CutCase {
    const char* what;
    rlim_t limit;  // bytes the file may reach
    int rows;      // rows appended (all within a second: only open and close flush)
};

// GoogleTest finds this by argument type and prints the case's text instead of its raw bytes.
void PrintTo(const CutCase& c, std::ostream* os) { *os << c.what; }

class SampleFileCut : public ::testing::TestWithParam<CutCase> {};

TEST_P(SampleFileCut, AFailedWriteLeavesTheWholeLinesThatFittedAndSaysSo)
{
    const CutCase c = GetParam();
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("rec.csv")).toStdString();
    const std::vector<std::string> labels {"Running frequency [Hz]", "Bus voltage [V]"};
    const auto start = std::chrono::system_clock::time_point(1781512201250ms);

    // What the file would hold with room enough, and the longest of its lines.
    std::string full = csv_header(labels) + "\n";
    // Counts the header with its line break; the rows may raise it further.
    size_t longest = full.size();
    for (int i = 0; i < c.rows; ++i) {
        // These values and times must stay the same as in the append loop below, or the comparison
        // with the file's content fails.
        const std::vector<std::optional<double>> values {12.5 + i, 540.0 + i};
        const std::string line = csv_row(start, start + i * 100ms, values) + "\n";
        longest = std::max(longest, line.size());
        full += line;
    }

    std::string error;
    // Declared outside the block below, because its state and size are still checked after the
    // limit object is gone.
    SampleFile file;
    {
        FileSizeLimit limit(c.limit);
        ASSERT_TRUE(limit.ok());
        error = file.open(path, labels);
        // Stops at the first error, which may already come from open, so that the message checked
        // is that of the write that failed.
        for (int i = 0; i < c.rows && error.empty(); ++i) {
            const std::vector<std::optional<double>> values {12.5 + i, 540.0 + i};
            error = file.append(start + i * 100ms, values);
        }
        // Closes only when nothing has failed yet; otherwise the result of close would replace the
        // earlier message.
        if (error.empty())
            error = file.close();
    }
    EXPECT_NE(error.find("Writing " + path + " failed: "), std::string::npos) << error;
    EXPECT_NE(error.find("the file ends with its last whole line"), std::string::npos) << error;
    EXPECT_FALSE(file.is_open());

    const std::string kept = read_file(QString::fromStdString(path)).toStdString();
    EXPECT_EQ(kept, full.substr(0, kept.size())) << "the file is the start of what was written";
    // An empty file counts as whole lines too: the header takes 55 bytes, so under the limit of 20
    // none of it may remain.
    EXPECT_TRUE(kept.empty() || kept.back() == '\n') << "cut in a line: ..." << kept.substr(kept.size() - 20);
    EXPECT_LE(kept.size(), c.limit);
    // The longest line bounds how much room may be left over. With a limit of 300, the 55-byte
    // header and six rows of 40 bytes make 295, and 295 + 55 is above 300.
    EXPECT_GT(kept.size() + longest, c.limit) << "a whole line that fitted was cut off too";
    // The size still answers after the failure and counts the bytes kept, not those handed over.
    EXPECT_EQ(file.size(), kept.size());
}

INSTANTIATE_TEST_SUITE_P(
    Limits, SampleFileCut,
    ::testing::Values(CutCase {"a row cut when the file is closed", 300, 20},
                      CutCase {"a row cut while rows are appended", 2000, 300},
                      CutCase {"the header cut", 20, 3}),
    [](const auto& info) {
        // Test names may not hold blanks, so only letters and digits are taken: "the header cut"
        // becomes "theheadercut".
        std::string name;
        // The cast matters because isalnum is undefined for negative char values other than EOF.
        for (const char* p = info.param.what; *p; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p)))
                name += *p;
        return name;
    });

TEST(SampleFile, RowsWithRoomEnoughAreAllKeptAndCloseSaysNothing)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("rec.csv")).toStdString();
    const std::vector<std::string> labels {"Bus voltage [V]"};
    const auto start = std::chrono::system_clock::time_point(1781512201250ms);
    SampleFile file;
    ASSERT_EQ(file.open(path, labels), "");
    std::string full = csv_header(labels) + "\n";
    for (int i = 0; i < 3; ++i) {
        const std::vector<std::optional<double>> values {540.0 + i};
        EXPECT_EQ(file.append(start + i * 1s, values), "");
        full += csv_row(start, start + i * 1s, values) + "\n";
    }
    EXPECT_EQ(file.close(), "");
    // Read only after close, since rows may wait in a buffer until then.
    EXPECT_EQ(read_file(QString::fromStdString(path)).toStdString(), full);
    EXPECT_EQ(file.size(), full.size());
}


// Text columns follow the values; a line that brings fewer fields (an event alone) still has every
// field of the header, empty ones where it brings nothing.
TEST(SampleFile, TextColumnsAndShortLinesKeepTheHeadersFields)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("rec.csv")).toStdString();
    const std::vector<std::string> labels {"Bus voltage [V]", "Output current [A]"};
    const std::vector<std::string> texts {"run status", "fault code", "event"};
    const auto start = std::chrono::system_clock::time_point(1781512201250ms);
    SampleFile file;
    ASSERT_EQ(file.open(path, labels, texts), "");
    const std::vector<std::optional<double>> values {540.0, 1.5};
    const std::vector<std::string> row_texts {"forward", "0", ""};
    EXPECT_EQ(file.append(start, values, row_texts), "");
    // The comma inside the event text forces quotes around that field.
    const std::vector<std::string> event {"", "", "link lost, at once"};
    // No values at all, yet the two value columns must still appear as empty fields, or the event
    // would slide under another heading.
    EXPECT_EQ(file.append(start + 1s, {}, event), "");
    EXPECT_EQ(file.close(), "");
    // All three lines have seven fields; the first row ends with a comma because its event is
    // empty.
    const std::string expected = "time_s,iso_time,Bus voltage [V],Output current [A],run status,fault code,event\n"
                                 "0.000,2026-06-15T08:30:01.250Z,540,1.5,forward,0,\n"
                                 "1.000,2026-06-15T08:30:02.250Z,,,,,\"link lost, at once\"\n";
    EXPECT_EQ(read_file(QString::fromStdString(path)).toStdString(), expected);
}

} // namespace
