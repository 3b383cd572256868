// Conversions between a row's raw 16-bit value and what the user sees or types.
#pragma once

#include "catalog/ZOLT_data.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Field slots the value editor offers; option fields from this index on are skipped.
inline constexpr size_t kFieldSlots = 16;

// Decimals of a numeric kind ("" 0, "0.1" 1 ... "0.0001" 4); -1 for option kinds and unknown kinds.
int kind_decimals(std::string_view types);
// Decimals a value of this kind or monitor style is shown with: kind_decimals, 0 for anything else.
inline int shown_decimals(std::string_view types) { return kind_decimals(types) > 0 ? kind_decimals(types) : 0; }
// True for the kinds edited as option fields: "Hex", "Dec" and "Bit".
bool is_option_kind(std::string_view types);

// Display text of the row's raw value; empty when the value is not valid. An option field whose
// value matches none of its options shows the number with a question mark ("99:?").
std::string PrintValue(const ZOLT_code& row);

// True when the row holds a valid value and one of its option fields matches no option.
bool has_unknown_option(const ZOLT_code& row);

// Value of option field i in the row's CurrentValue ("Hex": whole value, "Dec": digit i, "Bit": bit i).
uint16_t field_value(const ZOLT_code& row, size_t i);

// Composes the raw value from one chosen option position per field (0 = first option after
// the naming entry, -1 or missing = nothing chosen). The row itself is not changed.
uint16_t compose_fields(const ZOLT_code& row, const std::vector<int>& chosen_positions);

// Result of reading a typed number for a row of the given kind.
struct NumberReading {
    enum class Kind { Empty, NoNumber, Number };
    Kind kind = Kind::Empty;
    double scaled = 0;   // the entry times the kind's scale
    int64_t entry = 0;   // scaled value with its fraction dropped toward zero (saturated to 64 bits)
    bool empty() const { return kind == Kind::Empty; }
    bool is_number() const { return kind == Kind::Number; }
};
NumberReading read_number(std::string_view text, std::string_view types);

// The raw value an entry integer stands for: its low 16 bits. An entry outside the signed 32-bit
// range stands for none (logged), so that the row keeps its value.
std::optional<uint16_t> number_value(int64_t entry);
