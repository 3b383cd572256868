// The speed set-point as typed on the control page: the frequency the number means, what is
// sent, and why a text is not sent. Plain C++.
#pragma once

#include "catalog/max_frequency.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The set-point register takes 200 counts per hertz.
inline constexpr double kSetpointCountsPerHz = 200.0;

struct SetpointEntry {
    enum class Verdict {
        Send,          // within 16 bits (or clamped to them) and within the maximum frequency
        Empty,         // nothing typed
        NotANumber,    // not a whole decimal number, or beyond 32 bits signed
        AboveMaximum,  // a number whose frequency the drive's maximum frequency does not allow
    };
    Verdict verdict = Verdict::Empty;
    int16_t value = 0;     // the set-point sent: the number clamped to 16 bits signed
    std::string text;      // what the box shows once sent: as typed, or the end it was clamped to
    bool clamped = false;  // the number lay beyond 16 bits
    double hz = 0;         // the frequency of value
    std::string frequency;  // the frequency of a number, for beside the box: "= 25.00 Hz"; else empty
    std::string remark;     // while typing, what else is to be said: why it would not be sent, or
                            // that it is sent clamped; empty for a plain number within the limit
    std::string refusal;    // after Enter when nothing is sent: "Not sent: " and why
    bool send() const { return verdict == Verdict::Send; }
    // What is said after Enter: the remark of what was sent, or the refusal.
    const std::string& after_enter() const { return send() ? remark : refusal; }
};

// Reads a typed set-point: a decimal integer with an optional sign that fits 32 bits signed,
// clamped to 16 bits signed; its frequency must not lie above `limit` (either direction).
// Without a limit (no model) every number is sent.
SetpointEntry read_setpoint(std::string_view typed, const std::optional<FrequencyLimit>& limit);
