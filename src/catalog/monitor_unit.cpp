#include "catalog/monitor_unit.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

// Units the monitor names use; anything else in parentheses is a remark, not a unit.
constexpr std::array<std::string_view, 16> kUnits {
    "V", "mV", "A", "mA", "Hz", "kHz", "%", "kW", "W", "rpm", "min", "Min", "m/min", "m/Min", "s", "\u2103",
};

std::string_view trim(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// The unit one parenthesised part names: "unit: 0.1V" and "V" give "V"; else empty.
std::string_view unit_of_part(std::string_view part)
{
    part = trim(part);
    constexpr std::string_view kPrefix = "unit:";
    if (part.starts_with(kPrefix))
        part = trim(part.substr(kPrefix.size()));
    // The scale in front of the unit ("0.01", "1").
    size_t digits = 0;
    while (digits < part.size() && (std::isdigit(static_cast<unsigned char>(part[digits])) || part[digits] == '.'))
        ++digits;
    part = trim(part.substr(digits));
    if (std::find(kUnits.begin(), kUnits.end(), part) != kUnits.end())
        return part;
    return {};
}

} // namespace

std::string monitor_unit(std::string_view name)
{
    std::string_view found;
    size_t at = 0;
    while ((at = name.find('(', at)) != std::string_view::npos) {
        ++at;
        // A part left open at the end of the name ("(unit: 0.1%") runs to the end.
        const size_t close = name.find(')', at);
        const std::string_view part = name.substr(at, close == std::string_view::npos ? name.npos : close - at);
        if (const std::string_view unit = unit_of_part(part); !unit.empty()) {
            if (!found.empty() && found != unit)
                return {};
            found = unit;
        }
        if (close == std::string_view::npos)
            break;
        at = close + 1;
    }
    return std::string(found);
}
