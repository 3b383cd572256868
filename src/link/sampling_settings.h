// The user's sampling choices, kept between runs with the tool's other settings (QSettings, as
// the recent Modbus TCP ports): how often the poller samples, whether it reads one register a
// request, and the rows of a recording. Plain C++ over QtCore.
#pragma once

#include <chrono>
#include <optional>

struct SamplingSettings {
    std::optional<std::chrono::milliseconds> poll_interval;  // none: the connection's default
    bool single_reads = false;                               // one register a request
    std::chrono::milliseconds record_interval {0};           // 0: a row per sample
    bool operator==(const SamplingSettings&) const = default;
};

// The stored choices; what is missing or unreadable keeps its default.
SamplingSettings load_sampling_settings();
void store_sampling_settings(const SamplingSettings& settings);

// Loads the stored choices and gives the poller its part (at start-up).
SamplingSettings apply_stored_sampling_settings();
