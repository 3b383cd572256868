// Fuzz target: the decimal number reader behind the value editor. The first byte picks the
// row kind, the rest is the typed text. Beyond not crashing (and no undefined behaviour),
// a reading must agree with itself: the truncated entry and the scaled double describe the
// same number, and its register value is exactly the entry's low 16 bits, or none at all
// for an entry beyond 32 bits.
#include "catalog/value_encoding.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string_view>

namespace {

constexpr std::array<std::string_view, 8> kKinds = {"", "0.1", "0.01", "0.001", "0.0001", "Hex", "Dec", "Bit"};

[[noreturn]] void fail(const char* what, std::string_view text, std::string_view kind)
{
    std::fprintf(stderr, "number reader: %s for \"%.*s\" (kind \"%.*s\")\n", what, int(text.size()), text.data(),
                 int(kind.size()), kind.data());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string_view kind = kKinds[data[0] % kKinds.size()];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    const NumberReading r = read_number(text, kind);
    if (text.empty() != r.empty())
        fail("empty text and empty reading disagree", text, kind);
    const NumberReading again = read_number(text, kind);
    if (again.kind != r.kind || again.entry != r.entry
        || !(again.scaled == r.scaled || (std::isnan(again.scaled) && std::isnan(r.scaled))))
        fail("two readings of the same text differ", text, kind);
    if (!r.is_number())
        return 0;

    if (std::isnan(r.scaled))
        fail("a number reads as NaN", text, kind);
    // The entry is the exact value truncated toward zero; the double is that value rounded,
    // so both agree to within one where the double still holds every integer.
    if (std::fabs(r.scaled) < 0x1p52) {
        const double truncated = std::trunc(r.scaled);
        if (std::fabs(double(r.entry) - truncated) > 1.0)
            fail("entry and scaled value differ", text, kind);
    } else {
        // Beyond that the entry keeps the sign, saturating at the 64-bit ends.
        if ((r.scaled > 0) != (r.entry > 0))
            fail("entry and scaled value differ in sign", text, kind);
        if (std::fabs(r.scaled) > 0x1p63 && r.entry != std::numeric_limits<int64_t>::max()
            && r.entry != std::numeric_limits<int64_t>::min())
            fail("a value beyond 64 bits does not saturate", text, kind);
    }

    const std::optional<uint16_t> value = number_value(r.entry);
    const bool fits = r.entry >= std::numeric_limits<int32_t>::min() && r.entry <= std::numeric_limits<int32_t>::max();
    if (value.has_value() != fits)
        fail("a value outside 32 bits was accepted, or one inside refused", text, kind);
    if (value && *value != uint16_t(uint64_t(r.entry) & 0xFFFF))
        fail("the value kept other bits than the entry's low 16", text, kind);
    ZOLT_code row;
    row.Types = std::string(kind);
    row.CurrentValue = value.value_or(0x5A5A);
    row.CurrentValueValid = value.has_value();
    PrintValue(row);
    return 0;
}
