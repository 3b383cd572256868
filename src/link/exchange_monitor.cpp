/*
 * Sorts the result of each Modbus exchange into an outcome, counts it and passes a record of it to
 * a listener when one is attached. exchange_done is the entry point: it classifies the error code,
 * updates the counters it is given and then calls the listener on its own thread. The counters are
 * atomics without a lock. The listener pointer and the count of running calls work together so
 * that a listener can be replaced while exchanges go on.
 */
#include "link/exchange_monitor.h"


#include <modbus.h>

#include <cerrno>
#include <mutex>
#include <thread>

namespace {

std::atomic<ExchangeListener*> listener {nullptr};
std::atomic<int> listener_calls {0};

} // namespace

ExchangeOutcome classify_exchange_error(int code, uint8_t* exception_code)
{
    if (code == 0)
        return ExchangeOutcome::Answer;
    // libmodbus numbers exceptions as MODBUS_ENOBASE plus the Modbus code, so subtracting the base
    // gives the code back: illegal data address becomes 2. Its own errors, such as EMBBADCRC, lie
    // above this range. For other outcomes exception_code is left untouched, so the caller must
    // set it first.
    if (code > MODBUS_ENOBASE && code <= MODBUS_ENOBASE + MODBUS_EXCEPTION_GATEWAY_TARGET) {
        if (exception_code)
            *exception_code = uint8_t(code - MODBUS_ENOBASE);
        return ExchangeOutcome::Exception;
    }
    switch (code) {
    case ETIMEDOUT:
        return ExchangeOutcome::Timeout;
    case EMBBADCRC:
    case EMBBADDATA:
    case EMBBADEXC:
    case EMBUNKEXC:
    case EMBMDATA:
    case EMBBADSLAVE:
        return ExchangeOutcome::BadFrame;
    default:
        return ExchangeOutcome::LineError;
    }
}

uint64_t ExchangeCounts::exception_total() const
{
    uint64_t total = 0;
    for (uint64_t n : exceptions)
        total += n;
    return total;
}

void ExchangeCounters::note(ExchangeOutcome outcome, uint8_t exception_code, std::chrono::microseconds duration)
{
    constexpr auto relaxed = std::memory_order_relaxed;
    requests_.fetch_add(1, relaxed);
    switch (outcome) {
    case ExchangeOutcome::Answer:
    case ExchangeOutcome::Exception: {
        // An exception is an answer too: it counts here, in its own slot and in the answer times.
        answers_.fetch_add(1, relaxed);
        if (outcome == ExchangeOutcome::Exception)
            exceptions_[exception_code].fetch_add(1, relaxed);
        const auto us = uint64_t(std::max<int64_t>(0, duration.count()));
        answer_time_sum_us_.fetch_add(us, relaxed);
        uint64_t max = answer_time_max_us_.load(relaxed);
        // A failed exchange reloads max, so the loop ends once another thread has stored a time at
        // least as long. With 900 stored and 1200 to note, a rival 1500 stays.
        while (us > max && !answer_time_max_us_.compare_exchange_weak(max, us, relaxed)) {
        }
        break;
    }
    case ExchangeOutcome::Timeout: timeouts_.fetch_add(1, relaxed); break;
    case ExchangeOutcome::BadFrame: bad_frames_.fetch_add(1, relaxed); break;
    case ExchangeOutcome::LineError: line_errors_.fetch_add(1, relaxed); break;
    }
}

// Each counter is loaded by itself, so figures taken while exchanges run may differ by one still
// being noted.
ExchangeCounts ExchangeCounters::counts() const
{
    ExchangeCounts c;
    c.requests = requests_.load();
    c.answers = answers_.load();
    c.timeouts = timeouts_.load();
    c.bad_frames = bad_frames_.load();
    c.line_errors = line_errors_.load();
    c.discarded = discarded_.load();
    c.blocks_refused = blocks_refused_.load();
    for (size_t i = 0; i < exceptions_.size(); ++i)
        c.exceptions[i] = exceptions_[i].load();
    // Guards the division when nothing was answered. Four answers taking 9000 microseconds in all
    // give a mean of 2250.
    if (c.answers > 0)
        c.mean_answer_time = std::chrono::microseconds(answer_time_sum_us_.load() / c.answers);
    c.max_answer_time = std::chrono::microseconds(answer_time_max_us_.load());
    return c;
}

void ExchangeCounters::reset()
{
    for (auto* n : {&requests_, &answers_, &timeouts_, &bad_frames_, &line_errors_, &discarded_,
                    &answer_time_sum_us_, &answer_time_max_us_})
        n->store(0);
    for (auto& n : exceptions_)
        n.store(0);
}

// Once this returns, no call to the old listener is running or can begin, so its owner may destroy
// it. It must not be called from inside exchanged(): that call is itself counted, and the wait
// would not end.
void set_exchange_listener(ExchangeListener* next)
{
    static std::mutex setting;  // one replacement at a time
    std::lock_guard lock(setting);
    listener.store(next);
    // A call that loaded the old listener has already raised listener_calls; wait it out.
    while (listener_calls.load() != 0)
        std::this_thread::yield();
}

bool exchange_listener_attached() { return listener.load(std::memory_order_relaxed) != nullptr; }

void exchange_done(ExchangeCounters& counters, const ExchangeRequest& request, int error_code,
                   std::span<const uint16_t> values, std::chrono::steady_clock::time_point started,
                   const WireBytes& bytes)
{
    const auto duration = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
    uint8_t exception_code = 0;
    const ExchangeOutcome outcome = classify_exchange_error(error_code, &exception_code);
    counters.note(outcome, exception_code, duration);

    // Spares building a record when nobody listens; the pointer is loaded again below before it is
    // used.
    if (!exchange_listener_attached())
        return;
    // Raised before the pointer is loaded. In the other order, a replacement could see zero calls
    // while this thread already held the old listener.
    listener_calls.fetch_add(1);
    if (ExchangeListener* l = listener.load()) {
        ExchangeRecord record;
        // The wall-clock time at which the exchange began. The duration comes from the steady
        // clock, which setting the system time does not disturb.
        record.time = std::chrono::time_point_cast<std::chrono::system_clock::duration>(
            std::chrono::system_clock::now() - duration);
        record.request = request;
        record.outcome = outcome;
        record.exception_code = exception_code;
        if (outcome == ExchangeOutcome::Answer)
            record.values.assign(values.begin(), values.end());
        record.request_frame.assign(bytes.sent.begin(), bytes.sent.end());
        record.answer_frame.assign(bytes.received.begin(), bytes.received.end());
        record.tcp = bytes.tcp;
        // An exception is described by its code alone; the error text is for timeouts, bad frames
        // and line errors.
        if (error_code != 0 && outcome != ExchangeOutcome::Exception)
            record.error = modbus_strerror(error_code);
        record.duration = duration;
        l->exchanged(record);
    }
    listener_calls.fetch_sub(1);
}
