// Helpers for the ARVO/BELTA/DELMA catalogue tests: reading an activated catalogue by
// parameter code, and writing expected code lists as ranges.
#pragma once

#include "catalog/model_registry.h"

#include <cstdio>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

// "P0.10", "PP.02", "A5.00": the code a technician reads in the manual.
inline std::string param_code(uint16_t group, uint16_t serial)
{
    char buf[16];
    if (group == 0x1F)
        std::snprintf(buf, sizeof buf, "PP.%02u", unsigned(serial));
    else
        std::snprintf(buf, sizeof buf, "%02X.%02u", unsigned(group), unsigned(serial));
    std::string text(buf);
    if (text[0] == 'F')
        text[0] = 'P';
    return text;
}

inline std::string param_code(const ZOLT_code& row) { return param_code(row.GroupAddr, row.SerialAddr); }

// Numbers from..to, both included.
struct NumberRange {
    int from;
    int to;
};

// The numbers of the given ranges without the excepted ones, ascending.
inline std::vector<int> numbers(std::initializer_list<NumberRange> ranges, std::initializer_list<int> except = {})
{
    std::set<int> out;
    for (NumberRange r : ranges)
        for (int n = r.from; n <= r.to; ++n)
            out.insert(n);
    for (int n : except)
        out.erase(n);
    return {out.begin(), out.end()};
}

// The codes "GG.nn" of group_prefix (e.g. "P4") for the given numbers.
inline std::set<std::string> codes(const char* group_prefix, const std::vector<int>& nums)
{
    std::set<std::string> out;
    for (int n : nums) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%s.%02d", group_prefix, n);
        out.insert(buf);
    }
    return out;
}

inline std::set<std::string> merged(std::initializer_list<std::set<std::string>> sets)
{
    std::set<std::string> out;
    for (const auto& s : sets)
        out.insert(s.begin(), s.end());
    return out;
}

// The active catalogue's parameter row with that code, or nullptr.
inline const ZOLT_code* find_row(const std::string& code)
{
    for (const ZOLT_code& row : ZOLT_data_main.ZOLT_code)
        if (!row.FirstMenu && param_code(row) == code)
            return &row;
    return nullptr;
}
