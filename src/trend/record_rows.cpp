/*
 * Turns samples and events into finished rows. With interval 0 each call gives its row at once and
 * nothing is kept. Otherwise open_ gathers one interval, and its row comes out only when a sample
 * or event falls into a different one. The caller must therefore write the rows returned by every
 * take and mark, and call finish at the end to get the last one.
 */
#include "trend/record_rows.h"

#include "catalog/register_map.h"

#include <algorithm>

namespace {

// "Output current [A]" with " min" after the name: "Output current min [A]"; a label without a
// bracketed unit gets the word at its end.
std::string aggregate_label(const std::string& label, const char* word)
{
    // The last bracket counts, and only when it ends the label: "Load [raw] [%]" with "max"
    // becomes "Load [raw] max [%]".
    const size_t bracket = label.rfind(" [");
    if (bracket != std::string::npos && !label.empty() && label.back() == ']')
        return label.substr(0, bracket) + " " + word + label.substr(bracket);
    return label + " " + word;
}

std::string joined_events(const std::vector<std::string>& events)
{
    std::string text;
    for (const std::string& event : events)
        text += (text.empty() ? "" : "; ") + event;
    return text;
}

} // namespace

// A negative interval becomes 0, a row per sample. The calls that reach interval_start have
// handled 0 before, so it never divides by zero.
RecordRows::RecordRows(std::chrono::milliseconds interval) : interval_(std::max(interval, std::chrono::milliseconds(0))) {}

std::vector<std::string> RecordRows::value_labels(std::span<const std::string> item_labels) const
{
    if (interval_.count() == 0)
        return {item_labels.begin(), item_labels.end()};
    std::vector<std::string> labels;
    // The order min, max, last must match the order in which row_of pushes the values.
    for (const std::string& label : item_labels)
        for (const char* word : {"min", "max", "last"})
            labels.push_back(aggregate_label(label, word));
    return labels;
}

std::vector<std::string> RecordRows::text_labels() { return {"run status", "fault code", "event"}; }

std::string RecordRows::run_status_text(uint16_t status)
{
    if (status == reg::RunStatusStopped)
        return "stopped";
    // Every word other than stopped and forward reads as reverse.
    return status == reg::RunStatusForward ? "forward" : "reverse";
}

std::chrono::system_clock::time_point RecordRows::interval_start(std::chrono::system_clock::time_point time) const
{
    const auto since_epoch = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch());
    // The remainder takes the sign of the time, so times before 1970 need one step more to round
    // down: at 1000 ms, 12345 gives 12000, while -1500 first gives -1000 and then -2000.
    auto whole = since_epoch - since_epoch % interval_;
    if (since_epoch.count() < 0 && since_epoch % interval_ != std::chrono::milliseconds(0))
        whole -= interval_;
    return std::chrono::system_clock::time_point(whole);
}

RecordRow RecordRows::row_of(const Open& open) const
{
    RecordRow row;
    row.time = open.start;
    // An interval that held only events has no items, so its row carries no values at all.
    for (size_t i = 0; i < open.items; ++i) {
        row.values.push_back(open.low[i]);
        row.values.push_back(open.high[i]);
        row.values.push_back(open.last[i]);
    }
    // A status or code that was never read stays an empty text, distinct from fault code 0.
    row.texts = {open.run_status ? run_status_text(*open.run_status) : std::string(),
                 open.fault_code ? std::to_string(*open.fault_code) : std::string(), joined_events(open.events)};
    return row;
}

void RecordRows::close_before(std::chrono::system_clock::time_point time, std::vector<RecordRow>& rows)
{
    // An earlier interval closes the open one too, so a clock set back starts a new row.
    if (open_ && interval_start(time) != open_->start) {
        rows.push_back(row_of(*open_));
        open_.reset();
    }
}

std::vector<RecordRow> RecordRows::take(const RecordSample& sample)
{
    std::vector<RecordRow> rows;
    if (interval_.count() == 0) {
        rows.push_back({sample.time, sample.values,
                        {sample.run_status ? run_status_text(*sample.run_status) : std::string(),
                         sample.fault_code ? std::to_string(*sample.fault_code) : std::string(), std::string()}});
        return rows;
    }
    close_before(sample.time, rows);
    if (!open_) {
        open_.emplace();
        open_->start = interval_start(sample.time);
    }
    Open& open = *open_;
    // The count only grows; a shorter sample leaves the further items as they were.
    open.items = std::max(open.items, sample.values.size());
    open.low.resize(open.items);
    open.high.resize(open.items);
    open.last.resize(open.items);
    for (size_t i = 0; i < sample.values.size(); ++i) {
        open.last[i] = sample.values[i];  // the last sample's value, also when it read nothing
        if (!sample.values[i])
            continue;
        const double v = *sample.values[i];
        // Readings 3, 5 and then none give low 3, high 5 and an empty last.
        open.low[i] = open.low[i] ? std::min(*open.low[i], v) : v;
        open.high[i] = open.high[i] ? std::max(*open.high[i], v) : v;
    }
    if (sample.run_status)
        open.run_status = sample.run_status;
    // A stored 0 gives way to a later code, but a trip stays: 0, 7, 0 gives 7.
    if (sample.fault_code && (!open.fault_code || *open.fault_code == 0))
        open.fault_code = sample.fault_code;
    return rows;
}

std::vector<RecordRow> RecordRows::mark(std::chrono::system_clock::time_point time, const std::string& event)
{
    std::vector<RecordRow> rows;
    if (interval_.count() == 0) {
        rows.push_back({time, {}, {std::string(), std::string(), event}});
        return rows;
    }
    close_before(time, rows);
    // An event may open an interval by itself; samples that follow in it join the same row.
    if (!open_) {
        open_.emplace();
        open_->start = interval_start(time);
    }
    open_->events.push_back(event);
    return rows;
}

std::vector<RecordRow> RecordRows::finish()
{
    std::vector<RecordRow> rows;
    if (open_)
        rows.push_back(row_of(*open_));
    // A second finish gives no row, and a later sample starts afresh.
    open_.reset();
    return rows;
}
