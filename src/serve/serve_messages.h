// What `zolt-cli serve` publishes, as topics and payloads. Plain C++ (Qt Core for the JSON).
//
//   zolt/NAME/state   every cycle, QoS 0:
//     {"time":"2026-12-18T02:40:01.250Z","serve":"host","online":true,
//      "run":{"value":"running","read":true},"direction":{"value":"forward","read":true},
//      "fault":{"value":0,"read":true},"frequency":{"value":12.5,"unit":"Hz","read":true},
//      "items":[{"name":"Bus voltage","value":540,"unit":"V","read":true},...]}
//     A value not read in this cycle is the last one read (null before the first) with
//     "read":false.
//   zolt/NAME/status  retained, QoS 1: online or offline
//   zolt/NAME/fault   QoS 1: {"code":12,"time":"...","from":"...","to":"...","csv":"time_s,..."}
//   zolt/serve/HOST   retained, QoS 1: online, or offline (also the broker's last will)
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view kOnline = "online";
inline constexpr std::string_view kOffline = "offline";

std::string drive_topic(std::string_view drive, std::string_view leaf);
std::string serve_topic(std::string_view serve_name);

// One value of a state message.
struct StateValue {
    std::optional<double> value;  // the last value read, none before the first
    bool read = false;            // read in this cycle
};

struct StateItem {
    std::string name;
    std::string unit;
    StateValue value;
};

struct DriveStateReport {
    std::chrono::system_clock::time_point time;
    std::string serve_name;
    bool online = false;
    std::optional<uint16_t> run_status;  // the run-status register: 3 stopped, 1 forward, other reverse
    bool run_read = false;
    std::optional<uint16_t> fault_code;
    bool fault_read = false;
    StateValue frequency;  // Hz
    std::vector<StateItem> items;
};

std::string state_message(const DriveStateReport& report);

struct FaultReport {
    uint16_t code = 0;
    std::chrono::system_clock::time_point time;  // the first cycle that read the code
    std::chrono::system_clock::time_point from;
    std::chrono::system_clock::time_point to;
    std::string csv;  // the samples from `from` to `to`
};

std::string fault_message(const FaultReport& report);
