// What the trend page's files share: the series colours, times as the plot's keys, and the
// captions of the series. For src/trend/gui_trend*.cpp only.
#pragma once

#include "trend/trend_recorder.h"

#include <QColor>
#include <QString>

#include <array>
#include <chrono>

inline const std::array<QColor, kTrendSeries>& trend_colors()
{
    static const std::array<QColor, kTrendSeries> colors {
        QColor(200, 30, 30), QColor(30, 90, 200), QColor(20, 150, 60), QColor(220, 130, 0),
        QColor(140, 50, 180), QColor(0, 150, 160), QColor(120, 120, 120),
    };
    return colors;
}

// A time as the plot's key: seconds since the epoch.
inline double trend_key(std::chrono::system_clock::time_point t)
{
    return std::chrono::duration<double>(t.time_since_epoch()).count();
}

// "Running frequency [Hz]", "2: Bus voltage [V]", "3: (nothing chosen)".
inline QString trend_series_caption(int index, const TrendSeriesInfo& info)
{
    const QString name = info.name.empty() ? QStringLiteral("(nothing chosen)") : QString::fromStdString(series_label(info));
    return index == 0 ? name : QStringLiteral("%1: %2").arg(index).arg(name);
}

