#include "trend/trend_recorder.h"

#include "trend/sample_csv.h"

#include <cctype>
#include <vector>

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

void TrendRecorder::write_csv(std::ostream& out) const
{
    std::vector<std::string> labels;
    for (const TrendSeriesInfo& s : series_)
        if (!s.name.empty())
            labels.push_back(series_label(s));
    out << csv_header(labels) << '\n';
    if (rows_.empty())
        return;
    const auto start = rows_.front().time;
    std::vector<std::optional<double>> values;
    for (const TrendRow& row : rows_) {
        values.clear();
        for (size_t i = 0; i < series_.size(); ++i)
            if (!series_[i].name.empty())
                values.push_back(row.values[i]);
        out << csv_row(start, row.time, values) << '\n';
    }
}
