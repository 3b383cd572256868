// Parameter limits: a plain raw value, or an encoded reference to another parameter.
//   MinValue <= -65537: refers to the parameter at MinValue + 0x20000
//   MaxValue >= 131072: refers to the parameter at MaxValue - 0x20000
#pragma once

#include <cstdint>
#include <optional>
#include <string>

inline constexpr int32_t kReferenceOffset = 0x20000;

// Encoders for catalogue authors: the limit that refers to the parameter at addr.
constexpr int32_t min_ref(uint16_t addr) { return int32_t(addr) - kReferenceOffset; }
constexpr int32_t max_ref(uint16_t addr) { return int32_t(addr) + kReferenceOffset; }

struct LimitReference {
    uint16_t address;  // the referenced parameter's register address
    std::string text;  // e.g. "P0-10", "A3-00", "PF-255"
};

// The reference a MinValue / MaxValue encodes, or nothing for a plain limit.
std::optional<LimitReference> min_reference(int32_t min_value);
std::optional<LimitReference> max_reference(int32_t max_value);

// Text of a reference to addr: group byte as "%02X", "-", number as "%02d",
// then a leading "F" becomes "P" (only the first character is ever replaced).
std::string reference_text(uint32_t addr);
