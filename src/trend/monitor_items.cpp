/*
 * Turns a text typed by the user into one register with its unit and scaling, and raw register
 * words into numbers. The search runs from the most definite reading to the loosest: the fixed
 * frequency name, a register number, a full name, then part of a name. The first reading that fits
 * wins, and an item holds all that the later conversion needs, so the model is not consulted
 * again.
 */
#include "trend/monitor_items.h"

#include "catalog/ZOLT_data.h"
#include "catalog/monitor_format.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>

namespace {

// The unsigned char parameter matters: tolower is undefined for negative values other than EOF.
std::string monitor_item_lower(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

std::optional<uint16_t> register_number(std::string_view text)
{
    int base = 10;
    if (text.starts_with("0x") || text.starts_with("0X")) {
        text.remove_prefix(2);
        base = 16;
    }
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // The whole text must be a number within 16 bits: "4099" and "0x1003" give the same register,
    // while "12a", "70000" and a bare "0x" give nothing.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value > 0xFFFF)
        return std::nullopt;
    return uint16_t(value);
}

MonitorItem item_of(const ZOLT_display& entry)
{
    return {entry.Name, entry.unit, entry.Addr, entry.style, entry.Signed};
}

} // namespace

std::optional<MonitorItem> find_monitor_item(const ZOLT_data& model, std::string_view text, std::string& error)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    if (text.empty()) {
        error = "an empty item name";
        return std::nullopt;
    }
    const std::string wanted = monitor_item_lower(text);
    if (wanted == "running frequency")
        return MonitorItem {"Running frequency", "Hz", model.ZOLT_RUN_HZ, "0.01"};

    if (const auto address = register_number(text)) {
        // Entries with address 0 are passed over here and in the name searches, so "0" yields a
        // raw item.
        for (const ZOLT_display& entry : model.ZOLT_display)
            if (entry.Addr == *address && entry.Addr != 0)
                return item_of(entry);
        char name[16];
        std::snprintf(name, sizeof name, "0x%04X", *address);
        return MonitorItem {name, "", *address, ""};
    }

    for (const ZOLT_display& entry : model.ZOLT_display)
        if (entry.Addr != 0 && monitor_item_lower(entry.Name) == wanted)
            return item_of(entry);
    const ZOLT_display* found = nullptr;
    for (const ZOLT_display& entry : model.ZOLT_display) {
        if (entry.Addr == 0 || monitor_item_lower(entry.Name).find(wanted) == std::string::npos)
            continue;
        // Two matches at the same address are no conflict; the first one is kept.
        if (found && found->Addr != entry.Addr) {
            error = "'" + std::string(text) + "' matches both '" + found->Name + "' and '" + entry.Name + "'";
            return std::nullopt;
        }
        found = found ? found : &entry;
    }
    if (found)
        return item_of(*found);
    error = "no monitor item '" + std::string(text) + "' in model " + model.ZOLT_model_name;
    return std::nullopt;
}

double monitor_item_value(const MonitorItem& item, uint16_t raw)
{
    // Going through the display text gives the same rounding as the monitor list; text that does
    // not start with a number becomes 0.
    return std::strtod(format_monitor_value(raw, item.style, item.is_signed).c_str(), nullptr);
}
