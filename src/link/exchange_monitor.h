// What the connection reports about every exchange it puts on the line: counters that are
// always kept (a few atomic additions per exchange) and, only while someone listens, a
// record of the exchange with its frames for a traffic view.
//
// The frames are the bytes that went on the wire: an RTU frame with its CRC, or over Modbus TCP
// the MBAP header and the PDU. An answer that did not fit its request keeps the bytes that
// came; an exchange that got none (a time-out) has no answer bytes, and its record carries the
// error instead.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// One request as the master sent it (functions 3, 6 and 16; for 16 the quantity).
struct ExchangeRequest {
    uint8_t slave = 0;
    uint8_t function = 0;
    uint16_t address = 0;
    uint16_t value_or_quantity = 0;
};

// How an exchange ended.
enum class ExchangeOutcome { Answer, Exception, Timeout, BadFrame, LineError };

// The outcome of a libmodbus error number (0: an answer); the exception code for exceptions.
ExchangeOutcome classify_exchange_error(int code, uint8_t* exception_code = nullptr);

struct ExchangeRecord {
    std::chrono::system_clock::time_point time;  // when the request went out
    ExchangeRequest request;
    ExchangeOutcome outcome = ExchangeOutcome::Answer;
    uint8_t exception_code = 0;
    std::vector<uint16_t> values;       // read answer values
    std::vector<uint8_t> request_frame;  // as sent
    std::vector<uint8_t> answer_frame;   // as received; empty when nothing came
    bool tcp = false;                    // the frames are Modbus TCP (MBAP header, no CRC)
    std::string error;                  // error text for failed exchanges
    std::chrono::microseconds duration {0};
};

struct ExchangeCounts {
    uint64_t requests = 0;
    uint64_t answers = 0;      // well-formed answers, exception answers included
    uint64_t timeouts = 0;
    uint64_t bad_frames = 0;   // CRC or frame errors
    uint64_t line_errors = 0;  // the line itself failed (device gone, write error)
    uint64_t discarded = 0;    // late or stray frames dropped before a request
    uint64_t blocks_refused = 0;  // live-value block reads the drive refused (live_reads.h)
    std::array<uint64_t, 256> exceptions {};  // exception answers by code
    std::chrono::microseconds mean_answer_time {0};
    std::chrono::microseconds max_answer_time {0};
    uint64_t exception_total() const;
};

// Counters of one connection; updated by the exchanging thread, read by any.
class ExchangeCounters {
public:
    void note(ExchangeOutcome outcome, uint8_t exception_code, std::chrono::microseconds duration);
    void note_discarded() { discarded_.fetch_add(1, std::memory_order_relaxed); }
    // The drive refused a block read of live values: from now on this connection reads them one
    // register a request. Neither is cleared by reset(): the drive still refuses blocks after it.
    void note_block_refused()
    {
        blocks_refused_.fetch_add(1, std::memory_order_relaxed);
        single_reads_.store(true, std::memory_order_release);
    }
    bool single_reads() const { return single_reads_.load(std::memory_order_acquire); }
    ExchangeCounts counts() const;
    void reset();

private:
    std::atomic<uint64_t> requests_ {0}, answers_ {0}, timeouts_ {0}, bad_frames_ {0}, line_errors_ {0},
        discarded_ {0}, blocks_refused_ {0};
    std::atomic<bool> single_reads_ {false};
    std::array<std::atomic<uint64_t>, 256> exceptions_ {};
    std::atomic<uint64_t> answer_time_sum_us_ {0}, answer_time_max_us_ {0};
};

// Receives the record of every exchange while it is attached.
class ExchangeListener {
public:
    virtual ~ExchangeListener() = default;
    virtual void exchanged(const ExchangeRecord& record) = 0;  // called on the exchanging thread
};

// Attaches a listener (nullptr detaches). Returns once no call on a listener it replaces is
// still running, so the old one may then be destroyed.
void set_exchange_listener(ExchangeListener* listener);
// True while a listener is attached; one atomic load.
bool exchange_listener_attached();

// The bytes of one exchange as they went on the wire.
struct WireBytes {
    std::span<const uint8_t> sent, received;
    bool tcp = false;
};

// The connection's hook, called after every exchange that went on the line: counts it and,
// when a listener is attached, hands it the record.
void exchange_done(ExchangeCounters& counters, const ExchangeRequest& request, int error_code,
                   std::span<const uint16_t> values, std::chrono::steady_clock::time_point started,
                   const WireBytes& bytes);
