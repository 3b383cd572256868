// The typed speed set-point as plain C++: what is sent (clamped to 16 bits), what the number
// means in Hz, and why a text is not sent (no number, above the maximum frequency).
#include "link/setpoint_entry.h"

#include <gtest/gtest.h>

namespace {

using EntryVerdict = SetpointEntry::Verdict;

// Tables of typed texts go through read_setpoint, and the entry that comes back is compared on its
// verdict, value, text, frequency and remark. The first test passes no limit and so covers parsing
// and clamping alone; the second passes a FrequencyLimit and covers the refusal above it. At 200
// to 1 Hz, 5000 reads as 25.00 Hz.
TEST(SetpointEntry, ParsesClampsAndSaysTheFrequency)
{
    struct Case {
        const char* typed;
        EntryVerdict verdict;
        // Compared only for entries that are sent, as is shown; the 0 in the refused rows is a
        // filler.
        int16_t value;
        const char* shown;
        const char* frequency;
        const char* remark;
    };
    // Two bounds apply. A number that fits 32 bits is clamped to 16, so 2147483647 goes out as
    // 32767, but one more is refused as out of range. Text is replaced only when clamped: "+200"
    // and " 200 " stay as typed. Frequencies are rounded to two decimals, so 32767 / 200 = 163.835
    // shows as 163.84.
    const Case cases[] = {
        {"5000", EntryVerdict::Send, 5000, "5000", "= 25.00 Hz", ""},
        {"+200", EntryVerdict::Send, 200, "+200", "= 1.00 Hz", ""},
        {"-1", EntryVerdict::Send, -1, "-1", "= -0.01 Hz", ""},
        {" 200 ", EntryVerdict::Send, 200, " 200 ", "= 1.00 Hz", ""},
        {"40000", EntryVerdict::Send, 32767, "32767", "= 163.84 Hz", "Goes out as 32767, the most 16 bits hold"},
        {"-40000", EntryVerdict::Send, -32768, "-32768", "= -163.84 Hz", "Goes out as -32768, the most 16 bits hold"},
        {"2147483647", EntryVerdict::Send, 32767, "32767", "= 163.84 Hz", "Goes out as 32767, the most 16 bits hold"},
        {"-2147483648", EntryVerdict::Send, -32768, "-32768", "= -163.84 Hz", "Goes out as -32768, the most 16 bits hold"},
        {"2147483648", EntryVerdict::NotANumber, 0, "2147483648", "", "2147483648 is out of range (200 = 1 Hz)"},
        {"-2147483649", EntryVerdict::NotANumber, 0, "-2147483649", "", "-2147483649 is out of range (200 = 1 Hz)"},
        {"25Hz", EntryVerdict::NotANumber, 0, "25Hz", "", "\"25Hz\" is not a whole number (200 = 1 Hz)"},
        {"12a", EntryVerdict::NotANumber, 0, "12a", "", "\"12a\" is not a whole number (200 = 1 Hz)"},
        {"1.5", EntryVerdict::NotANumber, 0, "1.5", "", "\"1.5\" is not a whole number (200 = 1 Hz)"},
        {"+-5", EntryVerdict::NotANumber, 0, "+-5", "", "\"+-5\" is not a whole number (200 = 1 Hz)"},
        {"-", EntryVerdict::NotANumber, 0, "-", "", "\"-\" is not a whole number (200 = 1 Hz)"},
        {"", EntryVerdict::Empty, 0, "", "", ""},
    };
    for (const Case& c : cases) {
        const SetpointEntry entry = read_setpoint(c.typed, std::nullopt);
        EXPECT_EQ(entry.verdict, c.verdict) << c.typed;
        EXPECT_EQ(entry.frequency, c.frequency) << c.typed;
        EXPECT_EQ(entry.remark, c.remark) << c.typed;
        if (entry.send()) {
            EXPECT_EQ(entry.value, c.value) << c.typed;
            EXPECT_EQ(entry.text, c.shown) << c.typed;
            // For a sent entry the message after Enter is the remark itself, empty unless the
            // number was clamped.
            EXPECT_EQ(entry.after_enter(), c.remark) << c.typed;
        } else {
            EXPECT_EQ(entry.text, c.typed) << "the box keeps what was typed";
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test. It holds for the empty text too, although that has no remark.
            EXPECT_EQ(entry.after_enter().rfind("Not sent: ", 0), 0u) << c.typed << ": " << entry.after_enter();
        }
    }
}

// The maximum frequency bounds both directions; exactly the maximum is sent, and a number
// clamped to 16 bits is checked at the frequency it is sent at.
TEST(SetpointEntry, NothingAboveTheMaximumFrequencyIsSent)
{
    // A limit of 50 Hz is 10000 in set-point units, so 10001 is the first refused. The 320 Hz
    // limit is 64000, beyond 16 bits, so the clamped 163.84 Hz passes under it.
    const FrequencyLimit drive {50.0, true, "P0.14"};
    const FrequencyLimit catalogue {320.0, false, "P0.14"};
    struct Case { const char* typed; FrequencyLimit limit; bool sent; };
    const Case cases[] = {
        {"10000", drive, true}, {"10001", drive, false}, {"-10000", drive, true}, {"-10001", drive, false},
        {"123456789", drive, false}, {"123456789", catalogue, true}, {"64000", catalogue, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(read_setpoint(c.typed, c.limit).send(), c.sent) << c.typed << " against " << c.limit.hz;

    // The frequency is that of the clamped 32767, yet the text stays as typed because nothing is
    // sent.
    const SetpointEntry above = read_setpoint("123456789", drive);
    EXPECT_EQ(above.verdict, EntryVerdict::AboveMaximum);
    EXPECT_EQ(above.text, "123456789");
    EXPECT_EQ(above.frequency, "= 163.84 Hz");
    EXPECT_EQ(above.remark, "Too high: above the maximum frequency 50.00 Hz (P0.14 of the drive)");
    EXPECT_EQ(above.after_enter(), "Not sent: 163.84 Hz is above the maximum frequency 50.00 Hz (P0.14 of the drive)");
    // With false as the second member the message calls the limit a catalogue one; with true, as
    // above, it names the drive. Here 70000 is clamped to 163.84 Hz and still exceeds 100 Hz.
    EXPECT_EQ(read_setpoint("70000", FrequencyLimit {100.0, false, "P0.10"}).after_enter(),
              "Not sent: 163.84 Hz is above the maximum frequency 100.00 Hz (catalogue limit of P0.10; DownLoad reads "
              "the drive's)");
}

} // namespace
