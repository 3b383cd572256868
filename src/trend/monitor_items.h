// Monitor items named on the command line: by the catalogue's monitor name or by register.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct ZOLT_data;

struct MonitorItem {
    std::string name;
    std::string unit;
    uint16_t address = 0;
    std::string style;  // as in the monitor list: "", "0.1", "0.01", ...
    bool is_signed = false;
};

// "Running frequency" is the model's running-frequency register in Hz, as the gauges show it.
// Other names: a monitor entry of the model, matched without regard to case, first in full,
// then as the one entry whose name contains the text. A register ("0x1003", "4099") takes the
// monitor entry at that register, or the raw value when there is none. Nothing (with `error`
// set) for an unknown, ambiguous or empty item.
std::optional<MonitorItem> find_monitor_item(const ZOLT_data& model, std::string_view text, std::string& error);

// A raw register value as the item shows it (signed where the item is, scaled by its style).
double monitor_item_value(const MonitorItem& item, uint16_t raw);
