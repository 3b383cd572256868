// A monitor register's value as a number and as the text the control page shows, by the
// scaling its catalogue entry names. Plain C++.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Text of a monitor value by its entry's style: "0.1" .. "0.0001" scale and show that many
// decimals, anything else shows the integer. A signed entry's value is a two's-complement
// number (0xFF38 is -200), an unsigned entry's is 0 to 65535.
std::string format_monitor_value(uint16_t value, std::string_view style, bool is_signed = false);
// The number a monitor value stands for: the register value (signed where the entry says so)
// divided by ten to the power of the style's decimals. The trend records it as it is.
double monitor_value(uint16_t value, std::string_view style, bool is_signed = false);
