/*
 * Passes samples and events through a RecordRows object and appends the rows it gives back to a
 * SampleFile. A recording needs a successful start(); without one, take() and mark() do nothing
 * and report no error. start(), stop() and a failed write also set the process-wide recording
 * flag, so that it follows the file.
 */
#include "trend/trend_recording.h"

#include "trend/samples_wanted.h"

std::string TrendRecording::start(const std::string& path, const Series& series)
{
    if (active())
        stop();
    columns_.clear();
    series_ = series;
    rows_.emplace(interval_);
    const std::string error = file_.open(path, rows_->value_labels(series_labels(series_, &columns_)), RecordRows::text_labels());
    if (!error.empty()) {
        rows_.reset();
        return error;
    }
    note_trend_recording(true);
    return {};
}

std::string TrendRecording::stop()
{
    std::string error;
    if (rows_)
        error = write(rows_->finish());
    rows_.reset();
    note_trend_recording(false);
    // If writing the last rows failed, the file is already closed, and this test keeps that error
    // from being overwritten.
    if (file_.is_open())
        error = file_.close();
    return error;
}

std::string TrendRecording::take(const TrendRow& row, const Series& now, std::optional<uint16_t> run_status,
                                 std::optional<uint16_t> fault_code)
{
    if (!active() || !rows_)
        return {};
    RecordSample taken;
    taken.time = row.time;
    taken.values.reserve(columns_.size());
    for (int i : columns_)
        taken.values.push_back(now[size_t(i)] == series_[size_t(i)] ? row.values[size_t(i)] : std::nullopt);
    taken.run_status = run_status;
    taken.fault_code = fault_code;
    return write(rows_->take(taken));
}

std::string TrendRecording::mark(std::chrono::system_clock::time_point time, const std::string& text)
{
    if (!active() || !rows_)
        return {};
    return write(rows_->mark(time, text));
}

std::string TrendRecording::write(const std::vector<RecordRow>& rows)
{
    for (const RecordRow& row : rows) {
        // append() leaves the file closed when it reports an error, so the recording ends here and
        // the remaining rows are not tried.
        if (std::string error = file_.append(row.time, row.values, row.texts); !error.empty()) {
            rows_.reset();
            note_trend_recording(false);
            return error;
        }
    }
    return {};
}
