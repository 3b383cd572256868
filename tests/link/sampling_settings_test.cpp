// The sampling choices kept between runs: what was stored comes back, what a hand-edited
// settings file spoils falls back to the default, and the poller gets its part at start-up.
#include "link/poller.h"
#include "link/sampling_settings.h"

#include <QSettings>
#include <QVariant>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

QSettings store() { return QSettings(QStringLiteral("ZOLT"), QStringLiteral("zolt")); }

class SamplingSettingsTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        store().remove(QStringLiteral("sampling"));
        set_poll_interval(std::nullopt);
        set_poll_single_reads(false);
    }
};

TEST_F(SamplingSettingsTest, StoredChoicesComeBackAndReachThePoller)
{
    EXPECT_EQ(load_sampling_settings(), SamplingSettings {}) << "nothing stored: the defaults";
    const SamplingSettings chosen {250ms, true, 1000ms};
    store_sampling_settings(chosen);
    EXPECT_EQ(load_sampling_settings(), chosen);
    EXPECT_EQ(apply_stored_sampling_settings(), chosen);
    EXPECT_EQ(poll_interval(false), 250ms);
    EXPECT_EQ(poll_interval(true), 250ms);
    EXPECT_TRUE(poll_single_reads());

    // Back to the default: as fast as the line allows on a serial line, a pause over Modbus TCP.
    store_sampling_settings({std::nullopt, false, 0ms});
    EXPECT_EQ(apply_stored_sampling_settings(), SamplingSettings {});
    EXPECT_EQ(poll_interval(false), 0ms);
    EXPECT_EQ(poll_interval(true), kTcpPollInterval);
    EXPECT_FALSE(poll_single_reads());
}

struct SpoiltCase {
    const char* name;
    QVariant stored;
};

void PrintTo(const SpoiltCase& c, std::ostream* os) { *os << c.name; }

class SpoiltInterval : public SamplingSettingsTest, public ::testing::WithParamInterface<SpoiltCase> {};

TEST_P(SpoiltInterval, FallsBackToTheDefault)
{
    {
        QSettings s = store();
        s.setValue(QStringLiteral("sampling/poll_interval_ms"), GetParam().stored);
        s.setValue(QStringLiteral("sampling/record_interval_ms"), GetParam().stored);
    }
    const SamplingSettings got = load_sampling_settings();
    EXPECT_FALSE(got.poll_interval.has_value());
    EXPECT_EQ(got.record_interval, 0ms);
}

INSTANTIATE_TEST_SUITE_P(Values, SpoiltInterval, ::testing::Values(
    SpoiltCase {"text", QVariant(QStringLiteral("fast"))},
    SpoiltCase {"negative", QVariant(-5)},
    SpoiltCase {"beyond_a_day", QVariant(qlonglong(90'000'000))}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
