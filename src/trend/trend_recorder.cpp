/*
 * Keeps the samples in two forms: add() stores each row as it came and also folds it into a bucket
 * per second, then drops what is too old from the front of both. line() picks one of the two
 * stores and sends its points through ColumnReducer, which thins them to pixel columns.
 * write_csv() joins both, buckets first, so the stores have to meet at the edge of a second. NaN
 * stands for a missing value in both; it becomes a break in a drawn line and an empty field in the
 * CSV.
 */
#include "trend/trend_recorder.h"

#include "catalog/monitor_unit.h"
#include "trend/sample_csv.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

double epoch_seconds(std::chrono::system_clock::time_point t)
{
    return std::chrono::duration<double>(t.time_since_epoch()).count();
}

// Rounds down before the epoch too, where a plain cast would round towards zero.
std::chrono::system_clock::time_point second_of(std::chrono::system_clock::time_point t)
{
    return std::chrono::floor<std::chrono::seconds>(t);
}

// Turns a stream of points, in time order, into what a plot of pixel columns draws: the points
// of a column that holds no more than two as they came, else one point amid the column's points
// with their lowest and highest value; the line breaks where the stream has a gap or a missing
// value.
class ColumnReducer {
public:
    ColumnReducer(double from, double width, TrendLine& out) : from_(from), width_(width), out_(out) {}

    // Points are held until one arrives for another column, or a break, so the caller has to end
    // with flush().
    void add(double key, double value)
    {
        // previous_ also moves on for missing values, so the gap is measured between samples, not
        // between numbers. Keys 10 and 14 are 4 s apart and get a break at 12; 10 and 13 stay
        // joined.
        if (!std::isnan(previous_) && key - previous_ > TrendRecorder::kGapSeconds) {
            flush();
            put_point((previous_ + key) / 2, kNone, kNone);
        }
        previous_ = key;
        if (std::isnan(value)) {
            flush();
            put_point(key, kNone, kNone);
            return;
        }
        // With from_ 100 and width_ 0.5, key 101.2 falls in column floor(1.2 / 0.5) = 2. A key
        // left of from_ gives a negative column, so the point outside the edge is not merged into
        // the first visible one.
        const double column = std::floor((key - from_) / width_);
        if (count_ > 0 && column != column_)
            flush();
        column_ = column;
        // Only the first two points are kept whole; from the third on, the lowest and highest
        // value and the last key are enough for the band.
        if (count_ < 2)
            kept_[size_t(count_)] = {key, value};
        if (count_ == 0 || value < low_)
            low_ = value;
        if (count_ == 0 || value > high_)
            high_ = value;
        last_key_ = key;
        ++count_;
    }

    void flush()
    {
        if (count_ == 0)
            return;
        if (count_ <= 2) {
            for (int i = 0; i < count_; ++i)
                put_point(kept_[size_t(i)].key, kept_[size_t(i)].value, kept_[size_t(i)].value);
        } else {
            // Amid the column's own points, so that the keys stay in order around a break.
            put_point((kept_[0].key + last_key_) / 2, high_, low_);
            out_.banded = true;
        }
        count_ = 0;
    }

private:
    struct Point {
        double key = 0;
        double value = 0;
    };

    void put_point(double key, double high, double low)
    {
        // One break is enough where several missing values follow each other.
        if (std::isnan(high) && (out_.values.empty() || std::isnan(out_.values.back())))
            return;
        out_.keys.push_back(key);
        out_.values.push_back(high);
        out_.lows.push_back(low);
    }

    double from_;
    double width_;
    TrendLine& out_;
    double previous_ = kNone;
    double column_ = 0;
    int count_ = 0;
    std::array<Point, 2> kept_ {};
    double low_ = 0, high_ = 0, last_key_ = 0;
};

} // namespace

TrendRecorder::TrendRecorder(std::chrono::seconds keep, std::chrono::seconds full_resolution)
    : keep_(keep), full_resolution_(std::min(full_resolution, keep))
{
}

