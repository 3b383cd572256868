/*
 * Checks both directions between a row's 16-bit raw value and the text or choices shown for it.
 * PrintValue, has_unknown_option and field_value start from the raw value; compose_fields turns
 * chosen options back into one, and read_number followed by number_value does the same for typed
 * digits. A row's Types picks the path: Hex gives its field the whole value, Dec gives each field
 * a decimal digit, Bit gives each a bit, and a text such as 0.01 is the step of a number. The
 * helpers at the top build the rows by hand.
 */
#include "base/diag.h"
#include "catalog/catalog_builder.h"
#include "catalog/value_encoding.h"

#include <gtest/gtest.h>

namespace {

// types is the step of the number as text, empty for whole numbers. raw stays the unsigned
// register word; is_signed only changes how it is read, so 0xFFFF at 0.1 is -0.1 or 6553.5.
ZOLT_code numeric(std::string types, bool is_signed, uint16_t raw, bool valid = true)
{
    ZOLT_code row;
    row.Types = std::move(types);
    row.Signed = is_signed;
    row.CurrentValue = raw;
    row.CurrentValueValid = valid;
    return row;
}

ZOLT_code with_options(std::string kind, std::vector<OptField> fields, uint16_t raw)
{
    ZOLT_code row;
    row.Types = std::move(kind);
    row.Opt = std::move(fields);
    row.CurrentValue = raw;
    row.CurrentValueValid = true;
    return row;
}

// Rows shaped like ARVO's P0.02 (Hex), PC.17 (Dec, two fields) and P7.05 (Bit, 13 fields).
ZOLT_code command_source(uint16_t raw)
{
    return with_options("Hex", {options({{0, "Panel command channel (LED off)"},
                                         {1, "Terminal command channel (LED on)"},
                                         {2, "Communication command channel (LED flashing)"}})},
                        raw);
}

ZOLT_code plc_retentive(uint16_t raw)
{
    return with_options("Dec",
                        {field("power down memory selection", {{0, "No memory after power failure"}, {1, "Power down memory"}}),
                         field("shutdown memory selection", {{0, "No memory after shutdown"}, {1, "Shutdown memory"}})},
                        raw);
}

ZOLT_code stop_display(uint16_t raw, size_t fields = 13)
{
    std::vector<OptField> f;
    for (size_t i = 0; i < fields; ++i)
        f.push_back(bit_field("item " + std::to_string(i)));
    return with_options("Bit", std::move(f), raw);
}

struct DisplayCase {
    const char* what;
    ZOLT_code row;
    const char* text;
};

void PrintTo(const DisplayCase& c, std::ostream* os) { *os << c.what; }

class PrintValueCases : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(PrintValueCases, ShowsTheRawValue)
{
    EXPECT_EQ(PrintValue(GetParam().row), GetParam().text) << GetParam().what;
}

// The decimals follow the step, so 0 at 0.001 is 0.000. A Dec row is read from the units digit up:
// 12 gives 2 to field 0, which has no such option and prints a question mark, and 1 to field 1.
INSTANTIATE_TEST_SUITE_P(Table, PrintValueCases, ::testing::Values(
    DisplayCase {"never read", numeric("0.01", false, 1234, false), ""},
    DisplayCase {"0xFFFF signed 0.1", numeric("0.1", true, 0xFFFF), "-0.1"},
    DisplayCase {"0xFFFF unsigned 0.1", numeric("0.1", false, 0xFFFF), "6553.5"},
    DisplayCase {"0x8000 signed int", numeric("", true, 0x8000), "-32768"},
    DisplayCase {"0x8000 unsigned int", numeric("", false, 0x8000), "32768"},
    DisplayCase {"5 at 0.01", numeric("0.01", false, 5), "0.05"},
    DisplayCase {"0 at 0.001", numeric("0.001", false, 0), "0.000"},
    DisplayCase {"65535 at 0.0001", numeric("0.0001", false, 65535), "6.5535"},
    DisplayCase {"-1000 signed at 0.1", numeric("0.1", true, uint16_t(-1000)), "-100.0"},
    DisplayCase {"unknown kind", numeric("0.5", false, 7), ""},
    DisplayCase {"hex option", command_source(2), "2:Communication command channel (LED flashing)。"},
    DisplayCase {"hex without match", command_source(99), "99:?"},
    DisplayCase {"dec digit without match", plc_retentive(12), "Dec0,2:?|Dec1,1:Shutdown memory|"},
    DisplayCase {"dec two fields", plc_retentive(10), "Dec0,0:No memory after power failure|Dec1,1:Shutdown memory|"},
    DisplayCase {"signed plays no part for options", [] { auto r = command_source(1); r.Signed = true; return r; }(),
                 "1:Terminal command channel (LED on)。"}));

TEST(PrintValue, AValueOfNoOptionIsMarked)
{
    EXPECT_TRUE(has_unknown_option(command_source(99)));
    EXPECT_TRUE(has_unknown_option(plc_retentive(12)));
    EXPECT_FALSE(has_unknown_option(command_source(2)));
    EXPECT_FALSE(has_unknown_option(plc_retentive(11)));
    // 99 matches no option, but a row that was not read has no value to judge, so the valid flag
    // outweighs the raw number.
    ZOLT_code unread = command_source(99);
    unread.CurrentValueValid = false;
    EXPECT_FALSE(has_unknown_option(unread));
}

TEST(PrintValue, BitRowListsEveryField)
{
    const std::string text = PrintValue(stop_display(5));
    // rfind with position 0 can match only at the start, so this is a prefix test. 5 is binary
    // 101: bits 0 and 2 are Valid, bits 1 and 3 Invalid.
    EXPECT_EQ(text.rfind("Bit0,1:Valid|Bit1,0:Invalid|Bit2,1:Valid|Bit3,0:Invalid|", 0), 0u) << text;
    EXPECT_NE(text.find("Bit12,0:Invalid|"), std::string::npos);
    EXPECT_EQ(std::count(text.begin(), text.end(), '|'), 13);
}

TEST(PrintValue, FieldsFromSixteenOnAreSkippedAndLogged)
{
    diag::Capture capture;
    const std::string text = PrintValue(stop_display(0xFFFF, 18));
    // Each printed field ends with a bar, so 16 bars mean that fields 0 to 15 are shown and 16 and
    // 17 are left out.
    EXPECT_EQ(std::count(text.begin(), text.end(), '|'), 16);
    EXPECT_TRUE(capture.has_log("超出定时组件个数 16"));
    EXPECT_TRUE(capture.has_log("超出定时组件个数 17"));
}

TEST(FieldValue, DecimalDigitsAndBits)
{
    // Digits count from the units up: 4321 gives 1 at index 0, 2 at index 1 and 4 at index 3.
    // Indexes 3 and 4 lie past this row's two fields, so the digit comes from the raw value alone;
    // the absent fifth digit reads as 0.
    ZOLT_code dec = plc_retentive(4321);
    EXPECT_EQ(field_value(dec, 0), 1);
    EXPECT_EQ(field_value(dec, 1), 2);
    EXPECT_EQ(field_value(dec, 3), 4);
    EXPECT_EQ(field_value(dec, 4), 0);
    ZOLT_code bit = stop_display(0x8001, 16);
    EXPECT_EQ(field_value(bit, 0), 1);
    EXPECT_EQ(field_value(bit, 1), 0);
    EXPECT_EQ(field_value(bit, 15), 1);
    // A Hex row is not split into digits: field 0 is the whole raw value.
    EXPECT_EQ(field_value(command_source(600), 0), 600);
}

TEST(Composition, BuildsTheRawValueFromChoices)
{
    ZOLT_code dec = with_options("Dec", {options({{0, "a"}, {1, "b"}, {2, "c"}, {3, "d"}}),
                                         options({{0, "a"}, {1, "b"}, {2, "c"}})}, 0);
    // The first choice fills the units and the second the tens: 3 + 2 * 10 = 23.
    EXPECT_EQ(compose_fields(dec, {3, 2}), 23);
    EXPECT_EQ(dec.CurrentValue, 0) << "composing leaves the row alone";

    ZOLT_code bit = stop_display(0, 16);
    EXPECT_EQ(compose_fields(bit, std::vector<int>(16, 1)), 65535);

    ZOLT_code hex = with_options("Hex", {options({{0, "x"}, {9, "Communication given"}})}, 0);
    // A choice is a position in the option list, not a value: position 1 holds the option whose
    // value is 9.
    EXPECT_EQ(compose_fields(hex, {1}), 9);

    ZOLT_code none = with_options("Hex", {}, 77);
    none.CurrentValueValid = false;
    EXPECT_EQ(compose_fields(none, {}), 0);
    EXPECT_FALSE(none.CurrentValueValid);
}

TEST(Composition, SkipsFieldsFromSixteenOnAndMissingChoices)
{
    diag::Capture capture;
    ZOLT_code bit = stop_display(0, 17);
    // Bits 0 to 15 already make 65535; the seventeenth choice has to be skipped, since its bit
    // lies outside a 16-bit value.
    EXPECT_EQ(compose_fields(bit, std::vector<int>(17, 1)), 65535);
    EXPECT_TRUE(capture.has_log("超出定时组件个数 16"));
    ZOLT_code dec = plc_retentive(0);
    // -1 stands for no choice, so the units stay 0 and the tens add 1 * 10.
    EXPECT_EQ(compose_fields(dec, {-1, 1}), 10);
}

struct ReadCase {
    const char* text;
    const char* types;
    NumberReading::Kind kind;
    int64_t entry;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << '"' << c.text << "\" at \"" << c.types << '"'; }

class NumberReadingCases : public ::testing::TestWithParam<ReadCase> {};

TEST_P(NumberReadingCases, ReadsDigitsExactly)
{
    const ReadCase& c = GetParam();
    NumberReading r = read_number(c.text, c.types);
    ASSERT_EQ(r.kind, c.kind) << c.text;
    if (c.kind == NumberReading::Kind::Number) {
        EXPECT_EQ(r.entry, c.entry) << c.text << " at " << c.types;
    }
}

using K = NumberReading::Kind;
// entry is the text divided by the step, cut toward zero: 12.345 at 0.01 gives 1234 and -1.55 at
// 0.1 gives -15. The digits must be counted exactly, because 0.29 * 100 in doubles falls just
// below 29 and would be cut to 28.
INSTANTIATE_TEST_SUITE_P(Table, NumberReadingCases, ::testing::Values(
    ReadCase {"12.5", "0.1", K::Number, 125},
    ReadCase {"0.29", "0.01", K::Number, 29},
    ReadCase {"655.35", "0.01", K::Number, 65535},
    ReadCase {"320.01", "0.01", K::Number, 32001},
    ReadCase {"12.345", "0.01", K::Number, 1234},
    ReadCase {"-1.55", "0.1", K::Number, -15},
    ReadCase {"1e2", "", K::Number, 100},
    ReadCase {"1.5E-1", "0.01", K::Number, 15},
    ReadCase {"+7", "", K::Number, 7},
    ReadCase {".5", "0.1", K::Number, 5},
    ReadCase {"5.", "0.1", K::Number, 50},
    ReadCase {"0.0001", "0.0001", K::Number, 1},
    ReadCase {"3", "Hex", K::Number, 3},
    ReadCase {"abc", "", K::NoNumber, 0},
    ReadCase {"1.2.3", "0.01", K::NoNumber, 0},
    ReadCase {" 12", "", K::NoNumber, 0},
    ReadCase {"12 ", "", K::NoNumber, 0},
    ReadCase {"1e", "", K::NoNumber, 0},
    ReadCase {"0x10", "", K::NoNumber, 0},
    ReadCase {"-", "", K::NoNumber, 0},
    ReadCase {"inf", "", K::NoNumber, 0},
    ReadCase {"1e400", "", K::NoNumber, 0},
    ReadCase {"", "0.01", K::Empty, 0}));

TEST(NumberReading, ScaledValueIsExactForRepresentableEntries)
{
    EXPECT_EQ(read_number("0.29", "0.01").scaled, 29.0);
    EXPECT_EQ(read_number("655.35", "0.01").scaled, 65535.0);
    EXPECT_DOUBLE_EQ(read_number("12.345", "0.01").scaled, 1234.5);
    // 1e300 fits a double but not int64_t, so entry stops at the type's limit; 1e400 in the table
    // above is too large even for a double and counts as no number.
    EXPECT_EQ(read_number("1e300", "").entry, std::numeric_limits<int64_t>::max());
    EXPECT_EQ(read_number("-1e300", "").entry, std::numeric_limits<int64_t>::min());
}

TEST(NumberStoring, KeepsLowSixteenBitsWithinThirtyTwoBits)
{
    // Negative entries become two's complement words: 65536 - 15 = 0xFFF1. Larger ones lose their
    // upper half: 70000 - 65536 = 4464.
    EXPECT_EQ(number_value(-15), 0xFFF1);
    EXPECT_EQ(number_value(70000), 4464);
    EXPECT_EQ(number_value(std::numeric_limits<int32_t>::min()), 0);
    EXPECT_EQ(number_value(std::numeric_limits<int32_t>::max()), 0xFFFF);
}

TEST(NumberStoring, RefusesEntriesBeyondThirtyTwoBits)
{
    diag::Capture capture;
    // The widening to int64_t comes before the addition; in int32_t the step past the limit would
    // itself overflow.
    EXPECT_EQ(number_value(int64_t(std::numeric_limits<int32_t>::max()) + 1), std::nullopt);
    EXPECT_EQ(number_value(int64_t(std::numeric_limits<int32_t>::min()) - 1), std::nullopt);
    EXPECT_EQ(capture.count_logs_containing("not stored"), 2u);
}

} // namespace
