/*
 * Turns a row's raw 16-bit value into text, and chosen options or typed text back into a raw
 * value. PrintValue sends option kinds through option_text, which splits the value with
 * field_value, and writes numeric kinds as scaled decimals. compose_fields is the way back for
 * options and uses the same field_weight. Typed text goes through read_number, whose entry
 * number_value then narrows to 16 bits. The row itself is not changed.
 */
#include "catalog/value_encoding.h"

#include "base/diag.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

int kind_decimals(std::string_view types)
{
    if (types == "") return 0;
    if (types == "0.1") return 1;
    if (types == "0.01") return 2;
    if (types == "0.001") return 3;
    if (types == "0.0001") return 4;
    return -1;
}

bool is_option_kind(std::string_view types)
{
    return types == kinds::Hex || types == kinds::Dec || types == kinds::Bit;
}

// 10^i or 2^i as an unsigned 32-bit weight; fields beyond the value's width weigh nothing.
static uint32_t field_weight(std::string_view types, size_t i)
{
    if (types == kinds::Dec)
        return i < 10 ? uint32_t(std::pow(10.0, double(i))) : 0;
    if (types == kinds::Bit)
        return i < 32 ? uint32_t(1) << i : 0;
    return 1;
}

// Dividing by the weight moves field i to the lowest place, and the remainder cuts off the fields
// above it. "Dec" with 325 and i = 1 gives 325 / 10 = 32, then 32 % 10 = 2.
uint16_t field_value(const ZOLT_code& row, size_t i)
{
    const uint32_t v = row.CurrentValue;
    if (row.Types == kinds::Hex)
        return row.CurrentValue;
    const uint32_t weight = field_weight(row.Types, i);
    // A field past the last weight reads as 0, and returning here also avoids a division by zero.
    if (weight == 0)
        return 0;
    const uint32_t base = row.Types == kinds::Dec ? 10 : 2;
    return uint16_t((v / weight) % base);
}

// Whether the field offers options (after its naming entry) but none has the value tv.
static bool field_value_unknown(const std::vector<OptS>& field, uint16_t tv)
{
    for (size_t k = 1; k < field.size(); ++k)
        if (field[k].Value == int32_t(tv))
            return false;
    // A field with only its naming entry, or with none, has nothing to mismatch and counts as
    // known.
    return field.size() > 1;
}

bool has_unknown_option(const ZOLT_code& row)
{
    if (!row.CurrentValueValid || !is_option_kind(row.Types))
        return false;
    for (size_t i = 0; i < row.Opt.size() && i < kFieldSlots; ++i)
        if (field_value_unknown(row.Opt[i], field_value(row, i)))
            return true;
    return false;
}

static std::string option_text(const ZOLT_code& row)
{
    std::string out;
    char buf[64];
    for (size_t i = 0; i < row.Opt.size(); ++i) {
        if (i >= kFieldSlots) {
            Log("超出定时组件个数", i);
            continue;
        }
        const uint16_t tv = field_value(row, i);
        const auto& field = row.Opt[i];
        if (field_value_unknown(field, tv)) {
            if (row.Types == kinds::Hex)
                std::snprintf(buf, sizeof buf, "%d:?", int(tv));
            else
                std::snprintf(buf, sizeof buf, "%s%d,%d:?|", row.Types.c_str(), int(i), int(tv));
            out += buf;
            continue;
        }
        for (size_t k = 1; k < field.size(); ++k) {
            if (field[k].Value != int32_t(tv))
                continue;
            if (row.Types == kinds::Hex) {
                std::snprintf(buf, sizeof buf, "%d:", int(tv));
                out += buf;
                out += field[k].Name;
                out += "。";
            } else {
                std::snprintf(buf, sizeof buf, "%s%d,%d:", row.Types.c_str(), int(i), int(tv));
                out += buf;
                out += field[k].Name;
                out += "|";
            }
        }
    }
    return out;
}

std::string PrintValue(const ZOLT_code& row)
{
    if (!row.CurrentValueValid)
        return {};
    if (is_option_kind(row.Types))
        return option_text(row);
    const int decimals = kind_decimals(row.Types);
    if (decimals < 0)
        return {};
    // Raw values above 0x7FFF are negative when the row is signed: 65436 - 65536 = -100.
    int32_t x = row.CurrentValue;
    if (row.Signed && row.CurrentValue > 0x7FFF)
        x -= 65536;
    if (decimals == 0)
        return std::to_string(x);
    // Format from the integer itself so that no binary rounding can change a digit.
    int32_t scale = 1;
    for (int k = 0; k < decimals; ++k)
        scale *= 10;
    const int32_t magnitude = x < 0 ? -x : x;
    // With two decimals, -5 gives magnitude 5, whole part 0 and fraction "5", padded to "05". The
    // sign is added apart because a whole part of 0 cannot carry it, so the text is "-0.05".
    std::string fraction = std::to_string(magnitude % scale);
    fraction.insert(0, size_t(decimals) - fraction.size(), '0');
    return (x < 0 ? "-" : "") + std::to_string(magnitude / scale) + "." + fraction;
}