unsigned TrendRecorder::add(const TrendRow& row, const std::array<TrendSeriesInfo, kTrendSeries>& series)
{
    unsigned changed = 0;
    for (int i = 0; i < kTrendSeries; ++i) {
        if (series[size_t(i)] == series_[size_t(i)])
            continue;
        // A change in series 2 sets bit 2, which adds 4 to the mask. The old rows stay for the
        // sake of the other series; only this one's values become NaN, before the new row is added
        // with the new item.
        changed |= 1u << i;
        series_[size_t(i)] = series[size_t(i)];
        for (TrendPoint& old : samples_)
            old.values[size_t(i)] = kNone;
        for (TrendBucket& old : buckets_)
            old.low[size_t(i)] = old.high[size_t(i)] = kNone;
    }

    TrendPoint point {row.time, {}};
    for (size_t i = 0; i < point.values.size(); ++i)
        point.values[i] = row.values[i] ? *row.values[i] : kNone;
    samples_.push_back(point);

    // A sample whose second is not after the newest bucket's (the clock went back) joins it.
    if (buckets_.empty() || second_of(buckets_.back().first) < second_of(row.time)) {
        // Low and high both start as the row's own values, NaN included; a later sample of the
        // same second replaces a NaN with its number.
        buckets_.push_back({row.time, row.time, point.values, point.values});
    } else {
        TrendBucket& bucket = buckets_.back();
        bucket.last = std::max(bucket.last, row.time);
        for (size_t i = 0; i < point.values.size(); ++i) {
            const double v = point.values[i];
            if (std::isnan(v))
                continue;
            bucket.low[i] = std::isnan(bucket.low[i]) ? v : std::min(bucket.low[i], v);
            bucket.high[i] = std::isnan(bucket.high[i]) ? v : std::max(bucket.high[i], v);
        }
    }

    // Samples leave in whole seconds, so that every second is either all in the samples or
    // only in the buckets.
    const auto sample_cut = second_of(row.time - full_resolution_);
    // With a row at 10:00:05.7 and one hour of full resolution, the cut is at 09:00:05.0. A sample
    // at 09:00:05.2 therefore stays until the cut has passed its whole second.
    while (!samples_.empty() && samples_.front().time < sample_cut)
        samples_.pop_front();
    const auto bucket_cut = row.time - keep_;
    // A bucket goes by its last sample, so it leaves only when all of its second's samples are
    // older than the kept time.
    while (!buckets_.empty() && buckets_.front().last < bucket_cut)
        buckets_.pop_front();
    return changed;
}

void TrendRecorder::clear()
{
    samples_.clear();
    buckets_.clear();
}

std::chrono::system_clock::time_point TrendRecorder::oldest() const
{
    return buckets_.empty() ? std::chrono::system_clock::time_point() : buckets_.front().first;
}

std::chrono::system_clock::time_point TrendRecorder::newest() const
{
    return samples_.empty() ? std::chrono::system_clock::time_point() : samples_.back().time;
}

