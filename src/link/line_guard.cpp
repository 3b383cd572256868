#include "link/line_guard.h"

#include "link/exchange_monitor.h"
#include "link/serial_device.h"

#include <algorithm>

namespace {

using namespace std::chrono_literals;

// On a line found never quiet, a wait for a quiet line lasts the quiet time and this much more:
// long enough for a line that fell quiet to prove it, short enough that a transfer on a line that
// stays noisy stops within a few seconds (its dead-drive count of failed requests comes quickly).
constexpr auto kNeverQuietRecheck = 50ms;
// After the port opens, the line must be quiet this long before the first request.
constexpr auto kOpenQuiet = 30ms;
// While unsure, an answer counts only if no byte follows it within this time: a late answer
// taken for the current request is followed by the real one (or by more late ones).
constexpr auto kTrailingWait = 60ms;

} // namespace

void LineGuard::opened(int fd)
{
    fd_ = fd;
    failed_at_.reset();
    never_quiet_ = false;
    unsure_ = false;
    note_dropped(serial_device::discard_waiting(fd_));
    opened_at_ = clock::now();
}

void LineGuard::closed()
{
    fd_ = -1;
    failed_at_.reset();
    opened_at_.reset();
}

void LineGuard::note_event() { events_.fetch_add(1, std::memory_order_acq_rel); }

void LineGuard::note_dropped(size_t bytes)
{
    if (bytes == 0)
        return;
    unsure_ = true;
    counters_.note_discarded();
    note_event();
}

size_t LineGuard::drain(clock::time_point since, std::chrono::milliseconds quiet)
{
    const auto limit = never_quiet_ ? quiet + kNeverQuietRecheck : quiet_line_limit_;
    const serial_device::Drained drained = serial_device::drain_until_quiet(fd_, since, quiet, limit);
    never_quiet_ = drained.never_quiet;
    return drained.dropped;
}

bool LineGuard::before_request()
{
    size_t dropped = 0;
    if (opened_at_) {
        dropped += drain(*opened_at_, kOpenQuiet);
        opened_at_.reset();
    } else if (failed_at_ || never_quiet_) {
        dropped += drain(failed_at_.value_or(clock::now()), late_answer_quiet_);
    }
    failed_at_.reset();
    dropped += serial_device::discard_waiting(fd_);
    note_dropped(dropped);
    return dropped > 0;
}

void LineGuard::exchange_failed()
{
    failed_at_ = clock::now();
    unsure_ = true;
    note_event();
}

bool LineGuard::bytes_behind_answer() { return dropped_behind_answer(serial_device::discard_waiting(fd_)); }

bool LineGuard::dropped_behind_answer(size_t dropped)
{
    if (dropped == 0)
        return false;
    note_dropped(dropped);
    failed_at_ = clock::now();  // more may follow: the next request waits for a quiet line
    return true;
}

bool LineGuard::answer_followed()
{
    if (!serial_device::input_arrives(fd_, kTrailingWait))
        return false;
    note_event();
    failed_at_ = clock::now();
    return true;
}
