// How groups and parameters are named: "P0", "PP", "A5"; "P0.10", "PP.04", "A3.02".
#pragma once

#include <cstdint>
#include <string>

// Group byte as two upper-case hex digits; a leading "F" becomes "P" and "1F" becomes "PP".
std::string group_tag(uint16_t group);
// Group tag, ".", number as at least two decimal digits.
std::string parameter_code(uint16_t group, uint16_t serial);
