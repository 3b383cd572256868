// The display the poller reports to, replaceable while the poller runs.
#include "link/poller.h"

#include <condition_variable>
#include <mutex>

namespace {
struct DisplaySlot {
    std::mutex mutex;
    std::condition_variable idle;
    PollerDisplay* display = nullptr;
    int calls_in_progress = 0;
};
DisplaySlot& slot()
{
    static auto* s = new DisplaySlot;  // outlives every thread that may still use it at exit
    return *s;
}
} // namespace

void set_poller_display(PollerDisplay* display)
{
    DisplaySlot& s = slot();
    std::unique_lock lock(s.mutex);
    const bool replacing = s.display != nullptr;
    s.display = display;
    // The caller may destroy the old display once this returns.
    if (replacing)
        s.idle.wait(lock, [&] { return s.calls_in_progress == 0; });
}

PollerDisplayUse::PollerDisplayUse()
{
    DisplaySlot& s = slot();
    std::lock_guard lock(s.mutex);
    display_ = s.display;
    if (display_)
        ++s.calls_in_progress;
}

PollerDisplayUse::~PollerDisplayUse()
{
    if (!display_)
        return;
    DisplaySlot& s = slot();
    std::lock_guard lock(s.mutex);
    if (--s.calls_in_progress == 0)
        s.idle.notify_all();
}
