// One hour of trend samples on the trend page: the time to take them, the time one redraw
// takes with the hour in the graphs (1, 5 and 30 minute windows), and the memory they hold.
//
//   build/bench_trend_hour [RATE]   (samples per second, default 20: one hour = 72000 samples)
#include "app/shared_state.h"
#include "catalog/model_registry.h"
#include "trend/gui_trend.h"

#include <qcustomplot.h>

#include <QApplication>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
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

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const int rate = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    {
        std::lock_guard lock(shared_state_lock());
        activate_model("EVRO");
    }
    TrendPage page(nullptr);
    page.resize(1280, 620);
    page.show();
    QCoreApplication::processEvents();

    const long rss_before = resident_kib();
    const int samples = rate * 3600;
    const auto start = std::chrono::system_clock::now() - std::chrono::hours(1);
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < samples; ++i) {
        PollSample s;
        s.time = start + std::chrono::microseconds(int64_t(i) * 1000000 / rate);
        s.frequency_hz = 25 + 25 * std::sin(i / 500.0);
        for (int slot = 0; slot < 6; ++slot) {
            s.items[size_t(slot)] = 1 + slot;
            s.monitors[size_t(slot)] = 100 * slot + std::cos(i / 300.0 + slot);
        }
        page.take_sample(s);
    }
    const double take_us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / samples;
    // The first redraw moves the hour into the graphs.
    const auto f0 = std::chrono::steady_clock::now();
    QCoreApplication::processEvents();
    while (page.replots() == 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double first_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - f0).count();
    const long rss_after = resident_kib();

    std::printf("%d samples (1 hour at %d/s): %.2f us per sample taken, first redraw %.0f ms, %ld MiB held\n", samples,
                rate, take_us, first_ms, (rss_after - rss_before) / 1024);
    page.set_paused(true);  // the windows below keep the newest sample at the right edge
    for (int window : {60, 300, 1800}) {
        page.set_window(std::chrono::seconds(window));
        const int rounds = 20;
        const auto r0 = std::chrono::steady_clock::now();
        for (int i = 0; i < rounds; ++i)
            page.plot()->replot(QCustomPlot::rpImmediateRefresh);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - r0).count() / rounds;
        std::printf("redraw with a %2d minute window: %.1f ms (budget at 25 redraws/s: 40 ms)\n", window / 60, ms);
    }
    return 0;
}
