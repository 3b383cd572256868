// modbusRun: replaces the connection on a worker thread (close, wait, open, start polling)
// so that the window thread never blocks on the wait or the open.
#include "link/modbus.h"

#include "base/diag.h"
#include "link/poller.h"

#include <chrono>
#include <condition_variable>
#include <thread>
#include <utility>

namespace {

// The drive and the port need this long after a close before the next open.
constexpr auto kReopenWait = std::chrono::seconds(3);

struct Switcher {
    std::mutex mutex;
    std::condition_variable newer_request;
    uint64_t requested = 0;  // number of the latest modbusRun call
    bool worker_running = false;
    std::vector<std::function<void()>> done;  // callbacks of the calls not yet finished
};
Switcher& switcher()
{
    static auto* s = new Switcher;  // lives until the process is gone
    return *s;
}

// Runs the latest request, then any that arrived meanwhile; a request that arrives during
// the wait supersedes the one waiting, which then never opens.
void switch_worker()
{
    Switcher& s = switcher();
    std::unique_lock lock(s.mutex);
    for (;;) {
        const uint64_t request = s.requested;
        std::vector<std::function<void()>> finished = std::exchange(s.done, {});
        lock.unlock();

        bool superseded = false;
        if (std::shared_ptr<ModbusConnection> old = current_client()) {
            old->close();
            lock.lock();
            superseded = s.newer_request.wait_for(lock, kReopenWait, [&] { return s.requested != request; });
            lock.unlock();
        }
        if (!superseded) {
            auto [error, connection] = modbusinit();
            if (error)
                Log(*error, connection->settings().Address);
            // A line that was not there is opened again by the poller's requests, which also
            // show that it is being reconnected.
            if (!error || connection->state() == LinkState::Reconnecting)
                start_or_restart_poller();
        }
        for (auto& callback : finished)
            if (callback)
                callback();

        lock.lock();
        if (s.requested == request) {
            s.worker_running = false;
            return;
        }
    }
}

} // namespace

void modbusRun(std::function<void()> done)
{
    Switcher& s = switcher();
    std::lock_guard lock(s.mutex);
    ++s.requested;
    s.done.push_back(std::move(done));
    if (s.worker_running) {
        s.newer_request.notify_all();
        return;
    }
    s.worker_running = true;
    std::thread(switch_worker).detach();
}

bool connection_switch_pending()
{
    Switcher& s = switcher();
    std::lock_guard lock(s.mutex);
    return s.worker_running;
}
