// The trend's sample store and its CSV form.
#include "trend/trend_recorder.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace std::chrono_literals;

namespace {

using Series = std::array<TrendSeriesInfo, kTrendSeries>;

Series two_series()
{
    Series s;
    s[0] = {"Running frequency", "Hz"};
    s[1] = {"Bus voltage", "V"};
    return s;
}

TrendRow row_at(std::chrono::system_clock::time_point t, double hz, std::optional<double> slot1)
{
    TrendRow row;
    row.time = t;
    row.values[0] = hz;
    row.values[1] = slot1;
    return row;
}

const auto t0 = std::chrono::system_clock::time_point(std::chrono::milliseconds(1797316201250));  // 2026-12-15T06:30:01.250Z

TEST(TrendRecorder, KeepsOnlyTheKeepTimeBeforeTheNewestRow)
{
    TrendRecorder recorder(10s);
    for (int i = 0; i <= 20; ++i)
        recorder.add(row_at(t0 + std::chrono::seconds(i), i, std::nullopt), two_series());
    ASSERT_EQ(recorder.rows().size(), 11u);
    EXPECT_EQ(recorder.rows().front().time, t0 + 10s);
    EXPECT_EQ(*recorder.rows().front().values[0], 10.0);
    EXPECT_EQ(recorder.rows().back().time, t0 + 20s);
}

TEST(TrendRecorder, AnotherItemInASlotDropsOnlyThatSlotsEarlierValues)
{
    TrendRecorder recorder;
    EXPECT_EQ(recorder.add(row_at(t0, 1, 310.5), two_series()), 0b11u);
    EXPECT_EQ(recorder.add(row_at(t0 + 1s, 2, 311.5), two_series()), 0u);
    Series changed = two_series();
    changed[1] = {"Output current", "A"};
    EXPECT_EQ(recorder.add(row_at(t0 + 2s, 3, 4.25), changed), 0b10u);

    const auto& rows = recorder.rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_FALSE(rows[0].values[1].has_value());
    EXPECT_FALSE(rows[1].values[1].has_value());
    EXPECT_EQ(*rows[2].values[1], 4.25);
    EXPECT_EQ(*rows[0].values[0], 1.0) << "the frequency keeps its history";
    EXPECT_EQ(recorder.series()[1].name, "Output current");
}

TEST(TrendRecorder, CsvHasTimeIsoTimeAndOneLabelledColumnPerSeries)
{
    TrendRecorder recorder;
    Series series = two_series();
    series[3] = {"Torque, filtered (%)", "%"};  // a comma in a name must not split the column
    TrendRow first = row_at(t0, 12.34, 310.5);
    first.values[3] = -5.5;
    recorder.add(first, series);
    recorder.add(row_at(t0 + 1500ms, 12.5, std::nullopt), series);

    std::ostringstream out;
    recorder.write_csv(out);
    EXPECT_EQ(out.str(),
              "time_s,iso_time,Running frequency [Hz],Bus voltage [V],\"Torque, filtered (%)\"\n"
              "0.000,2026-12-15T06:30:01.250Z,12.34,310.5,-5.5\n"
              "1.500,2026-12-15T06:30:02.750Z,12.5,,\n");
}

TEST(TrendRecorder, CsvOfNoRowsIsTheHeaderOnly)
{
    TrendRecorder recorder;
    std::ostringstream out;
    recorder.write_csv(out);
    EXPECT_EQ(out.str(), "time_s,iso_time\n");
}

TEST(TrendRecorder, ColumnHeadAddsTheUnitOnlyWhereTheNameDoesNotStateOne)
{
    EXPECT_EQ(series_label({"Bus voltage", "V"}), "Bus voltage [V]");
    EXPECT_EQ(series_label({"U0-02 Bus voltage (V)", "V"}), "U0-02 Bus voltage (V)");
    EXPECT_EQ(series_label({"Output torque (unit: 0.1%", "%"}), "Output torque (unit: 0.1%");
    EXPECT_EQ(series_label({"PID setting (unit: 1)", ""}), "PID setting (unit: 1)");
    EXPECT_EQ(series_label({"Speed", "rpm"}), "Speed [rpm]");
}

} // namespace