// Adds the chosen options' values, each times its field's weight: "Dec" choices worth 5 and 2 in
// fields 0 and 1 give 5 + 2 * 10 = 25. A field without a valid choice adds nothing.
uint16_t compose_fields(const ZOLT_code& row, const std::vector<int>& chosen_positions)
{
    uint32_t v = 0;
    for (size_t i = 0; i < row.Opt.size(); ++i) {
        if (i >= kFieldSlots) {
            Log("超出定时组件个数", i);
            continue;
        }
        if (i >= chosen_positions.size() || chosen_positions[i] < 0)
            continue;
        const size_t entry = size_t(chosen_positions[i]) + 1;
        if (entry >= row.Opt[i].size())
            continue;
        const uint32_t value = uint32_t(row.Opt[i][entry].Value);
        v += row.Types == kinds::Hex ? value : value * field_weight(row.Types, i);
    }
    return uint16_t(v & 0xFFFF);
}

namespace {

// A decimal number as digits and a power of ten: value = digits * 10^exponent.
struct Decimal {
    bool negative = false;
    std::string digits;  // without leading zeros; empty means zero
    int64_t exponent = 0;
};

// Accepts an optional sign, digits with at most one point and an optional exponent, and fails on
// anything left over, spaces included. out must come in fresh, since digits are appended to it.
// "12.50" gives digits "1250" and exponent -2.
bool parse_decimal(std::string_view text, Decimal& out)
{
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        out.negative = text[i++] == '-';
    bool any_digit = false;
    int64_t fraction_digits = 0;
    bool in_fraction = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            any_digit = true;
            if (!(out.digits.empty() && c == '0'))
                out.digits += c;
            // Zeros skipped as leading still count here, so "0.05" gives digits "5" and exponent
            // -2.
            if (in_fraction)
                ++fraction_digits;
        } else if (c == '.' && !in_fraction) {
            in_fraction = true;
        } else {
            break;
        }
    }
    if (!any_digit)
        return false;
    int64_t exp = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool exp_negative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            exp_negative = text[i++] == '-';
        bool exp_digit = false;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            exp_digit = true;
            // Stops growing once past the limit, so a long exponent cannot overflow; its remaining
            // digits are still consumed.
            if (exp < 100000000)
                exp = exp * 10 + (text[i] - '0');
        }
        if (!exp_digit)
            return false;
        if (exp_negative)
            exp = -exp;
    }
    if (i != text.size())
        return false;
    out.exponent = exp - fraction_digits;
    return true;
}

// The integer part (toward zero) of digits * 10^exponent, saturated to 64 bits.
int64_t truncate_to_integer(const Decimal& d)
{
    constexpr int64_t max = std::numeric_limits<int64_t>::max();
    if (d.digits.empty())
        return 0;
    std::string integer_digits;
    if (d.exponent >= 0) {
        // Checked before the zeros are appended, since an exponent near a billion would otherwise
        // build a huge string.
        if (int64_t(d.digits.size()) + d.exponent > 19)
            return d.negative ? std::numeric_limits<int64_t>::min() : max;
        integer_digits = d.digits + std::string(size_t(d.exponent), '0');
    } else {
        // Digits left of the decimal point: "1250" with exponent -2 keeps 2 and gives 12. None
        // left means a magnitude below 1.
        const int64_t keep = int64_t(d.digits.size()) + d.exponent;
        if (keep <= 0)
            return 0;
        integer_digits = d.digits.substr(0, size_t(keep));
    }
    if (integer_digits.size() > 19)
        return d.negative ? std::numeric_limits<int64_t>::min() : max;
    unsigned long long magnitude = std::strtoull(integer_digits.c_str(), nullptr, 10);
    if (magnitude > uint64_t(max))
        return d.negative ? std::numeric_limits<int64_t>::min() : max;
    return d.negative ? -int64_t(magnitude) : int64_t(magnitude);
}

} // namespace

// "12.345" for kind "0.01" has digits 12345 and exponent -3, raised to -1, so entry is 1234 and
// scaled is 1234.5. Empty text keeps kind Empty, while text that does not parse gives NoNumber.
NumberReading read_number(std::string_view text, std::string_view types)
{
    NumberReading r;
    if (text.empty())
        return r;
    Decimal d;
    r.kind = NumberReading::Kind::NoNumber;
    if (!parse_decimal(text, d))
        return r;
    // The number itself must be representable as a double.
    const double plain = std::strtod(std::string(text).c_str(), nullptr);
    if (!std::isfinite(plain))
        return r;
    const int decimals = std::max(kind_decimals(types), 0);
    // Shifting the exponent scales exactly; multiplying the double 0.29 by 100 would give just
    // under 29 and truncate to 28.
    d.exponent += decimals;
    r.kind = NumberReading::Kind::Number;
    r.entry = truncate_to_integer(d);
    // Correctly rounded double of the exact scaled value.
    std::string scaled_text = (d.negative ? "-" : "") + (d.digits.empty() ? std::string("0") : d.digits) + "e" +
                              std::to_string(d.exponent);
    r.scaled = std::strtod(scaled_text.c_str(), nullptr);
    return r;
}

std::optional<uint16_t> number_value(int64_t entry)
{
    // Entries saturated by read_number fall outside this range and are refused too. Within it the
    // high bits are dropped: -1 gives 65535 and 65536 gives 0.
    if (entry < std::numeric_limits<int32_t>::min() || entry > std::numeric_limits<int32_t>::max()) {
        Log("value out of the signed 32-bit range, not stored:", entry);
        return std::nullopt;
    }
    return uint16_t(uint32_t(int32_t(entry)) & 0xFFFF);
}
