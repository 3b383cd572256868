// Sampled values as CSV, written alike by the trend page's export and `zolt-cli monitor --csv`:
//
//   time_s,iso_time,Running frequency [Hz],"Torque, filtered (%)"
//   0.000,2026-12-15T06:30:01.250Z,12.34,-5.5
//   1.500,2026-12-15T06:30:02.750Z,12.5,
//
// time_s counts seconds from a start the writer chooses, with three decimals; iso_time is UTC
// with milliseconds; a value has up to ten significant digits, and a missing one is an empty
// field. The functions give one line without its end.
#pragma once

#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// A sampled value with up to ten significant digits: 12.34, 540, -5.5.
std::string sample_text(double value);

// "2026-12-15T06:30:01.250Z"
std::string iso_time(std::chrono::system_clock::time_point time);

// "time_s,iso_time" and one column per label.
std::string csv_header(std::span<const std::string> labels);

// One row: the seconds from start to time, the time, then the values (a missing or not finite
// value is an empty field).
std::string csv_row(std::chrono::system_clock::time_point start, std::chrono::system_clock::time_point time,
                    std::span<const std::optional<double>> values);
