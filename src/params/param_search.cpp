/*
 * Tests catalogue rows against a search text. matching_rows pairs each row with the first name of
 * its entry in names and lets row_matches decide. That function trims the query, tries the Chinese
 * name on the raw bytes, and then compares folded copies of the code, the address and the row's
 * own name. Nothing is kept between calls.
 */
#include "params/param_search.h"

#include "catalog/parameter_code.h"

#include <cstdio>

namespace {

// Lower-case ASCII, and "-" read as "." so that "P0-14" finds "P0.14".
std::string folded(std::string_view text)
{
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        else if (c == '-')
            c = '.';
    }
    return out;
}

std::string_view trimmed(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace

bool row_matches(const ZOLT_code& row, std::string_view chinese_name, std::string_view query)
{
    query = trimmed(query);
    if (row.FirstMenu || query.empty())
        return false;
    if (!chinese_name.empty() && chinese_name.find(query) != std::string_view::npos)
        return true;
    const std::string q = folded(query);
    char address[8];
    std::snprintf(address, sizeof address, "0x%04X", unsigned(parameter_address(row)));
    // Query and text are both folded, so "P0-14" turns into "p0.14" and meets the code "P0.14".
    // Names go through the same folding, so there too a hyphen and a full stop count as equal.
    for (const std::string& hay : {parameter_code(row.GroupAddr, row.SerialAddr), std::string(address), row.Name})
        if (folded(hay).find(q) != std::string::npos)
            return true;
    return false;
}

std::vector<bool> matching_rows(std::span<const ZOLT_code> rows, std::span<const ZOLT_name_entry> names,
                                std::string_view query)
{
    std::vector<bool> out(rows.size(), false);
    for (size_t i = 0; i < rows.size(); ++i) {
        // names may be shorter than rows and an entry may be empty, so both are tested before the
        // first name is taken.
        const std::string_view chinese = i < names.size() && !names[i].empty() ? std::string_view(names[i][0])
                                                                               : std::string_view();
        out[i] = row_matches(rows[i], chinese, query);
    }
    return out;
}
