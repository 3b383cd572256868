// The start-up probe: once a window has been painted for the first time, prints "cpu_us N" (user
// plus system CPU of the process so far) on standard error and ends the process at once. The tool
// arms it when ZOLT_STARTUP_PROBE is set; the start-up benchmark's bare Qt program uses it too,
// so both sides stop at the same point. Qt only.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

namespace first_paint_detail {

inline long long cpu_us()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    auto us = [](const timeval& t) { return (long long)t.tv_sec * 1000000 + t.tv_usec; };
    return us(usage.ru_utime) + us(usage.ru_stime);
}

// Reports once the first paint of the watched window has been handled.
class PaintWatch : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            // After this paint has been drawn and flushed.
            QTimer::singleShot(0, [] {
                std::fprintf(stderr, "cpu_us %lld\n", cpu_us());
                std::fflush(nullptr);
                std::_Exit(0);
            });
        }
        return false;
    }

private:
    bool seen_ = false;
};

} // namespace first_paint_detail

// Arms the probe on a window; the caller shows it and runs the event loop.
inline void report_cpu_at_first_paint(QWidget& window)
{
    window.installEventFilter(new first_paint_detail::PaintWatch(&window));
}

// True when the process was started to measure its start-up (ZOLT_STARTUP_PROBE is set).
inline bool startup_probe_wanted() { return qEnvironmentVariableIsSet("ZOLT_STARTUP_PROBE"); }
