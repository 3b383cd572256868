// The editor's live test as plain C++: the status word and the range the value was tested against.
#include "catalog/limits.h"
#include "params/entry_check.h"

#include <gtest/gtest.h>

namespace {

// Limits are given in register counts, and the step string says how they read: 5000 with "0.01"
// reads 50.00. Fields not set here keep what a new row starts with, so a case differs from another
// just in these four.
ZOLT_code number_row(int32_t min, int32_t max, const char* types, bool is_signed)
{
    ZOLT_code row;
    row.MinValue = min;
    row.MaxValue = max;
    row.Types = types;
    row.Signed = is_signed;
    return row;
}

struct CheckCase {
    const char* name;
    ZOLT_code row;
    const char* typed;
    const char* status;
    // The hint expected beside the status, empty when there is none to give.
    const char* range;
    // False when the register cannot hold the value exactly as typed. A value outside the row's
    // limits can still fit: 320.01 is 32001 counts, which 16 bits hold, while 70000 is over 65535.
    bool fits;
};

void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

class EntryCheckTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(EntryCheckTest, SaysTheRangeOfAValueOutOfRange)
{
    const CheckCase& c = GetParam();
    const EntryCheck check = check_entry(c.row, c.typed);
    EXPECT_EQ(check.status, c.status);
    // Compared as whole text, so wording, decimals and the order of the two neighbouring steps are
    // all fixed by the table.
    EXPECT_EQ(check.range, c.range);
    EXPECT_EQ(check.fits, c.fits);
    // ok has to follow the status word and not fits: an empty entry gives "Null" with fits true,
    // and still counts as not ok.
    EXPECT_EQ(check.ok, std::string(c.status) == "OK");
}

INSTANTIATE_TEST_SUITE_P(Cases, EntryCheckTest, ::testing::Values(
    CheckCase {"within", number_row(5000, 32000, "0.01", false), "100", "OK", "", true},
    CheckCase {"aboveTheMaximum", number_row(5000, 32000, "0.01", false), "320.01", "Big data!",
               "allowed 50.00 \u2026 320.00", true},
    CheckCase {"belowTheMinimum", number_row(5000, 32000, "0.01", false), "49.99", "Data small!",
               "allowed 50.00 \u2026 320.00", true},
    CheckCase {"beyondTheRegister", number_row(0, 60000, "", false), "70000", "Big data!",
               "over 65535: cannot be stored", false},
    // A limit that refers to another parameter is not tested: the register's end stands for it.
    CheckCase {"referenceMinimum", number_row(min_ref(0xF00E), 32000, "0.01", false), "400", "Big data!",
               "allowed 0.00 \u2026 320.00", true},
    CheckCase {"referenceMaximumSigned", number_row(-1000, max_ref(0xF00A), "0.1", true), "-100.1", "Data small!",
               "allowed -100.0 \u2026 3276.7", true},
    CheckCase {"signedBeyondTheRegister", number_row(-1000, 1000, "0.1", true), "-3276.9", "Data small!",
               "under -3276.8: cannot be stored", false},
    CheckCase {"empty", number_row(0, 10, "", false), "", "Null", "", true},
    CheckCase {"noNumber", number_row(0, 10, "", false), "1.2.3", "err", "", true},
    // More decimals than the row holds would be stored cut short: refused, saying the step.
    CheckCase {"tooManyDecimals", number_row(0, 1000, "0.1", false), "12.36", "Too fine!",
               "0.1 steps: 12.3 or 12.4", false},
    CheckCase {"tooManyDecimalsNegative", number_row(-1000, 1000, "0.1", true), "-12.36", "Too fine!",
               "0.1 steps: -12.4 or -12.3", false},
    CheckCase {"fractionOnAWholeNumberRow", number_row(0, 100, "", false), "12.5", "Too fine!",
               "whole numbers: 12 or 13", false},
    CheckCase {"tooManyDecimalsOutOfRangeToo", number_row(5000, 32000, "0.01", false), "320.015",
               "Too fine!", "0.01 steps: 320.01 or 320.02", false},
    CheckCase {"trailingZerosAreExact", number_row(0, 1000, "0.1", false), "12.30", "OK", "", true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
