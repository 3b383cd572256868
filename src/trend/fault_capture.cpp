/*
 * Turns a run of timed fault codes into one pending capture span at a time, then formats the name
 * it is saved under. Nothing here runs a clock: the span is handed out by a later sample.
 */
#include "trend/fault_capture.h"

#include <cstdio>
#include <ctime>

std::optional<FaultCaptureSpan> FaultWatch::take(std::chrono::system_clock::time_point time, uint16_t code)
{
    // A code seen first (the drive was already faulted when watching began) is no new fault.
    if (seen_ && last_code_ == 0 && code != 0 && !waiting_)
        waiting_ = FaultCaptureSpan {code, time, time - before_, time + after_};
    seen_ = true;
    last_code_ = code;
    // A fault at 100 s with 10 s after it is handed out by the first sample at 110 s or later.
    if (waiting_ && time >= waiting_->to) {
        const FaultCaptureSpan done = *waiting_;
        waiting_.reset();
        return done;
    }
    return std::nullopt;
}

void FaultWatch::reset()
{
    seen_ = false;
    last_code_ = 0;
    waiting_.reset();
}

std::string fault_capture_name(uint16_t code, std::chrono::system_clock::time_point fault)
{
    const std::time_t t = std::chrono::system_clock::to_time_t(fault);
    std::tm local {};
    localtime_r(&t, &local);
    char text[64];
    std::snprintf(text, sizeof text, "fault-%u-%04d%02d%02d-%02d%02d%02d", unsigned(code), local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}
