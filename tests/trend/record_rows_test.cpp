// Rows of a recording: every sample, or one row per interval with the minimum, the maximum and
// the last value of each item, the run status, the first fault code and the events.
#include "trend/record_rows.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace std::chrono_literals;
using RowTime = std::chrono::system_clock::time_point;

const RowTime kRowStart {std::chrono::seconds(1'800'000'000)};  // a whole second

RecordSample record_sample(RowTime time, std::vector<std::optional<double>> values, std::optional<uint16_t> run = {},
                    std::optional<uint16_t> fault = {})
{
    return {time, std::move(values), run, fault};
}

std::vector<RecordRow> take_all(RecordRows& rows, const std::vector<RecordSample>& samples)
{
    std::vector<RecordRow> out;
    for (const RecordSample& s : samples)
        for (RecordRow& row : rows.take(s))
            out.push_back(std::move(row));
    for (RecordRow& row : rows.finish())
        out.push_back(std::move(row));
    return out;
}

TEST(RecordRows, ColumnsSayWhatTheyHold)
{
    const std::vector<std::string> items {"Output current [A]", "DI input flag"};
    EXPECT_EQ(RecordRows(0ms).value_labels(items), items);
    EXPECT_EQ(RecordRows(1s).value_labels(items),
              (std::vector<std::string> {"Output current min [A]", "Output current max [A]", "Output current last [A]",
                                         "DI input flag min", "DI input flag max", "DI input flag last"}));
    EXPECT_EQ(RecordRows::text_labels(), (std::vector<std::string> {"run status", "fault code", "event"}));
}

// Ten samples a second: a spike and a dip inside a second are its row's max and min, the last
// sample's value its last (also when that sample read nothing); the next second is a row of its own.
TEST(RecordRows, IntervalRowHoldsMinMaxAndLast)
{
    RecordRows rows(1s);
    std::vector<RecordSample> samples;
    for (int i = 0; i < 10; ++i) {
        double current = 5.0;
        if (i == 3)
            current = 42.5;  // a transient between rows
        if (i == 6)
            current = -1.5;
        std::optional<double> flag = i == 9 ? std::nullopt : std::optional(double(i));
        samples.push_back(record_sample(kRowStart + i * 100ms, {current, flag}, 1, 0));
    }
    samples.push_back(record_sample(kRowStart + 1s + 50ms, {7.0, 1.0}, 3, 0));
    const std::vector<RecordRow> got = take_all(rows, samples);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].time, kRowStart);
    const std::vector<std::optional<double>> first {-1.5, 42.5, 5.0, 0.0, 8.0, std::nullopt};
    EXPECT_EQ(got[0].values, first);
    EXPECT_EQ(got[0].texts, (std::vector<std::string> {"forward", "0", ""}));
    EXPECT_EQ(got[1].time, kRowStart + 1s);
    EXPECT_EQ(got[1].values, (std::vector<std::optional<double>> {7.0, 7.0, 7.0, 1.0, 1.0, 1.0}));
    EXPECT_EQ(got[1].texts[0], "stopped");
}

struct FaultCase {
    const char* name;
    std::vector<uint16_t> codes;  // of the samples of one interval, in order
    std::string shown;
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class RecordFault : public ::testing::TestWithParam<FaultCase> {};

// A trip that is reset within one interval still shows in its row.
TEST_P(RecordFault, FirstCodeOtherThanZeroOfTheInterval)
{
    RecordRows rows(1s);
    std::vector<RecordSample> samples;
    for (size_t i = 0; i < GetParam().codes.size(); ++i)
        samples.push_back(record_sample(kRowStart + i * 100ms, {1.0}, 1, GetParam().codes[i]));
    const std::vector<RecordRow> got = take_all(rows, samples);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].texts[1], GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Codes, RecordFault, ::testing::Values(
    FaultCase {"none", {0, 0, 0}, "0"},
    FaultCase {"trip_and_reset", {0, 12, 12, 0}, "12"},
    FaultCase {"two_trips", {0, 12, 0, 7}, "12"},
    FaultCase {"tripped_throughout", {5, 5}, "5"}),
    [](const auto& info) { return std::string(info.param.name); });

// Eight hours at ten samples a second, recorded at 1 s: 28,800 rows, and the highest and the
// lowest value of any sample (single spikes far apart) are in the rows.
TEST(RecordRows, EightHoursAtOneSecondKeepEveryTransient)
{
    RecordRows rows(1s);
    size_t count = 0;
    double highest = -1e9, lowest = 1e9;
    std::vector<double> spikes;
    const int64_t samples = 8 * 3600 * 10;
    for (int64_t i = 0; i < samples; ++i) {
        double v = 10 + std::sin(double(i) / 50.0);
        if (i % 7919 == 13)
            v = 100.0 + double(i % 97);  // a spike one sample long
        if (i == 123457)
            v = -300.0;
        for (const RecordRow& row : rows.take(record_sample(kRowStart + i * 100ms, {v})))
            ++count, highest = std::max(highest, *row.values[1]), lowest = std::min(lowest, *row.values[0]);
        if (v >= 100.0)
            spikes.push_back(v);
    }
    for (const RecordRow& row : rows.finish())
        ++count, highest = std::max(highest, *row.values[1]), lowest = std::min(lowest, *row.values[0]);
    EXPECT_EQ(count, 28800u);
    EXPECT_EQ(highest, *std::max_element(spikes.begin(), spikes.end()));
    EXPECT_EQ(lowest, -300.0);
}

// Events go into the row of their interval; an interval with events and no sample is a row too;
// with a row per sample an event is a row of its own.
TEST(RecordRows, EventsAreMarked)
{
    RecordRows rows(1s);
    std::vector<RecordRow> got;
    auto add = [&](std::vector<RecordRow> more) { got.insert(got.end(), more.begin(), more.end()); };
    add(rows.take(record_sample(kRowStart + 100ms, {1.0}, 1, 0)));
    add(rows.mark(kRowStart + 400ms, "link lost"));
    add(rows.mark(kRowStart + 3s + 200ms, "link back"));
    add(rows.mark(kRowStart + 3s + 300ms, "connected to EVRO at ttyUSB0 slave 2"));
    add(rows.take(record_sample(kRowStart + 3s + 500ms, {2.0}, 3, 0)));
    add(rows.finish());
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].texts[2], "link lost");
    EXPECT_EQ(got[1].time, kRowStart + 3s);
    EXPECT_EQ(got[1].texts[2], "link back; connected to EVRO at ttyUSB0 slave 2");
    EXPECT_EQ(got[1].values[2], 2.0);

    RecordRows each(0ms);
    const auto row = each.mark(kRowStart, "link lost");
    ASSERT_EQ(row.size(), 1u);
    EXPECT_TRUE(row[0].values.empty());
    EXPECT_EQ(row[0].texts, (std::vector<std::string> {"", "", "link lost"}));
    const auto one = each.take(record_sample(kRowStart + 1ms, {3.0}, 2, 9));
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].values, (std::vector<std::optional<double>> {3.0}));
    EXPECT_EQ(one[0].texts, (std::vector<std::string> {"reverse", "9", ""}));
}

} // namespace
