// What the tool writes as CSV (the backup summary, trend exports) reads back, through the reader
// of hand-written fleet lists, as exactly the texts written: blanks at the ends, a leading '#',
// commas, quotes and line breaks included.
#include "fleet/csv_records.h"
#include "base/csv_field.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace {

TEST(CsvRoundTrip, EveryFieldReadsBackAsWritten)
{
    const std::vector<std::vector<std::string>> rows = {
        {"#3 pump", "COM3", "1"},             // would read as a comment line
        {" leading", "trailing ", "\tboth\t"},  // would lose their blanks
        {"a, b", "say \"hi\"", "two\nlines"},
        {"plain", "pump #3", "in between"},
    };
    std::string text;
    for (const auto& row : rows) {
        for (size_t i = 0; i < row.size(); ++i)
            text += (i ? "," : "") + csv_field(row[i]);
        text += "\n";
    }
    const auto read = read_csv_records(text);
    ASSERT_TRUE(std::holds_alternative<std::vector<CsvRecord>>(read)) << std::get<CsvError>(read).message;
    const auto& records = std::get<std::vector<CsvRecord>>(read);
    ASSERT_EQ(records.size(), rows.size());
    for (size_t r = 0; r < rows.size(); ++r)
        EXPECT_EQ(records[r].fields, rows[r]) << "row " << r;
}

} // namespace
