// The trend page's Record…: the samples go to a CSV file while they arrive (the columns of the
// trend's export, then the run status, the fault code and an event column), a row per sample or
// per record interval (trend/record_rows.h). Plain C++: the page drives it and shows what it says.
#pragma once

#include "trend/record_rows.h"
#include "trend/sample_file.h"
#include "trend/trend_recorder.h"

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

class TrendRecording {
public:
    using Series = std::array<TrendSeriesInfo, kTrendSeries>;

    // The rows of the next recording: 0 for every sample, else one per interval.
    void set_interval(std::chrono::milliseconds interval) { interval_ = interval; }
    std::chrono::milliseconds interval() const { return interval_; }

    // Opens the file for the series as they are now; an error text, or empty on success.
    std::string start(const std::string& path, const Series& series);
    // Writes out the interval still open and closes the file; an error text when that failed.
    std::string stop();
    bool active() const { return file_.is_open(); }
    const SampleFile& file() const { return file_; }

    // Takes a sample; `now` is what the series hold at present: a column keeps the item it was
    // started for, and where a slot now shows another item its field stays empty. An error text
    // when the file failed (the recording has ended then), or empty.
    std::string take(const TrendRow& row, const Series& now, std::optional<uint16_t> run_status,
                     std::optional<uint16_t> fault_code);
    // Marks an event (a lost link, its return, a new connection); an error text as for take.
    std::string mark(std::chrono::system_clock::time_point time, const std::string& text);

private:
    std::string write(const std::vector<RecordRow>& rows);

    SampleFile file_;
    std::chrono::milliseconds interval_ {0};
    std::optional<RecordRows> rows_;
    Series series_;                // what the file's columns hold
    std::vector<int> columns_;     // the series of the columns
};
