/*
 * Carries a typed text through trimming, parsing, clamping to 16 bits and the comparison with the
 * limit. A stage that refuses returns at once, so the entry holds just what was known by then: a
 * text that is no number has no frequency, one above the limit does. No state is kept between
 * calls.
 */
#include "link/setpoint_entry.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

std::string setpoint_hz_text(double hz)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f Hz", hz);
    return buffer;
}

std::string_view setpoint_without_blanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// Where the limit comes from, as the page says it.
std::string limit_source(const FrequencyLimit& limit)
{
    return limit.from_drive ? limit.code + " of the drive" : "catalogue limit of " + limit.code + "; DownLoad reads the drive's";
}

} // namespace

SetpointEntry read_setpoint(std::string_view typed, const std::optional<FrequencyLimit>& limit)
{
    SetpointEntry entry;
    entry.text = std::string(typed);
    const std::string_view number = setpoint_without_blanks(typed);
    if (number.empty()) {
        entry.refusal = "Not sent: type a whole number (200 = 1 Hz)";
        return entry;
    }
    // Serves both refusals that follow; blank input has already left with the default Empty.
    entry.verdict = SetpointEntry::Verdict::NotANumber;
    // An optional sign, then decimal digits only.
    const bool sign = number.front() == '+' || number.front() == '-';
    const std::string_view digits = number.substr(sign ? 1 : 0);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
        entry.remark = "\"" + entry.text + "\" is not a whole number (200 = 1 Hz)";
        entry.refusal = "Not sent: " + entry.remark;
        return entry;
    }
    int64_t parsed = 0;
    // The sign is cut off first because from_chars takes no plus. An overflow leaves parsed at 0,
    // so only the error code tells it from a typed 0.
    const std::errc error = std::from_chars(digits.data(), digits.data() + digits.size(), parsed).ec;
    if (number.front() == '-')
        parsed = -parsed;
    if (error != std::errc() || parsed > std::numeric_limits<int32_t>::max() || parsed < std::numeric_limits<int32_t>::min()) {
        entry.remark = std::string(number) + " is out of range (200 = 1 Hz)";
        entry.refusal = "Not sent: " + entry.remark;
        return entry;
    }
    constexpr int64_t highest = std::numeric_limits<int16_t>::max(), lowest = std::numeric_limits<int16_t>::min();
    entry.clamped = parsed > highest || parsed < lowest;
    // Clamped before the limit check, so the frequency judged is the one that would be sent: 40000
    // becomes 32767, which is 163.835 Hz and not 200 Hz.
    entry.value = int16_t(std::clamp(parsed, lowest, highest));
    entry.hz = entry.value / kSetpointCountsPerHz;
    entry.frequency = "= " + setpoint_hz_text(entry.hz);
    // The small margin keeps rounding from refusing a number right at the limit: at 50 Hz, 10000
    // passes, while 10001 and -10001 (50.005 Hz either way) are refused.
    if (limit && std::abs(entry.hz) > limit->hz + 1e-9) {
        entry.verdict = SetpointEntry::Verdict::AboveMaximum;
        const std::string above = "above the maximum frequency " + setpoint_hz_text(limit->hz) + " ("
                                + limit_source(*limit) + ")";
        entry.remark = "Too high: " + above;
        entry.refusal = "Not sent: " + setpoint_hz_text(entry.hz) + " is " + above;
        return entry;
    }
    entry.verdict = SetpointEntry::Verdict::Send;
    // Replaces the typed text only for a number that is sent; a refused one stays as typed.
    if (entry.clamped) {
        entry.text = std::to_string(entry.value);
        entry.remark = "Goes out as " + entry.text + ", the most 16 bits hold";
    }
    return entry;
}
