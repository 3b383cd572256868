// The line between requests, in one place: what waits there that nobody asked for, when it is
// dropped, and when the link stops taking answers on trust ("unsure"). Whether a value is its
// own register's is proven by the readers (link/value_proof.h, link/live_reads.h).
//
// One LineGuard per connection, used only under the connection's exchange lock.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>

class ExchangeCounters;

class LineGuard {
public:
    using clock = std::chrono::steady_clock;

    // late_answer_quiet: how long the line must be quiet after a failed exchange before the next
    // request; quiet_line_limit: how long a wait for a quiet line goes on while bytes keep coming.
    LineGuard(ExchangeCounters& counters, std::chrono::milliseconds late_answer_quiet,
              std::chrono::milliseconds quiet_line_limit)
        : counters_(counters), late_answer_quiet_(late_answer_quiet), quiet_line_limit_(quiet_line_limit)
    {
    }

    // A newly opened line (serial device or TCP socket). What waits now is dropped at once (and
    // then no answer is trusted until two agree); the first request also waits until the line
    // has been quiet for a moment.
    void opened(int fd);
    void closed();

    // Right before a request: drops what waits on the line. After a failed exchange or an open
    // it first waits until the line has been quiet for a while, so that an answer still on its
    // way goes too. True when anything was dropped.
    bool before_request();
    // True when the last wait for a quiet line ended at its limit with bytes still coming: noise,
    // or another master on the line. No read should go out then. While it holds, each wait
    // lasts only the quiet time and a little more, so that requests on such a line fail quickly
    // and one falls through again as soon as the line is quiet.
    bool never_quiet() const { return never_quiet_; }
    // An exchange ended without an answer that fits its request (time-out, broken frame, an
    // answer that belongs to another request): an answer may still be owed.
    void exchange_failed();
    // Right after an answer was taken: true when more bytes already wait behind it (dropped).
    bool bytes_behind_answer();
    // The same for `bytes` that came behind the answer in the read that took it and were dropped
    // there: true when there were any.
    bool dropped_behind_answer(size_t bytes);
    // While unsure, after an answer was taken: true when another byte arrives within the
    // trailing wait (it stays on the line for the next drain).
    bool answer_followed();
    // Two answers in a row agreed with silence behind them: answers are trusted again.
    void confirmed() { unsure_ = false; }
    bool unsure() const { return unsure_; }

    // How many signs there were that an answer may have belonged to another request: bytes
    // nobody asked for, failed exchanges. Readable from any thread.
    uint64_t events() const { return events_.load(std::memory_order_acquire); }

private:
    // Waits for the line to be quiet for `quiet` from `since` (see never_quiet); returns the bytes dropped.
    size_t drain(clock::time_point since, std::chrono::milliseconds quiet);
    void note_dropped(size_t bytes);
    void note_event();

    ExchangeCounters& counters_;
    const std::chrono::milliseconds late_answer_quiet_;
    const std::chrono::milliseconds quiet_line_limit_;
    int fd_ = -1;
    bool unsure_ = false;
    bool never_quiet_ = false;
    std::optional<clock::time_point> failed_at_;  // last failed exchange, until the line was drained
    std::optional<clock::time_point> opened_at_;  // until the first request waited for a quiet line
    std::atomic<uint64_t> events_ {0};
};
