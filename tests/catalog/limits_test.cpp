/*
 * Checks that one integer limit can hold either a plain number or a reference to another
 * parameter, from which an address and its text are recovered. The table drives decoding up to the
 * range edges, and the last test ties the encoding helpers to the same numbers.
 */
#include "catalog/limits.h"

#include <gtest/gtest.h>

struct ReferenceCase {
    bool is_max;
    int32_t limit;
    bool is_reference;
    uint16_t address;
    const char* text;
};

void PrintTo(const ReferenceCase& c, std::ostream* os) { *os << (c.is_max ? "max " : "min ") << c.limit; }

class LimitDecoding : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P(LimitDecoding, TellsPlainLimitFromReference)
{
    const ReferenceCase& c = GetParam();
    auto ref = c.is_max ? max_reference(c.limit) : min_reference(c.limit);
    ASSERT_EQ(ref.has_value(), c.is_reference);
    if (ref) {
        EXPECT_EQ(ref->address, c.address);
        EXPECT_EQ(ref->text, c.text);
    }
}

// A maximum is the address plus 131072, a minimum the address minus 131072: 192522 - 131072 =
// 61450 = 0xF00A. -65536 would need address 65536, past 16 bits, so it stays plain.
INSTANTIATE_TEST_SUITE_P(Cases, LimitDecoding, ::testing::Values(
    ReferenceCase {true, 192522, true, 0xF00A, "P0-10"},
    ReferenceCase {false, -69618, true, 0xF00E, "P0-14"},
    ReferenceCase {false, -89344, true, 0xA300, "A3-00"},
    ReferenceCase {true, 172292, true, 0xA104, "A1-04"},
    ReferenceCase {false, -65537, true, 0xFFFF, "PF-255"},
    ReferenceCase {false, -65536, false, 0, ""},
    ReferenceCase {true, 131071, false, 0, ""},
    ReferenceCase {true, 131072, true, 0x0000, "00-00"},
    // A reference into group 0x1F keeps its digits: only a leading F is rewritten.
    ReferenceCase {true, max_ref(0x1F04), true, 0x1F04, "1F-04"}));

TEST(LimitEncoding, AuthorHelpersRoundTrip)
{
    EXPECT_EQ(max_ref(0xF00A), 192522);
    EXPECT_EQ(min_ref(0xF00E), -69618);
    EXPECT_EQ(min_ref(0xA300), -89344);
}
