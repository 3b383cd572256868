// The status poller: one background thread that puts the drive under communication control
// and then keeps the lamps, the gauges and the monitor boxes current through PollerDisplay.
#pragma once

#include "link/poller_display.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The poller's thread routine; never returns (it parks when the process ends).
void modbusPoll();

// Starts the poller thread on first use; afterwards makes the running poller leave its cycle
// before its next request and run its start steps again with the connection, slave address
// and catalogue current at that moment. Never starts a second thread.
void start_or_restart_poller();

// How often the poller samples while it reads full cycles: each cycle starts this long after
// the one before began. 0 is as fast as the line allows (a cycle follows the last at once, but
// for a moment in which another thread's request waiting for the line goes first, and no more
// than 500 cycles a second, which no serial line reaches). None (the
// start value) is the connection's default: as fast as the line allows on a serial line, which
// is the tool's alone, and kTcpPollInterval over Modbus TCP, where a gateway serves other masters
// and drives too and answers back-to-back requests slowly. Any thread; the next cycle follows it.
inline constexpr std::chrono::milliseconds kTcpPollInterval {100};
void set_poll_interval(std::optional<std::chrono::milliseconds> interval);
std::optional<std::chrono::milliseconds> poll_interval_choice();
// The interval a connection of this kind gets with the current choice.
std::chrono::milliseconds poll_interval(bool tcp);
// One register a request in every cycle (the plain cycle), instead of block reads.
void set_poll_single_reads(bool single);
bool poll_single_reads();

// How far the poller has got; for tests and diagnostics.
struct PollerProgress {
    bool running = false;
    uint64_t starts = 0;  // start steps begun (first start and start-overs)
    uint64_t cycles = 0;  // cycles finished or left
};
PollerProgress poller_progress();

// The display the poller talks to, held for the duration of one call so that
// set_poller_display can wait until no call on a display it replaces is still running.
class PollerDisplayUse {
public:
    PollerDisplayUse();
    ~PollerDisplayUse();
    PollerDisplayUse(const PollerDisplayUse&) = delete;
    PollerDisplayUse& operator=(const PollerDisplayUse&) = delete;
    PollerDisplay* operator->() const { return display_; }
    explicit operator bool() const { return display_ != nullptr; }

private:
    PollerDisplay* display_;
};
