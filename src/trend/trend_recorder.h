// The samples behind the trend page: the running frequency and the six monitor slots as the
// poller read them, one row per poll cycle, kept for a limited time (one hour by default).
//
// Plain C++: the page plots from it, and the CSV export writes it.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

inline constexpr int kTrendSeries = 7;  // 0: running frequency, 1..6: monitor slots 1..6

// What one series shows. An empty name: the slot shows nothing.
struct TrendSeriesInfo {
    std::string name;
    std::string unit;
    bool operator==(const TrendSeriesInfo&) const = default;
};

struct TrendRow {
    std::chrono::system_clock::time_point time;
    std::array<std::optional<double>, kTrendSeries> values;
};

class TrendRecorder {
public:
    explicit TrendRecorder(std::chrono::seconds keep = std::chrono::hours(1)) : keep_(keep) {}

    // Adds a row. `series` says what each value is; where a series now shows another item than
    // before, its earlier values are dropped (they belong to the other item) and its bit is set
    // in the returned mask. Rows older than the keep time before this one are dropped.
    unsigned add(const TrendRow& row, const std::array<TrendSeriesInfo, kTrendSeries>& series);
    void clear();

    const std::deque<TrendRow>& rows() const { return rows_; }
    const std::array<TrendSeriesInfo, kTrendSeries>& series() const { return series_; }
    std::chrono::seconds keep() const { return keep_; }

    // CSV (trend/sample_csv.h): one column per series that has a name ("name [unit]"), one line
    // per row; time_s counts from the first row.
    void write_csv(std::ostream& out) const;

private:
    std::chrono::seconds keep_;
    std::deque<TrendRow> rows_;
    std::array<TrendSeriesInfo, kTrendSeries> series_;
};

// A column head: the name, followed by " [unit]" where the name does not already state a unit
// ("Bus voltage [V]", but "U0-02 Bus voltage (V)" as it is).
std::string series_label(const TrendSeriesInfo& series);
