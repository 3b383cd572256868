// The rows of a recording (the trend page's Record… and `zolt-cli monitor --csv -o FILE`): every
// sample as it came, or one row per chosen interval with the lowest, the highest and the last
// value of each item in it, so that a long recording stays small and still shows every
// transient between its rows.
//
// A recording also carries what the drive and the link did: the run status and the fault code
// of the sample (of an interval: the last run status, and the first fault code other than 0 in
// it, so that a trip and its reset within one interval still show), and an event column that
// marks a lost link, its return and a connection to another drive. Plain C++.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// One sample of a recording.
struct RecordSample {
    std::chrono::system_clock::time_point time;
    std::vector<std::optional<double>> values;  // one per item; none where the item read nothing
    std::optional<uint16_t> run_status;         // the drive's run status word, when read
    std::optional<uint16_t> fault_code;         // the drive's fault code, when read
};

// One row as it goes to the file: numbers first, then the texts.
struct RecordRow {
    std::chrono::system_clock::time_point time;
    std::vector<std::optional<double>> values;
    std::vector<std::string> texts;  // run status, fault code, event
};

class RecordRows {
public:
    // interval 0: a row per sample; else a row per interval of the clock (a 1 s interval from one
    // whole second to the next) that holds a sample or an event, timed at the interval's start.
    explicit RecordRows(std::chrono::milliseconds interval = std::chrono::milliseconds(0));

    std::chrono::milliseconds interval() const { return interval_; }

    // The columns for the items' labels ("Output current [A]"): as they are for a row per
    // sample, else three per item ("Output current min [A]", "… max [A]", "… last [A]").
    std::vector<std::string> value_labels(std::span<const std::string> item_labels) const;
    // The text columns behind them: "run status", "fault code", "event".
    static std::vector<std::string> text_labels();

    // Takes a sample; returns the rows now complete, in time order.
    std::vector<RecordRow> take(const RecordSample& sample);
    // Marks an event at a time ("link lost", "link back", "connected to EVRO …"); returns the
    // rows now complete.
    std::vector<RecordRow> mark(std::chrono::system_clock::time_point time, const std::string& event);
    // The row of the interval still open, if any (at the end of the recording).
    std::vector<RecordRow> finish();

    // "stopped", "forward", "reverse": the run status word as the lamps show it.
    static std::string run_status_text(uint16_t status);

private:
    struct Open {
        std::chrono::system_clock::time_point start;
        size_t items = 0;
        std::vector<std::optional<double>> low, high, last;
        std::optional<uint16_t> run_status;
        std::optional<uint16_t> fault_code;
        std::vector<std::string> events;
    };
    std::chrono::system_clock::time_point interval_start(std::chrono::system_clock::time_point time) const;
    // Closes the open interval when `time` lies beyond it.
    void close_before(std::chrono::system_clock::time_point time, std::vector<RecordRow>& rows);
    RecordRow row_of(const Open& open) const;

    std::chrono::milliseconds interval_;
    std::optional<Open> open_;
};
