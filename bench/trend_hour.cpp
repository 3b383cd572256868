// Long recordings on the trend page: the time to take samples, the memory eight hours of them
// hold, and the time one redraw of a full-window view takes with eight hours stored against the
// same with one minute stored.
//
//   build/bench_trend_hour [RATE] [HOURS]   (samples per second, default 90; hours, default 8)
//
// Goals: eight hours at 90 samples a second in at most 64 MiB resident growth; the redraw of
// the full-window view with eight hours stored within twice that with one minute stored.
#include "base/shared_state.h"
#include "catalog/model_registry.h"
#include "trend/gui_trend.h"

#include <qcustomplot.h>

#include <QApplication>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace {

long resident_kib()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

PollSample sample_at(std::chrono::system_clock::time_point start, int rate, int64_t i)
{
    PollSample s;
    s.time = start + std::chrono::microseconds(i * 1000000 / rate);
    s.frequency_hz = 25 + 25 * std::sin(double(i) / 500.0);
    for (int slot = 0; slot < 6; ++slot) {
        s.items[size_t(slot)] = 1 + slot;
        s.monitors[size_t(slot)] = 100 * slot + std::cos(double(i) / 300.0 + slot);
    }
    return s;
}

std::unique_ptr<TrendPage> new_page()
{
    auto page = std::make_unique<TrendPage>(nullptr);
    page->resize(1280, 620);
    page->show();
    QCoreApplication::processEvents();
    return page;
}

// Fills `page` with `seconds` of samples ending now; returns microseconds per sample.
double fill(TrendPage& page, int rate, int64_t seconds)
{
    const int64_t samples = rate * seconds;
    const auto start = std::chrono::system_clock::now() - std::chrono::seconds(seconds);
    const auto t0 = std::chrono::steady_clock::now();
    for (int64_t i = 0; i < samples; ++i)
        page.take_sample(sample_at(start, rate, i));
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / double(samples);
}

// The time of one redraw of a view `window` wide ending at the newest sample: the lines drawn
// afresh from the store, then the plot.
double redraw_ms(TrendPage& page, std::chrono::seconds window)
{
    page.set_window(window);
    page.set_paused(false);
    QCoreApplication::processEvents();
    page.set_paused(true);
    const int rounds = 20;
    const auto r0 = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i)
        page.set_window(window);  // refills the lines of the paused view, fits the scales, replots
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - r0).count() / rounds;
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const int rate = argc > 1 ? std::max(1, std::atoi(argv[1])) : 90;
    const int hours = argc > 2 ? std::max(1, std::atoi(argv[2])) : 8;
    {
        std::lock_guard lock(shared_state_lock());
        activate_model("EVRO");
    }

    double minute_ms = 0;
    {
        auto page = new_page();
        fill(*page, rate, 60);
        minute_ms = redraw_ms(*page, std::chrono::minutes(1));
    }

    auto page = new_page();
    const long rss_before = resident_kib();
    const double take_us = fill(*page, rate, int64_t(hours) * 3600);
    const long rss_after = resident_kib();
    const double long_ms = redraw_ms(*page, std::chrono::hours(hours));
    const double live_ms = redraw_ms(*page, std::chrono::minutes(1));

    std::printf("%d h at %d samples/s (%lld samples, 7 series): %.2f us per sample taken, %.1f MiB resident growth "
                "(goal <= 64)\n",
                hours, rate, (long long)rate * hours * 3600, take_us, double(rss_after - rss_before) / 1024.0);
    std::printf("full-window redraw: %.2f ms with 1 min stored, %.2f ms with %d h stored (%.2fx, goal <= 2x); "
                "1 min window with %d h stored: %.2f ms\n",
                minute_ms, long_ms, hours, long_ms / minute_ms, hours, live_ms);
    return 0;
}
