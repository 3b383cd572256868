#include "trend/trend_recorder.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>

unsigned TrendRecorder::add(const TrendRow& row, const std::array<TrendSeriesInfo, kTrendSeries>& series)
{
    unsigned changed = 0;
    for (int i = 0; i < kTrendSeries; ++i) {
        if (series[size_t(i)] == series_[size_t(i)])
            continue;
        changed |= 1u << i;
        series_[size_t(i)] = series[size_t(i)];
        for (TrendRow& old : rows_)
            old.values[size_t(i)].reset();
    }
    rows_.push_back(row);
    while (!rows_.empty() && rows_.front().time < row.time - keep_)
        rows_.pop_front();
    return changed;
}

void TrendRecorder::clear() { rows_.clear(); }

std::string unit_in_name(std::string_view name)
{
    const size_t close = name.rfind(')');
    const size_t open = name.rfind('(', close);
    if (close == std::string_view::npos || open == std::string_view::npos)
        return {};
    std::string_view inside = name.substr(open + 1, close - open - 1);
    if (inside.starts_with("unit:"))
        inside.remove_prefix(5);
    // A leading step ("0.01Hz") is the register's resolution, not part of the unit.
    while (!inside.empty() && (inside.front() == ' ' || inside.front() == '.'
                               || std::isdigit(static_cast<unsigned char>(inside.front()))))
        inside.remove_prefix(1);
    while (!inside.empty() && inside.back() == ' ')
        inside.remove_suffix(1);
    return std::string(inside);
}

std::string series_label(const TrendSeriesInfo& series)
{
    if (series.unit.empty() || series.name.ends_with(")"))
        return series.name;
    return series.name + " [" + series.unit + "]";
}

std::string iso_time(std::chrono::system_clock::time_point time)
{
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(time.time_since_epoch()).count();
    const std::time_t seconds = std::time_t(ms / 1000 - (ms % 1000 < 0 ? 1 : 0));
    const int millis = int(((ms % 1000) + 1000) % 1000);
    std::tm utc {};
    gmtime_r(&seconds, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, millis);
    return text;
}

namespace {
// A CSV field: quoted when it holds a comma, a quote or a line break.
std::string csv_field(const std::string& text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}
} // namespace

void TrendRecorder::write_csv(std::ostream& out) const
{
    out << "time_s,iso_time";
    for (const TrendSeriesInfo& s : series_)
        if (!s.name.empty())
            out << ',' << csv_field(series_label(s));
    out << '\n';
    if (rows_.empty())
        return;
    const auto start = rows_.front().time;
    char number[40];
    for (const TrendRow& row : rows_) {
        std::snprintf(number, sizeof number, "%.3f", std::chrono::duration<double>(row.time - start).count());
        out << number << ',' << iso_time(row.time);
        for (size_t i = 0; i < series_.size(); ++i) {
            if (series_[i].name.empty())
                continue;
            out << ',';
            if (row.values[i] && std::isfinite(*row.values[i])) {
                std::snprintf(number, sizeof number, "%.10g", *row.values[i]);
                out << number;
            }
        }
        out << '\n';
    }
}
