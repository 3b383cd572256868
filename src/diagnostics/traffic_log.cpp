/*
 * Keeps a bounded run of exchange records and renders them as text. exchanged() appends at the
 * back, advances newest_ and evicts from the front, so a record's sequence number follows from its
 * position and is not stored. Readers poll newer_than() with the last number they got, and the
 * counts of lost records come from the same arithmetic. One mutex guards the deque and both
 * counters.
 */
#include "diagnostics/traffic_log.h"

#include "diagnostics/traffic_decoder.h"

#include <cstdio>
#include <ctime>

void TrafficLog::exchanged(const ExchangeRecord& record)
{
    std::lock_guard lock(mutex_);
    records_.push_back(record);
    ++newest_;
    while (records_.size() > capacity_)
        records_.pop_front();
}

std::vector<ExchangeRecord> TrafficLog::newer_than(uint64_t& after, uint64_t* missed) const
{
    std::lock_guard lock(mutex_);
    const uint64_t oldest = newest_ - records_.size();  // sequence number before the first kept
    const uint64_t from = std::max(after, oldest);
    // With capacity 3 and five records added, oldest is 2, so a reader at 1 starts from 2 and has
    // missed 1. Raising `after` to first_ keeps cleared records out of the count.
    if (missed)
        *missed = from - std::min(from, std::max(after, first_));
    std::vector<ExchangeRecord> fresh(records_.begin() + long(from - oldest), records_.end());
    after = newest_;
    return fresh;
}

uint64_t TrafficLog::newest() const
{
    std::lock_guard lock(mutex_);
    return newest_;
}

uint64_t TrafficLog::dropped() const
{
    std::lock_guard lock(mutex_);
    return newest_ - records_.size() - first_;
}

std::vector<ExchangeRecord> TrafficLog::all() const
{
    std::lock_guard lock(mutex_);
    return {records_.begin(), records_.end()};
}

void TrafficLog::clear()
{
    std::lock_guard lock(mutex_);
    records_.clear();
    // newest_ is not reset, so numbers held by readers stay comparable; moving first_ up to it
    // brings dropped() back to 0.
    first_ = newest_;
}

void TrafficLog::write_text(std::ostream& out) const
{
    std::vector<ExchangeRecord> records;
    uint64_t gap = 0;
    {
        // Records and gap are taken under one lock so that they match; the text is written after
        // its release, so a slow stream does not hold up exchanged().
        std::lock_guard lock(mutex_);
        records.assign(records_.begin(), records_.end());
        gap = newest_ - records_.size() - first_;
    }
    if (gap > 0)
        out << traffic_gap_text(gap, capacity_);
    for (const ExchangeRecord& record : records)
        out << traffic_text(record);
}

std::string traffic_gap_text(uint64_t missed, size_t capacity)
{
    return "---  " + std::to_string(missed) + (missed == 1 ? " exchange" : " exchanges")
         + " dropped here (the record keeps the last " + std::to_string(capacity) + ")  ---\n";
}

namespace {
std::string clock_text(std::chrono::system_clock::time_point t)
{
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(t.time_since_epoch()).count();
    const std::time_t seconds = std::time_t(ms / 1000);
    std::tm local {};
    localtime_r(&seconds, &local);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", local.tm_hour, local.tm_min, local.tm_sec, int(ms % 1000));
    return text;
}
} // namespace

std::string traffic_text(const ExchangeRecord& record)
{
    std::string text = clock_text(record.time) + "  TX  " + hex_bytes(record.request_frame) + "\n";
    text += clock_text(record.time + record.duration) + "  RX  ";
    text += record.answer_frame.empty() ? std::string("--") : hex_bytes(record.answer_frame);
    char took[32];
    std::snprintf(took, sizeof took, "  (%.1f ms)", double(record.duration.count()) / 1000.0);
    text += "    " + decode_exchange(record.request_frame, record.answer_frame, record.error, record.tcp) + took + "\n";
    return text;
}
