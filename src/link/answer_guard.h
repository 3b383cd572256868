// Checks that an answer frame belongs to the request it is taken for.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// The answer to a single-register write repeats the request: slave, function 6, address and
// value. Returns what differs, or nothing when the echo repeats all four. `answer` is the
// received frame without its CRC check (the caller has checked it).
std::optional<std::string> write_echo_mismatch(uint8_t slave, uint16_t address, uint16_t value,
                                               std::span<const uint8_t> answer);
