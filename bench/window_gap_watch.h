// Measures how long the window thread is ever away: a 5 ms timer on the event loop notes the
// longest time between two of its ticks while the watch runs.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

class WindowGapWatch {
public:
    WindowGapWatch()
    {
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (ticks_++ > 0)
                longest_gap_ms_ = std::max(longest_gap_ms_, since_tick_.elapsed());
            since_tick_.restart();
        });
        timer_.start(5);
        since_tick_.start();
    }
    void stop() { timer_.stop(); }
    qint64 longest_gap_ms() const { return longest_gap_ms_; }
    int ticks() const { return ticks_; }

private:
    QTimer timer_;
    QElapsedTimer since_tick_;
    qint64 longest_gap_ms_ = 0;
    int ticks_ = 0;
};
