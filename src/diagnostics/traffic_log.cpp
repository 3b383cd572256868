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

std::vector<ExchangeRecord> TrafficLog::newer_than(uint64_t& after) const
{
    std::lock_guard lock(mutex_);
    const uint64_t oldest = newest_ - records_.size();  // sequence number before the first kept
    const uint64_t from = std::max(after, oldest);
    std::vector<ExchangeRecord> fresh(records_.begin() + long(from - oldest), records_.end());
    after = newest_;
    return fresh;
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
}

void TrafficLog::write_text(std::ostream& out) const
{
    for (const ExchangeRecord& record : all())
        out << traffic_text(record);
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
