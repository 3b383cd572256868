// The trend's sample store and its CSV form.
#include "trend/trend_recorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

using namespace std::chrono_literals;

namespace {

using Series = std::array<TrendSeriesInfo, kTrendSeries>;

// Only slots 0 and 1 get a name and a unit; the other slots keep their default, which the CSV test
// below shows gives them no column.
Series two_series()
{
    Series s;
    s[0] = {"Running frequency", "Hz"};
    s[1] = {"Bus voltage", "V"};
    return s;
}

// An empty slot1 stands for a slot that gave no reading at this time, which the recorder stores as
// NaN, not as 0.
TrendRow row_at(std::chrono::system_clock::time_point t, double hz, std::optional<double> slot1)
{
    TrendRow row;
    row.time = t;
    row.values[0] = hz;
    row.values[1] = slot1;
    return row;
}

// The quarter second past a whole second matters: it makes flooring to seconds visible, so a limit
// taken from t0 itself differs from one taken from its second.
const auto t0 = std::chrono::system_clock::time_point(std::chrono::milliseconds(1797316201250));  // 2026-12-15T06:30:01.250Z

TEST(TrendRecorder, KeepsSamplesForTheFullResolutionStretchAndSecondsForTheKeepTime)
{
    TrendRecorder recorder(10s, 5s);
    // The bound is inclusive, so sample 80 lands exactly on t0 + 20 s and becomes the newest.
    for (int i = 0; i <= 80; ++i)  // four samples a second for twenty seconds
        recorder.add(row_at(t0 + i * 250ms, i, std::nullopt), two_series());
    // Samples leave in whole seconds: from the second that holds newest - 5 s.
    const auto newest = t0 + 20s;
    ASSERT_FALSE(recorder.samples().empty());
    EXPECT_EQ(recorder.samples().back().time, newest);
    // Worked through: newest is 06:30:21.250, less 5 s is 06:30:16.250, so the front sample is the
    // one at 06:30:16.000.
    EXPECT_EQ(recorder.samples().front().time, std::chrono::floor<std::chrono::seconds>(newest - 5s));
    // Seconds reach back the keep time, each with its lowest and highest value.
    ASSERT_FALSE(recorder.seconds().empty());
    EXPECT_LE(recorder.seconds().front().last, newest);
    // The keep time ends at 06:30:11.250. A front bucket for second 11 (samples 11.000 to 11.750)
    // or second 12 passes these bounds; second 10 is too old and second 13 has lost too much.
    EXPECT_GE(recorder.seconds().front().last, newest - 10s);
    EXPECT_LT(recorder.seconds().front().first, newest - 9s);
    for (const TrendBucket& b : recorder.seconds()) {
        EXPECT_EQ(std::chrono::floor<std::chrono::seconds>(b.first), std::chrono::floor<std::chrono::seconds>(b.last));
        EXPECT_LE(b.low[0], b.high[0]);
        // Slot 1 never had a reading, so its low must stay NaN rather than become a number.
        EXPECT_TRUE(std::isnan(b.low[1]));
    }
    EXPECT_EQ(recorder.oldest(), recorder.seconds().front().first);
}

TEST(TrendRecorder, ASpikeOlderThanTheSamplesStillShowsInTheLineAndTheCsv)
{
    TrendRecorder recorder(1h, 60s);
    for (int i = 0; i < 10 * 600; ++i) {  // ten minutes at ten samples a second
        // Sample 1234 comes 123.4 s after t0, far outside the last 60 s of samples at the end, so
        // only the high of its one-second bucket can still hold 99.5.
        const double hz = i == 1234 ? 99.5 : 20.0;
        recorder.add(row_at(t0 + i * 100ms, hz, 1.0), two_series());
    }
    const double from = std::chrono::duration<double>(t0.time_since_epoch()).count();
    const TrendLine line = recorder.line(0, from, from + 600, 300);  // two seconds a column
    // A column may give two points, its lowest and its highest; the 4 leaves room for a few extra
    // points.
    EXPECT_LE(line.keys.size(), 2u * 300 + 4);
    EXPECT_EQ(*std::max_element(line.values.begin(), line.values.end()), 99.5);
    EXPECT_TRUE(std::is_sorted(line.keys.begin(), line.keys.end()));

    std::ostringstream out;
    recorder.write_csv(out);
    EXPECT_NE(out.str().find(",99.5,1\n"), std::string::npos);
}

TEST(TrendRecorder, LineOfAShortRangeHasEverySampleAndBreaksAtAGap)
{
    TrendRecorder recorder;
    for (int i = 0; i < 5; ++i)
        recorder.add(row_at(t0 + i * 200ms, i, std::nullopt), two_series());
    // With i starting at 5 this run begins at t0 + 11 s, which leaves 10.2 s without samples after
    // the last one at 0.8 s.
    for (int i = 5; i < 10; ++i)
        recorder.add(row_at(t0 + 10s + i * 200ms, i, std::nullopt), two_series());
    const double from = std::chrono::duration<double>(t0.time_since_epoch()).count();
    const TrendLine line = recorder.line(0, from - 1, from + 20, 1000);
    // Five samples, one NaN that breaks the drawn line, and five samples: the break sits at index
    // 5 and the sample with value 5 moves to index 6.
    ASSERT_EQ(line.values.size(), 11u);
    EXPECT_TRUE(std::isnan(line.values[5]));
    EXPECT_EQ(line.values[4], 4.0);
    EXPECT_EQ(line.values[6], 5.0);
    EXPECT_TRUE(recorder.line(1, from - 1, from + 20, 1000).values.size() <= 1) << "a slot that read nothing draws nothing";
}

// Ten seconds at ten samples a second, then one sample every two seconds, in half-second columns
// (their edges midway between samples): a full column is one point amid its samples with their lowest and highest value; a column of
// one sample keeps it as it came, so that the band's two edges draw the line the samples make.
TEST(TrendRecorder, AFullColumnIsItsLowestAndHighestAndASparseOneItsOwnSample)
{
    TrendRecorder recorder;
    std::vector<TrendRow> rows;
    // The 50 - i values are spikes at first and dips later: column 0 spans 10 to 47 (i = 3),
    // column 10 spans -2 (i = 52) to 14. Both edges of the band are thus put to the test.
    for (int i = 0; i < 100; ++i)
        rows.push_back(row_at(t0 + i * 100ms, i % 7 == 3 ? 50.0 - i : 10.0 + i % 5, std::nullopt));
    for (int i = 0; i < 10; ++i)
        rows.push_back(row_at(t0 + 10s + i * 2s, 30.0 + i, std::nullopt));
    for (const TrendRow& row : rows)
        recorder.add(row, two_series());
    // Starting 0.05 s early puts samples 4 and 5 at 0.45 s and 0.55 s, on either side of the 0.5 s
    // edge. On the edge itself, rounding of the double could move a sample to the neighbouring
    // column.
    const double from = std::chrono::duration<double>(t0.time_since_epoch()).count() - 0.05;
    const TrendLine line = recorder.line(0, from, from + 30, 60);
    ASSERT_TRUE(line.banded);
    // 100 dense samples at five a column give 20 points and the sparse ones give 10. Empty columns
    // add nothing, and a two-second step brings no NaN break.
    ASSERT_EQ(line.keys.size(), 20u + 10u);
    ASSERT_EQ(line.lows.size(), line.keys.size());
    EXPECT_TRUE(std::is_sorted(line.keys.begin(), line.keys.end()));
    for (size_t c = 0; c < 20; ++c) {
        double low = 1e9, high = -1e9;
        for (size_t i = c * 5; i < c * 5 + 5; ++i) {
            low = std::min(low, *rows[i].values[0]);
            high = std::max(high, *rows[i].values[0]);
        }
        EXPECT_EQ(line.lows[c], low) << "column " << c;
        EXPECT_EQ(line.values[c], high) << "column " << c;
        EXPECT_GE(line.keys[c], from + 0.5 * double(c));
        EXPECT_LT(line.keys[c], from + 0.5 * double(c + 1));
    }
    for (size_t k = 20; k < line.keys.size(); ++k) {
        const TrendRow& row = rows[100 + (k - 20)];
        EXPECT_EQ(line.keys[k], std::chrono::duration<double>(row.time.time_since_epoch()).count());
        EXPECT_EQ(line.values[k], *row.values[0]);
        EXPECT_EQ(line.lows[k], *row.values[0]);
    }
    // This range begins 9.95 s after t0, just past the last dense sample at 9.9 s, so no column
    // holds more than one sample.
    EXPECT_FALSE(recorder.line(0, from + 10, from + 30, 40).banded) << "a sample every two seconds is a line";
}

TEST(TrendRecorder, AnotherItemInASlotDropsOnlyThatSlotsEarlierValues)
{
    TrendRecorder recorder;
    // The returned mask has one bit per slot whose item differs from the one held before. The
    // first add names slots 0 and 1, hence 0b11; the same series again gives 0.
    EXPECT_EQ(recorder.add(row_at(t0, 1, 310.5), two_series()), 0b11u);
    EXPECT_EQ(recorder.add(row_at(t0 + 1s, 2, 311.5), two_series()), 0u);
    Series changed = two_series();
    changed[1] = {"Output current", "A"};
    EXPECT_EQ(recorder.add(row_at(t0 + 2s, 3, 4.25), changed), 0b10u);

    const auto& rows = recorder.samples();
    ASSERT_EQ(rows.size(), 3u);
    // The rows stay, so that slot 0 keeps its times and values; only the replaced slot is
    // overwritten with NaN.
    EXPECT_TRUE(std::isnan(rows[0].values[1]));
    EXPECT_TRUE(std::isnan(rows[1].values[1]));
    EXPECT_EQ(rows[2].values[1], 4.25);
    EXPECT_EQ(rows[0].values[0], 1.0) << "the frequency keeps its history";
    // The per-second buckets must forget too: a low of 310.5 here would show voltage under the
    // name of a current.
    EXPECT_TRUE(std::isnan(recorder.seconds().front().low[1]) || recorder.seconds().front().low[1] == 4.25);
    EXPECT_EQ(recorder.series()[1].name, "Output current");
}

TEST(TrendRecorder, CsvHasTimeIsoTimeAndOneLabelledColumnPerSeries)
{
    TrendRecorder recorder;
    Series series = two_series();
    // Slot 2 stays unnamed and gets no column, so slot 3 follows slot 1 directly in the file.
    series[3] = {"Torque, filtered (%)", "%"};  // a comma in a name must not split the column
    TrendRow first = row_at(t0, 12.34, 310.5);
    first.values[3] = -5.5;
    recorder.add(first, series);
    // Slots 1 and 3 are empty in this row, which ends in ",," because an absent value keeps its
    // place as an empty field. Its time_s of 1.500 counts from the first row.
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
    // The recorder learns its series from add, so before the first row it has no names to put in
    // the header.
    TrendRecorder recorder;
    std::ostringstream out;
    recorder.write_csv(out);
    EXPECT_EQ(out.str(), "time_s,iso_time\n");
}

TEST(TrendRecorder, ColumnHeadAddsTheUnitOnlyWhereTheNameDoesNotStateOne)
{
    EXPECT_EQ(series_label({"Bus voltage", "V"}), "Bus voltage [V]");
    EXPECT_EQ(series_label({"U0-02 Bus voltage (V)", "V"}), "U0-02 Bus voltage (V)");
    // The unit counts as stated even when the closing bracket is missing.
    EXPECT_EQ(series_label({"Output torque (unit: 0.1%", "%"}), "Output torque (unit: 0.1%");
    EXPECT_EQ(series_label({"PID setting (unit: 1)", ""}), "PID setting (unit: 1)");
    EXPECT_EQ(series_label({"Speed", "rpm"}), "Speed [rpm]");
}

} // namespace
