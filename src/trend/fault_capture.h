// Capture on fault: when the drive's fault code turns from 0 to another code, the samples from
// a while before to a while after that moment are saved. This part watches the codes and says
// when a capture is complete; the page writes the files. Plain C++.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

struct FaultCaptureSpan {
    uint16_t code = 0;
    std::chrono::system_clock::time_point fault;  // the first sample with the code
    std::chrono::system_clock::time_point from;   // fault - before
    std::chrono::system_clock::time_point to;     // fault + after
};

class FaultWatch {
public:
    void set_span(std::chrono::seconds before, std::chrono::seconds after)
    {
        before_ = before;
        after_ = after;
    }
    std::chrono::seconds before() const { return before_; }
    std::chrono::seconds after() const { return after_; }

    // Takes one sample's fault code; returns a span once its "after" time has passed. A fault
    // while another is being awaited does not start a second capture; the first code after a
    // reset (0) does.
    std::optional<FaultCaptureSpan> take(std::chrono::system_clock::time_point time, uint16_t code);
    void reset();

private:
    std::chrono::seconds before_ {60};
    std::chrono::seconds after_ {10};
    uint16_t last_code_ = 0;
    bool seen_ = false;
    std::optional<FaultCaptureSpan> waiting_;
};

// "fault-12-20261215-063001": the file name (without extension) of a capture, in local time.
std::string fault_capture_name(uint16_t code, std::chrono::system_clock::time_point fault);
