/*
 * Formats sample times and values as single CSV lines. Header and row agree on the order of
 * fields: two for the time, then one for each label or value. csv_row() does not see the labels,
 * so its caller has to pass one value per label, in the same order.
 */
#include "trend/sample_csv.h"

#include "base/csv_field.h"

#include <cmath>
#include <cstdio>
#include <ctime>

std::string sample_text(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

std::string iso_time(std::chrono::system_clock::time_point time)
{
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(time.time_since_epoch()).count();
    // Division rounds towards zero, so a time before the epoch that has a fraction needs one
    // second less: -1 ms gives 0 - 1 = -1 s here and 999 ms below.
    const std::time_t seconds = std::time_t(ms / 1000 - (ms % 1000 < 0 ? 1 : 0));
    const int millis = int(((ms % 1000) + 1000) % 1000);
    std::tm utc {};
    gmtime_r(&seconds, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, millis);
    return text;
}

std::string csv_header(std::span<const std::string> labels)
{
    std::string line = "time_s,iso_time";
    for (const std::string& label : labels)
        line += "," + csv_field(label);
    return line;
}

std::string csv_row(std::chrono::system_clock::time_point start, std::chrono::system_clock::time_point time,
                    std::span<const std::optional<double>> values)
{
    char seconds[40];
    std::snprintf(seconds, sizeof seconds, "%.3f", std::chrono::duration<double>(time - start).count());
    std::string line = std::string(seconds) + "," + iso_time(time);
    for (const std::optional<double>& value : values) {
        line += ',';
        if (value && std::isfinite(*value))
            line += sample_text(*value);
    }
    return line;
}
