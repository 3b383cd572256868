#include "trend/trend_recorder.h"

#include "catalog/monitor_unit.h"
#include "trend/sample_csv.h"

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

std::string series_label(const TrendSeriesInfo& series)
{
    if (series.unit.empty() || !monitor_unit(series.name).empty())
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