TrendLine TrendRecorder::line(int s, double from, double to, int columns) const
{
    TrendLine out;
    // The negated comparison also turns away a NaN limit, and the check on columns keeps the
    // division below from dividing by zero.
    if (s < 0 || s >= kTrendSeries || buckets_.empty() || columns < 1 || !(to > from))
        return out;
    const double width = (to - from) / columns;
    ColumnReducer reducer(from, width, out);
    const size_t index = size_t(s);
    // The samples serve where they reach back to `from`, or hold all there is.
    const bool fine = width < double(kBucket.count()) && !samples_.empty()
        && (from >= epoch_seconds(samples_.front().time) || samples_.front().time <= buckets_.front().first);
    // On 600 columns, a view of 300 s has columns of 0.5 s and can use the samples; one of 1200 s
    // has columns of 2 s and uses the buckets.
    if (fine) {
        auto it = std::lower_bound(samples_.begin(), samples_.end(), from, [](const TrendPoint& p, double t) {
            return epoch_seconds(p.time) < t;
        });
        if (it != samples_.begin())
            --it;  // the point before the left edge
        for (; it != samples_.end(); ++it) {
            const double key = epoch_seconds(it->time);
            reducer.add(key, it->values[index]);
            if (key > to)
                break;  // the point after the right edge
        }
    } else {
        auto it = std::lower_bound(buckets_.begin(), buckets_.end(), from, [](const TrendBucket& b, double t) {
            return epoch_seconds(b.last) < t;
        });
        if (it != buckets_.begin())
            --it;
        for (; it != buckets_.end(); ++it) {
            const double first = epoch_seconds(it->first);
            const double last = epoch_seconds(it->last);
            reducer.add(first, it->low[index]);
            // A bucket of a single sample has equal times and equal values, so one point is enough
            // for it.
            if (last > first)
                reducer.add(last, it->high[index]);
            if (first > to)
                break;
        }
    }
    // The last column is still held in the reducer and would be missing from the line without
    // this.
    reducer.flush();
    return out;
}

std::string series_label(const TrendSeriesInfo& series)
{
    if (series.unit.empty() || !monitor_unit(series.name).empty())
        return series.name;
    return series.name + " [" + series.unit + "]";
}

// Indexes are appended to the vector, so it has to be empty for label n to belong to index n.
std::vector<std::string> series_labels(const std::array<TrendSeriesInfo, kTrendSeries>& series, std::vector<int>* indexes)
{
    std::vector<std::string> labels;
    for (int i = 0; i < kTrendSeries; ++i) {
        if (series[size_t(i)].name.empty())
            continue;
        labels.push_back(series_label(series[size_t(i)]));
        if (indexes)
            indexes->push_back(i);
    }
    return labels;
}

void TrendRecorder::write_csv(std::ostream& out) const
{
    write_csv(out, -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity());
}

void TrendRecorder::write_csv(std::ostream& out, double from, double to) const
{
    std::vector<int> columns;
    out << csv_header(series_labels(series_, &columns)) << '\n';
    // The lines in time order: two per second older than the samples, then one per sample.
    const auto samples_from = samples_.empty() ? std::chrono::system_clock::time_point::max() : samples_.front().time;
    auto each_line = [&](auto&& visit) {
        for (const TrendBucket& bucket : buckets_) {
            // From here on the samples cover the same seconds in full, and writing the buckets as
            // well would repeat them.
            if (bucket.first >= samples_from)
                break;
            visit(bucket.first, bucket.low);
            if (bucket.last > bucket.first)
                visit(bucket.last, bucket.high);
        }
        for (const TrendPoint& point : samples_)
            visit(point.time, point.values);
    };
    auto within = [&](std::chrono::system_clock::time_point t) {
        const double s = epoch_seconds(t);
        return s >= from && s <= to;
    };
    std::optional<std::chrono::system_clock::time_point> start;
    // The first pass only looks for the first line within the limits, because csv_row() needs that
    // time for every row. Limits can split a bucket: with from at 100.5, one from 100.1 to 100.9
    // gives only its line of highest values, and time_s counts from 100.9.
    each_line([&](std::chrono::system_clock::time_point time, const std::array<double, kTrendSeries>&) {
        if (!start && within(time))
            start = time;
    });
    // With nothing in the range, the output is the header alone.
    if (!start)
        return;
    std::vector<std::optional<double>> values(columns.size());
    each_line([&](std::chrono::system_clock::time_point time, const std::array<double, kTrendSeries>& source) {
        if (!within(time))
            return;
        for (size_t c = 0; c < columns.size(); ++c) {
            const double v = source[size_t(columns[c])];
            values[c] = std::isnan(v) ? std::nullopt : std::optional<double>(v);
        }
        out << csv_row(*start, time, values) << '\n';
    });
}
