/*
 * Builds a register model from the catalogue rows and then answers reads and writes against it.
 * resolve turns a parameter or RAM address into the key of the parameter map, and value, set and
 * write all go through it, so both addresses of a row share one stored value. Values are kept as
 * raw 16-bit patterns and become signed or unsigned numbers when they are compared with limits.
 * write checks limits and options, while set and add_free store unchecked.
 */
#include "sim/param_table.h"

#include "catalog/value_encoding.h"

#include "catalog/limits.h"
#include "catalog/register_map.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>

namespace {

std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// A drive leaves the factory set up for a 50 Hz motor with moderate ramps; parameters
// whose names say so get these values so the register set looks like a configured drive.
std::optional<double> factory_setting(const std::string& english_name, const std::string& unit)
{
    const std::string n = lower(english_name);
    auto has = [&](const char* part) { return n.find(part) != std::string::npos; };
    // Tested first, so that an offset to one of the frequencies below does not itself become 50
    // Hz.
    if (has("offset"))
        return std::nullopt;
    if (lower(unit) == "hz"
        && (has("maximum frequency") || has("max. frequency") || has("max frequency") || has("frequency upper limit")
            || has("upper limit frequency") || has("preset frequency") || has("digital setting frequency")
            || has("rated frequency")))
        return 50.0;
    if (has("acceleration time") || has("deceleration time"))
        return 5.0;
    return std::nullopt;
}

} // namespace

ParamTable::ParamTable(const ZOLT_data& data)
{
    for (const ZOLT_code& row : data.ZOLT_code) {
        if (row.FirstMenu)
            continue;
        Param p;
        p.min = row.MinValue;
        p.max = row.MaxValue;
        p.is_signed = row.Signed;
        p.types = row.Types;
        p.opt = row.Opt;
        const uint16_t addr = parameter_address(row.GroupAddr, row.SerialAddr);
        // A later row with the same address replaces the earlier one.
        params_[addr] = std::move(p);
        if (auto ram = ram_address(row.GroupAddr, row.SerialAddr))
            ram_to_param_[*ram] = addr;
    }
    // Needs the filled map, because a row's limits may refer to a row that comes later in the
    // catalogue.
    choose_defaults(data);
}

// Works in two passes. The first gives each row an option value, a factory value or 0, clamped to
// its plain limits; the second clamps again to limits that refer to other rows, which must hold
// values by then.
void ParamTable::choose_defaults(const ZOLT_data& data)
{
    // For the first pass a reference counts as the end of the 16-bit range, since its encoded form
    // is not a number to compare with.
    auto plain_lo = [](const Param& p) { return min_reference(p.min) ? (p.is_signed ? -32768 : 0) : p.min; };
    auto plain_hi = [](const Param& p) { return max_reference(p.max) ? (p.is_signed ? 32767 : 65535) : p.max; };
    for (size_t i = 0; i < data.ZOLT_code.size(); ++i) {
        const ZOLT_code& row = data.ZOLT_code[i];
        if (row.FirstMenu)
            continue;
        Param& p = params_[parameter_address(row.GroupAddr, row.SerialAddr)];
        if (is_option_kind(p.types)) {
            p.value = first_options_value(p);
            continue;
        }
        // hi is raised to lo if the limits are reversed, as std::clamp requires lo <= hi.
        const int32_t lo = plain_lo(p), hi = std::max(plain_lo(p), plain_hi(p));
        int32_t v = 0;
        // Language rows are matched to code rows by index, with the English name in column 1. A
        // row without that column gets no factory value.
        const std::string english = i < data.ZOLT_language.size() && data.ZOLT_language[i].size() > 1
                                        ? data.ZOLT_language[i][1] : std::string();
        // The factory value is in physical units: 50 Hz shown with two decimals is stored as 5000.
        if (auto f = factory_setting(english, row.Unit))
            v = int32_t(std::lround(*f * std::pow(10.0, shown_decimals(p.types))));
        p.value = static_cast<uint16_t>(std::clamp(v, lo, hi));
    }
    // Second pass: keep defaults inside limits that refer to other parameters
    // (a lower frequency limit below the upper one, and so on).
    for (auto& [addr, p] : params_) {
        if (is_option_kind(p.types) || p.free)
            continue;
        const int32_t lo = lower_limit(p), hi = upper_limit(p);
        // If the referenced limits cross, no value fits and the one from the first pass stays.
        if (lo <= hi)
            p.value = static_cast<uint16_t>(std::clamp(as_number(p, p.value), lo, hi));
    }
}

// Builds a value from the first selectable option of each field, with the first field as the
// lowest digit, the order valid_options reads. A "Dec" row whose fields start with 2 and 1 gives 2
// + 1 * 10 = 12; "Hex" uses its first field alone.
uint16_t ParamTable::first_options_value(const Param& p)
{
    uint32_t value = 0;
    uint32_t weight = 1;
    for (const auto& field : p.opt) {
        // Entries of -1 are not selectable; a field with nothing else contributes 0.
        int32_t first = 0;
        for (const OptS& o : field)
            if (o.Value != -1) {
                first = o.Value;
                break;
            }
        if (p.types == "Hex")
            return static_cast<uint16_t>(first);
        value += uint32_t(first) * weight;
        weight *= p.types == "Dec" ? 10 : 2;
    }
    return static_cast<uint16_t>(value);
}

