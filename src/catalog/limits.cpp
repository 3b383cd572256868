#include "catalog/limits.h"

#include <cstdio>

std::string reference_text(uint32_t addr)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02X-%02d", unsigned(addr / 256), int(addr % 256));
    std::string text(buf);
    if (!text.empty() && text[0] == 'F')
        text[0] = 'P';
    return text;
}

std::optional<LimitReference> min_reference(int32_t min_value)
{
    if (min_value >= -65536)
        return std::nullopt;
    uint32_t addr = uint32_t(int64_t(min_value) + kReferenceOffset);
    return LimitReference {uint16_t(addr), reference_text(addr)};
}

std::optional<LimitReference> max_reference(int32_t max_value)
{
    if (max_value <= 131071)
        return std::nullopt;
    uint32_t addr = uint32_t(int64_t(max_value) - kReferenceOffset);
    return LimitReference {uint16_t(addr), reference_text(addr)};
}
