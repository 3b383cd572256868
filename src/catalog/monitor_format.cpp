#include "catalog/monitor_format.h"

#include "catalog/value_encoding.h"

#include <cmath>
#include <cstdio>

std::string format_monitor_value(uint16_t value, std::string_view style, bool is_signed)
{
    // As many decimals as the style has, the last one rounded to nearest.
    const int decimals = shown_decimals(style);
    char text[32];
    if (decimals > 0)
        std::snprintf(text, sizeof text, "%0.*f", decimals, monitor_value(value, style, is_signed));
    else
        std::snprintf(text, sizeof text, "%d", is_signed ? int(int16_t(value)) : int(value));
    return text;
}

double monitor_value(uint16_t value, std::string_view style, bool is_signed)
{
    const double number = is_signed ? double(int16_t(value)) : double(value);
    return number / std::pow(10.0, shown_decimals(style));
}
