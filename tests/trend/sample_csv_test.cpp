// The CSV form of sampled values that the trend export and `zolt-cli monitor --csv` share.
#include "base/csv_field.h"
#include "trend/sample_csv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Compares the text that csv_field, csv_header and csv_row build with literal expected strings.
// Labels go through the same quoting as single fields, and header and row come back without a line
// break, which the caller has to add.
struct FieldCase {
    const char* text;
    const char* field;
};

class CsvField : public ::testing::TestWithParam<FieldCase> {};

TEST_P(CsvField, QuotedOnlyWhereTheTextWouldNotReadBackAsItIs)
{
    EXPECT_EQ(csv_field(GetParam().text), GetParam().field);
}

// A comma, a quote, a line break, a blank or tab at either end, or a leading # brings quotes; an
// inner blank or # does not. Inner quotes are doubled, so a lone quote becomes four.
INSTANTIATE_TEST_SUITE_P(
    Texts, CsvField,
    ::testing::Values(FieldCase {"Bus voltage [V]", "Bus voltage [V]"}, FieldCase {"", ""},
                      FieldCase {"Torque, filtered (%)", "\"Torque, filtered (%)\""},
                      FieldCase {"the \"set\" speed", "\"the \"\"set\"\" speed\""},
                      FieldCase {"\"", "\"\"\"\""},
                      FieldCase {"two\nlines", "\"two\nlines\""}, FieldCase {"cr\rend", "\"cr\rend\""},
                      FieldCase {" leading blank", "\" leading blank\""},
                      FieldCase {"trailing tab\t", "\"trailing tab\t\""},
                      FieldCase {"#3 pump", "\"#3 pump\""}, FieldCase {"pump #3", "pump #3"},
                      FieldCase {"in between", "in between"}));

TEST(SampleCsv, HeaderQuotesALabelWithACommaAndKeepsTheColumnCount)
{
    const std::vector<std::string> labels {"Running frequency [Hz]", "Torque, filtered (%)", "0x3000"};
    EXPECT_EQ(csv_header(labels), "time_s,iso_time,Running frequency [Hz],\"Torque, filtered (%)\",0x3000");
    EXPECT_EQ(csv_header({}), "time_s,iso_time");
}

TEST(SampleCsv, RowCountsSecondsFromTheStartAndLeavesMissingValuesEmpty)
{
    const auto start = std::chrono::system_clock::time_point(1797316201250ms);  // 2026-12-15T06:30:01.250Z
    // A missing value and a NaN both become an empty field, so later values keep their columns;
    // 1/3 is written with ten significant digits.
    const std::vector<std::optional<double>> values {12.34, std::nullopt, -5.5, std::nan(""), 1.0 / 3, 540};
    EXPECT_EQ(csv_row(start, start + 61'500ms, values),
              "61.500,2026-12-15T06:31:02.750Z,12.34,,-5.5,,0.3333333333,540");
    // Without values the line ends after the time, with no trailing comma.
    EXPECT_EQ(csv_row(start, start, {}), "0.000,2026-12-15T06:30:01.250Z");
}

} // namespace
