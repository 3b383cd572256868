/*
 * Builds display codes from a group and a number: group_tag names the group, and parameter_code
 * appends the number to it.
 */
#include "catalog/parameter_code.h"

#include <cstdio>

std::string group_tag(uint16_t group)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02X", unsigned(group & 0xFF));
    std::string tag(buf);
    if (tag == "1F")
        return "PP";
    // 0xF0 prints as "F0" and leaves as "P0".
    if (tag[0] == 'F')
        tag[0] = 'P';
    return tag;
}

std::string parameter_code(uint16_t group, uint16_t serial)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, ".%02d", int(serial));
    return group_tag(group) + buf;
}
