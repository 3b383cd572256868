#include "base/csv_field.h"

namespace {

// Whether a field must be quoted to be read back as it is: a comma, quote or line break would
// split it, readers drop the blanks around an unquoted field, and a line whose first field starts
// with '#' reads as a comment.
bool needs_quotes(std::string_view text)
{
    if (text.find_first_of(",\"\r\n") != std::string_view::npos)
        return true;
    if (text.empty())
        return false;
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    return blank(text.front()) || blank(text.back()) || text.front() == '#';
}

} // namespace

std::string csv_field(std::string_view text)
{
    if (!needs_quotes(text))
        return std::string(text);
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}
