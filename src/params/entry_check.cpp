/*
 * Judges a typed text against one row in steps, each of which can end the test: no number, too
 * many decimals, within the limits, beyond the register, outside the limits. The order matters,
 * since the later steps compare the raw integer and rely on nothing having been cut off it.
 * Nothing is stored here.
 */
#include "params/entry_check.h"

#include "catalog/limits.h"
#include "catalog/value_encoding.h"
#include "params/list_rows.h"

#include <algorithm>
#include <cstdint>

EntryCheck check_entry(const ZOLT_code& row, std::string_view text)
{
    const NumberReading reading = read_number(text, row.Types);
    if (reading.empty())
        return {"Null", {}, false, true};
    if (!reading.is_number())
        return {"err", {}, false, true};
    // A value with more decimals than the row holds would be stored cut short: refused, with the
    // two values of the row's step around it.
    if (reading.scaled != double(reading.entry)) {
        // The sign comes from scaled because -0.04 with one decimal is cut to 0 and would lose it.
        // 12.34 is cut to 123 and gives 12.3 or 12.4; -12.34 is cut to -123, so the pair starts
        // one lower: -12.4 or -12.3.
        const bool negative = reading.scaled < 0;
        const int64_t below = negative ? reading.entry - 1 : reading.entry;
        const std::string step = kind_decimals(row.Types) > 0 ? row.Types + " steps: " : std::string("whole numbers: ");
        return {"Too fine!",
                step + raw_value_text(int32_t(std::clamp<int64_t>(below, INT32_MIN, INT32_MAX)), row.Types) + " or "
                    + raw_value_text(int32_t(std::clamp<int64_t>(below + 1, INT32_MIN, INT32_MAX)), row.Types),
                false, false};
    }
    // The register's ends, raw.
    const int64_t lowest = row.Signed ? -32768 : 0;
    const int64_t highest = row.Signed ? 32767 : 65535;
    const bool fits = reading.entry >= lowest && reading.entry <= highest;
    const bool small = reading.entry < row.MinValue || reading.scaled < double(lowest) || reading.entry < lowest;
    const bool big = reading.entry > row.MaxValue || reading.scaled > double(highest) || reading.entry > highest;
    if (!small && !big)
        return {"OK", {}, true, true};
    const std::string word = small ? "Data small!" : "Big data!";
    // With two decimals and no sign, 700 is raw 70000, past 65535: the text names 655.35 and fits
    // is false.
    if (!fits) {
        const int64_t end = small ? lowest : highest;
        return {word, (small ? "under " : "over ") + raw_value_text(int32_t(end), row.Types) + ": cannot be stored",
                false, false};
    }
    // A reference is no number to show, and a plain limit past the register could not be stored,
    // so the register's end replaces either.
    const int64_t low = min_reference(row.MinValue) ? lowest : std::max<int64_t>(row.MinValue, lowest);
    const int64_t high = max_reference(row.MaxValue) ? highest : std::min<int64_t>(row.MaxValue, highest);
    return {word, "allowed " + raw_value_text(int32_t(low), row.Types) + " \u2026 " + raw_value_text(int32_t(high), row.Types),
            false, true};
}
