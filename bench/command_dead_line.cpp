// Control page commands on a dead line: the window is built offscreen, the connection goes to a
// simulated drive that answers nothing, and STOP is clicked ten times, 100 ms apart. A 5 ms
// timer on the window thread measures the longest time the window was away (target < 100 ms).
#include "window_gap_watch.h"

#include "base/shared_state.h"
#include "base/version.h"
#include "link/modbus.h"
#include "sim/drive_simulator.h"
#include "app/gui_windows.h"
#include "ui/gui.h"
#include "ui/gui_ImageButton.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    ZOLT_version = kZoltVersionText;
    Gui_forms();

    SimulatorOptions options;
    options.model = "EVRO";
    DriveSimulator sim(options);
    if (auto error = sim.start()) {
        std::fprintf(stderr, "simulator: %s\n", error->c_str());
        return 1;
    }
    sim.set_silent(true);
    auto link = std::make_shared<ModbusConnection>(Modbusinis {sim.device_path(), 9600, 8, "N", 1, 1});
    if (auto error = link->open()) {
        std::fprintf(stderr, "open: %s\n", error->text.c_str());
        return 1;
    }
    {
        std::lock_guard lock(shared_state_lock());
        client = link;
        Modbusini = link->settings();
    }
    auto* stop = pnlControl->findChild<ImageButton*>(QStringLiteral("btn_STOP"));
    if (!stop) {
        std::fprintf(stderr, "no STOP button\n");
        return 1;
    }

    WindowGapWatch watch;

    constexpr int kClicks = 10;
    const uint64_t before = sim.requests_received();
    QElapsedTimer total;
    total.start();
    for (int i = 0; i < kClicks; ++i) {
        QTest::mouseClick(stop, Qt::LeftButton);
        QTest::qWait(100);
    }
    // Until every STOP has reached the line and timed out.
    QDeadlineTimer deadline(30000);
    while (sim.requests_received() < before + kClicks && !deadline.hasExpired())
        QTest::qWait(20);
    QTest::qWait(700);
    watch.stop();
    std::printf("STOP clicked %d times on a dead line: %llu requests sent in %.1f s, %d timer ticks, longest "
                "window-thread gap %lld ms (target < 100 ms) %s\n",
                kClicks, static_cast<unsigned long long>(sim.requests_received() - before),
                double(total.elapsed()) / 1000.0, watch.ticks(), static_cast<long long>(watch.longest_gap_ms()),
                watch.longest_gap_ms() < 100 ? "OK" : "MISSED");
    {
        std::lock_guard lock(shared_state_lock());
        client.reset();
    }
    link->close();
    sim.stop();
    return 0;
}
