// Finding drives on a line: every slave address of a plan is asked once for its run status
// at every line setting of the plan, with a short time-out; whoever answers is a find. The
// finds of one slave address at one baud rate are one drive: a line that keeps no parity (a
// pseudo-terminal, some converters) lets a drive answer at every parity tried.
//
// Plain C++: `zolt-cli scan` and the "Find drive…" dialog share it. A scan asks through a
// connection of its own for each line setting (so its exchanges reach the traffic view like any
// other); on a serial port the caller closes its own connection on that port first. A port the
// tool provides itself (the simulated drive, link/provided_ports.h) is opened once for the whole
// scan, with one drive on it at the plan's settings for such a port.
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
    // The drive on a port the tool provides itself: its slave address and line setting. It
    // answers only at its own baud rate, as a drive on a real line does.
    int provided_slave = 1;
    ScanSetting provided_setting;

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

// One drive found: a slave address that answered at one baud rate, with every line setting of
// that rate it answered at.
struct ScanDrive {
    int slave = 0;
    int baud = 0;
    std::vector<ScanSetting> settings;  // in the order they were tried; never empty
    ScanFind latest;                    // its latest answer (run status or exception)
};

// Adds a find to the drive of the same slave address and baud rate, or as a new drive at the
// end; returns the index of that drive.
size_t add_find(std::vector<ScanDrive>& drives, const ScanFind& find);
// The drives of a list of finds, in the order of their first finds.
std::vector<ScanDrive> group_finds(const std::vector<ScanFind>& finds);
// The parities a drive answered at ("N", "N, E, O"), and its stop bits ("1", "1, 2").
std::string parities_text(const ScanDrive& drive);
std::string stop_bits_text(const ScanDrive& drive);
// Its line settings as data bits, parity and stop bits ("8N1", "8N1, 8E1, 8O1").
std::string settings_text(const ScanDrive& drive);

struct ScanCallbacks {
    std::function<void(size_t done, size_t total, const ScanSetting&, int slave)> progress;  // before each probe
    std::function<void(const ScanFind&)> found;
    // Once for every drive, as soon as no later probe can add to it: after the last setting of
    // its baud rate, or when the scan ends (also by a cancel, a stop at the first find or an error).
    std::function<void(const ScanDrive&)> drive_complete;
    std::function<bool()> cancelled;
};

struct ScanResult {
    std::vector<ScanFind> finds;
    std::vector<ScanDrive> drives;  // the finds grouped by slave address and baud rate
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
