// Finding drives on a line: every slave address of a plan is asked once for its run status
// at every line setting of the plan, with a short time-out; whoever answers is a find.
//
// Plain C++: `zolt-cli scan` and the "Find drive…" dialog share it. A scan asks through a
// connection of its own for each line setting (so its exchanges reach the traffic view like any
// other); on a serial port the caller closes its own connection on that port first.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ScanSetting {
    int baud = 9600;
    char parity = 'N';
    int data_bits = 8;
    int stop_bits = 1;
};

struct ScanPlan {
    std::string port;                // port name or device path
    std::vector<int> bauds;
    std::vector<char> parities;
    std::vector<int> stop_bits {1};
    std::vector<int> slaves;
    std::chrono::milliseconds timeout {100};
    bool stop_at_first = false;

    // Settings in the order they are tried: baud rates outermost, then parity, then stop bits.
    std::vector<ScanSetting> settings() const;
    // Over Modbus TCP (a "tcp://" port) each slave is asked once: the line settings do not apply.
    size_t probes() const;
};

// The default lists: the port dialog's baud rates, every parity, one stop bit, slaves 1 to 32.
std::vector<int> default_scan_bauds();
std::vector<char> default_scan_parities();
std::vector<int> default_scan_slaves();

// Parsers for the typed lists; each returns nothing and sets error for bad input.
// Baud rates: "9600,19200". Slaves: "1-32", "7", "1-5,7,10-12" (1 to 247). Parities: "N,E,O".
// Stop bits: "1,2".
std::optional<std::vector<int>> parse_scan_bauds(std::string_view text, std::string& error);
std::optional<std::vector<int>> parse_scan_slaves(std::string_view text, std::string& error);
std::optional<std::vector<char>> parse_scan_parities(std::string_view text, std::string& error);
std::optional<std::vector<int>> parse_scan_stop_bits(std::string_view text, std::string& error);

struct ScanFind {
    int slave = 0;
    ScanSetting setting;
    std::optional<uint16_t> run_status;  // none when the drive answered with an exception
    std::optional<uint8_t> exception;
};

// "running forward", "stopped", "running reverse" or "exception N".
std::string run_status_text(const ScanFind& find);

struct ScanCallbacks {
    std::function<void(size_t done, size_t total, const ScanSetting&, int slave)> progress;  // before each probe
    std::function<void(const ScanFind&)> found;
    std::function<bool()> cancelled;
};

struct ScanResult {
    std::vector<ScanFind> finds;
    size_t probes = 0;        // probes made
    bool cancelled = false;
    std::optional<std::string> error;  // the port could not be opened or set up
};

// After a scan that ran to its end without finding anything: says that nothing answered within
// the time-out, that a drive answering later (a drive's "Response delay" parameter holds its
// answers back) is missed, and suggests a longer time-out, written as longer_timeout(ms) gives
// it ("--timeout 300"). Empty after a find, a cancel or an error.
std::string nothing_answered_text(const ScanResult& result, std::chrono::milliseconds timeout,
                                  const std::function<std::string(int ms)>& longer_timeout);

// Runs the plan on the calling thread.
ScanResult run_scan(const ScanPlan& plan, const ScanCallbacks& callbacks = {});
