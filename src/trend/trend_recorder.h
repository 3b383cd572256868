// The samples behind the trend page: the running frequency and the six monitor slots as the
// poller read them, one row per poll cycle.
//
// Memory stays bounded over long recordings: every sample is kept as it came for the most recent
// stretch (one hour by default), and for the whole kept time (eight hours by default) the lowest
// and the highest value of every series per second, so that a view of hours still shows every
// spike. The page draws from this store and the CSV export writes it; nothing else holds the
// samples. Plain C++.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

inline constexpr int kTrendSeries = 7;  // 0: running frequency, 1..6: monitor slots 1..6

// What one series shows. An empty name: the slot shows nothing.
struct TrendSeriesInfo {
    std::string name;
    std::string unit;
    bool operator==(const TrendSeriesInfo&) const = default;
};

// One poll cycle as the poller delivers it.
struct TrendRow {
    std::chrono::system_clock::time_point time;
    std::array<std::optional<double>, kTrendSeries> values;
};

// One kept sample; NaN where the series read nothing.
struct TrendPoint {
    std::chrono::system_clock::time_point time;
    std::array<double, kTrendSeries> values;
};

// The samples of one second: the time of its first and last sample, and per series the lowest
// and highest value (NaN where the series read nothing in that second).
struct TrendBucket {
    std::chrono::system_clock::time_point first;
    std::chrono::system_clock::time_point last;
    std::array<double, kTrendSeries> low;
    std::array<double, kTrendSeries> high;
};

// What to draw of one series over a time range, keys in seconds since the epoch; a NaN value
// breaks the line. Each point is a sample as it came (lows equal to values) or, for a pixel
// column that holds more than two samples, one point amid them with the column's lowest value
// in lows and its highest in values: drawn as a band between the two, it shows every spike.
struct TrendLine {
    std::vector<double> keys;
    std::vector<double> values;  // highest
    std::vector<double> lows;
    bool banded = false;  // some column holds more than two samples
};

class TrendRecorder {
public:
    static constexpr std::chrono::seconds kBucket {1};
    static constexpr double kGapSeconds = 3.0;  // no sample for this long breaks the lines

    explicit TrendRecorder(std::chrono::seconds keep = std::chrono::hours(8),
                           std::chrono::seconds full_resolution = std::chrono::hours(1));

    // Adds a row. `series` says what each value is; where a series now shows another item than
    // before, its earlier values are dropped (they belong to the other item) and its bit is set
    // in the returned mask. Samples older than the full-resolution stretch before this row leave
    // the samples, seconds older than the keep time leave the seconds.
    unsigned add(const TrendRow& row, const std::array<TrendSeriesInfo, kTrendSeries>& series);
    void clear();

    const std::deque<TrendPoint>& samples() const { return samples_; }
    const std::deque<TrendBucket>& seconds() const { return buckets_; }
    const std::array<TrendSeriesInfo, kTrendSeries>& series() const { return series_; }
    std::chrono::seconds keep() const { return keep_; }
    std::chrono::seconds full_resolution() const { return full_resolution_; }
    bool empty() const { return buckets_.empty(); }
    // Times of the oldest and newest kept sample (the time_point's epoch when empty).
    std::chrono::system_clock::time_point oldest() const;
    std::chrono::system_clock::time_point newest() const;

    // The points to draw series `s` between `from` and `to` (seconds since the epoch) on a plot
    // `columns` pixels wide: each sample as it came where a column holds no more than two, else
    // one point with the column's lowest and highest value; plus the nearest point outside each
    // end so that the line reaches the edges. Where the columns are narrower than a second and
    // the samples reach back far enough, they come from the samples, else from the seconds.
    TrendLine line(int s, double from, double to, int columns) const;

    // CSV (trend/sample_csv.h): one column per series that has a name ("name [unit]"), one line
    // per sample; time_s counts from the first line. Seconds older than the kept samples give two
    // lines each: the lowest values at the second's first sample, the highest at its last.
    void write_csv(std::ostream& out) const;
    // The same for the samples from `from` to `to` only (seconds since the epoch).
    void write_csv(std::ostream& out, double from, double to) const;

private:
    std::chrono::seconds keep_;
    std::chrono::seconds full_resolution_;
    std::deque<TrendPoint> samples_;
    std::deque<TrendBucket> buckets_;
    std::array<TrendSeriesInfo, kTrendSeries> series_;
};

// A column head: the name, followed by " [unit]" where the name does not already state a unit
// ("Bus voltage [V]", but "U0-02 Bus voltage (V)" as it is).
std::string series_label(const TrendSeriesInfo& series);

// The labels of the series that have a name, in order, and their indexes.
std::vector<std::string> series_labels(const std::array<TrendSeriesInfo, kTrendSeries>& series,
                                       std::vector<int>* indexes = nullptr);
