/*
 * Checks how a group number becomes a two-character tag, and how tag, dot and a serial padded to
 * two digits make a parameter code: 0xFE with 0 gives PE.00.
 */
#include "catalog/parameter_code.h"

#include <gtest/gtest.h>

TEST(ParameterCode, GroupTagsAndCodes)
{
    const struct {
        uint16_t group, serial;
        const char* tag;
        const char* code;
    } cases[] = {
        {0xF0, 10, "P0", "P0.10"}, {0xFE, 0, "PE", "PE.00"},  {0x1F, 4, "PP", "PP.04"},
        {0xA3, 2, "A3", "A3.02"},  {0xB2, 81, "B2", "B2.81"}, {0xC1, 71, "C1", "C1.71"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(group_tag(c.group), c.tag);
        EXPECT_EQ(parameter_code(c.group, c.serial), c.code);
    }
}