std::optional<uint16_t> ParamTable::resolve(uint16_t address) const
{
    // Parameter addresses take precedence over a RAM address with the same number.
    if (params_.count(address))
        return address;
    if (auto it = ram_to_param_.find(address); it != ram_to_param_.end())
        return it->second;
    return std::nullopt;
}

std::optional<uint16_t> ParamTable::value(uint16_t address) const
{
    auto addr = resolve(address);
    if (!addr)
        return std::nullopt;
    return params_.at(*addr).value;
}

bool ParamTable::set(uint16_t address, uint16_t value)
{
    auto addr = resolve(address);
    if (!addr)
        return false;
    params_[*addr].value = value;
    return true;
}

// Replaces a row already at this address, its limits and options included. Being free, the new
// entry accepts whatever write receives and is passed over by vary.
void ParamTable::add_free(uint16_t group, uint16_t serial, uint16_t value)
{
    Param p;
    p.free = true;
    p.value = value;
    const uint16_t addr = parameter_address(group, serial);
    params_[addr] = std::move(p);
    if (auto ram = ram_address(group, serial))
        ram_to_param_[*ram] = addr;
}

void ParamTable::vary(uint16_t seed)
{
    // Collected over the whole map beforehand, because the second loop may reach a row before the
    // row that refers to it.
    std::set<uint16_t> referenced;
    for (const auto& [addr, p] : params_) {
        if (auto ref = min_reference(p.min))
            referenced.insert(ref->address);
        if (auto ref = max_reference(p.max))
            referenced.insert(ref->address);
    }
    for (auto& [addr, p] : params_) {
        if (p.free || is_option_kind(p.types) || min_reference(p.min) || max_reference(p.max) || referenced.count(addr)
            || p.max <= p.min)
            continue;
        // A well-mixed hash of address and seed picks the value within the limits.
        uint32_t h = (uint32_t(addr) << 16) ^ seed;
        h ^= h >> 16;
        h *= 0x7feb352dU;
        h ^= h >> 15;
        h *= 0x846ca68bU;
        h ^= h >> 16;
        // The span is 64-bit because that of wide 32-bit limits would overflow. Limits -10 to 10
        // span 21 values, so a remainder of 20 gives 10 and both ends can occur.
        const int64_t span = int64_t(p.max) - int64_t(p.min) + 1;
        p.value = static_cast<uint16_t>(int64_t(p.min) + int64_t(h % uint64_t(span)));
    }
}

// The codes are the Modbus exceptions: 2 for an illegal data address, 3 for an illegal data value.
// A refused write leaves the stored value as it was.
std::optional<uint8_t> ParamTable::write(uint16_t address, uint16_t value)
{
    auto addr = resolve(address);
    if (!addr)
        return uint8_t(2);
    Param& p = params_[*addr];
    const bool ok = p.free || (is_option_kind(p.types) ? valid_options(p, value) : within_limits(p, value));
    if (!ok)
        return uint8_t(3);
    p.value = value;
    return std::nullopt;
}

int32_t ParamTable::as_number(const Param& p, uint16_t raw) const
{
    // 0xFFFF is -1 in a signed row and 65535 in an unsigned one.
    return p.is_signed ? int32_t(int16_t(raw)) : int32_t(raw);
}

// A reference limit is the referenced parameter's current value; a reference to a
// parameter this model lacks leaves only the 16-bit range of the row.
int32_t ParamTable::lower_limit(const Param& p) const
{
    if (auto ref = min_reference(p.min)) {
        // The referenced value is read with the signedness of its own row, not that of p.
        if (auto it = params_.find(ref->address); it != params_.end())
            return as_number(it->second, it->second.value);
        return p.is_signed ? -32768 : 0;
    }
    return p.min;
}

int32_t ParamTable::upper_limit(const Param& p) const
{
    if (auto ref = max_reference(p.max)) {
        if (auto it = params_.find(ref->address); it != params_.end())
            return as_number(it->second, it->second.value);
        return p.is_signed ? 32767 : 65535;
    }
    return p.max;
}

// Limits are evaluated at the moment of the call. Once a limit parameter holds 4000, writing 4500
// to a row bounded by it fails, though a 4500 stored there earlier stays.
bool ParamTable::within_limits(const Param& p, uint16_t raw) const
{
    const int32_t v = as_number(p, raw);
    return v >= lower_limit(p) && v <= upper_limit(p);
}

// An option value is accepted when every field holds one of its options: "Hex" the whole
// value, "Dec" each decimal digit (digits beyond the fields 0), "Bit" each bit (bits
// beyond the fields 0).
bool ParamTable::valid_options(const Param& p, uint16_t raw) const
{
    auto field_has = [](const std::vector<OptS>& field, int32_t v) {
        if (field.size() <= 1)
            return true;  // a field without options restricts nothing
        return std::any_of(field.begin(), field.end(), [&](const OptS& o) { return o.Value != -1 && o.Value == v; });
    };
    if (p.opt.empty())
        return true;
    if (p.types == "Hex")
        return field_has(p.opt.front(), raw);
    const uint32_t base = p.types == "Dec" ? 10 : 2;
    uint32_t rest = raw;
    // Digits are taken from the lowest up, one per field: 12 in a "Dec" row checks 2 against the
    // first field and 1 against the second.
    for (const auto& field : p.opt) {
        if (!field_has(field, int32_t(rest % base)))
            return false;
        rest /= base;
    }
    // Anything left lies beyond the last field: 112 with two decimal fields leaves 1 and is
    // refused.
    return rest == 0;
}
