// Finding a drive on a line: the typed lists, and scans of a simulated drive that hears only
// requests sent at its own baud rate.
#include "scan/bus_scan.h"

#include "catalog/register_map.h"
#include "diagnostics/traffic_log.h"
#include "sim/drive_simulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

TEST(ScanLists, ParseGoodInput)
{
    std::string error;
    EXPECT_EQ(parse_scan_bauds("9600, 19200,9600", error), (std::vector<int> {9600, 19200}));
    EXPECT_EQ(parse_scan_slaves("1-3,7,2", error), (std::vector<int> {1, 2, 3, 7}));
    EXPECT_EQ(parse_scan_slaves("247", error), (std::vector<int> {247}));
    EXPECT_EQ(parse_scan_parities("n,E,o", error), (std::vector<char> {'N', 'E', 'O'}));
    EXPECT_EQ(parse_scan_stop_bits("2,1", error), (std::vector<int> {2, 1}));
}

struct BadList {
    const char* what;
    const char* text;
};
class ScanListsRefuse : public ::testing::TestWithParam<BadList> {};
TEST_P(ScanListsRefuse, WithAMessage)
{
    const BadList& c = GetParam();
    std::string error;
    const std::string what = c.what;
    bool parsed = false;
    if (what == "bauds")
        parsed = parse_scan_bauds(c.text, error).has_value();
    else if (what == "slaves")
        parsed = parse_scan_slaves(c.text, error).has_value();
    else if (what == "parities")
        parsed = parse_scan_parities(c.text, error).has_value();
    else
        parsed = parse_scan_stop_bits(c.text, error).has_value();
    EXPECT_FALSE(parsed) << c.text;
    EXPECT_FALSE(error.empty());
}
INSTANTIATE_TEST_SUITE_P(Lists, ScanListsRefuse, ::testing::Values(
    BadList {"bauds", ""}, BadList {"bauds", "9600,,19200"}, BadList {"bauds", "fast"}, BadList {"bauds", "-9600"},
    BadList {"bauds", "99999999999"}, BadList {"slaves", "0-5"}, BadList {"slaves", "5-1"}, BadList {"slaves", "1-248"},
    BadList {"slaves", "1-"}, BadList {"slaves", "a"}, BadList {"parities", "X"}, BadList {"parities", "NE"},
    BadList {"stops", "3"}, BadList {"stops", "1.5"}));

class ScanOfASimulatedDrive : public ::testing::Test {
protected:
    void SetUp() override
    {
        SimulatorOptions options;
        options.slave = 7;
        options.baud = 19200;
        sim = std::make_unique<DriveSimulator>(options);
        const auto error = sim->start();
        ASSERT_FALSE(error.has_value()) << *error;
        plan.port = sim->device_path();
        plan.bauds = {9600, 19200};
        plan.parities = {'N'};
        plan.slaves = {5, 6, 7, 8};
        plan.timeout = std::chrono::milliseconds(80);
    }
    std::unique_ptr<DriveSimulator> sim;
    ScanPlan plan;
};

TEST_F(ScanOfASimulatedDrive, FindsTheDriveAtItsAddressAndRateOnly)
{
    sim->set_reg(0x2000, 1);  // run forward
    std::vector<ScanFind> reported;
    size_t progress_calls = 0;
    ScanCallbacks callbacks;
    callbacks.found = [&](const ScanFind& f) { reported.push_back(f); };
    callbacks.progress = [&](size_t done, size_t total, const ScanSetting&, int) {
        EXPECT_EQ(done, progress_calls);
        EXPECT_EQ(total, 8u);
        ++progress_calls;
    };
    const ScanResult result = run_scan(plan, callbacks);
    ASSERT_FALSE(result.error.has_value()) << *result.error;
    EXPECT_EQ(result.probes, 8u);
    EXPECT_EQ(progress_calls, 8u);
    ASSERT_EQ(result.finds.size(), 1u);
    ASSERT_EQ(reported.size(), 1u);
    const ScanFind& f = result.finds.front();
    EXPECT_EQ(f.slave, 7);
    EXPECT_EQ(f.setting.baud, 19200);
    EXPECT_EQ(f.setting.parity, 'N');
    EXPECT_EQ(f.setting.stop_bits, 1);
    EXPECT_EQ(f.run_status, 1);
    EXPECT_EQ(run_status_text(f), "running forward");

    // The requests at 9600 baud reached the drive but were not heard as requests.
    const auto log = sim->request_log();
    const auto wrong_rate = std::count_if(log.begin(), log.end(),
                                          [](const SimRequest& r) { return r.answer == "other baud rate 9600"; });
    EXPECT_EQ(wrong_rate, 4);
}

TEST_F(ScanOfASimulatedDrive, StopsAtTheFirstFindWhenAsked)
{
    plan.stop_at_first = true;
    plan.slaves = {7, 8, 9};
    plan.bauds = {19200, 9600};
    const ScanResult result = run_scan(plan);
    ASSERT_EQ(result.finds.size(), 1u);
    EXPECT_EQ(result.probes, 1u);
}

TEST_F(ScanOfASimulatedDrive, CancelStopsBeforeTheNextProbe)
{
    size_t asked = 0;
    ScanCallbacks callbacks;
    callbacks.cancelled = [&] { return ++asked > 3; };
    const ScanResult result = run_scan(plan, callbacks);
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(result.probes, 3u);
}

TEST_F(ScanOfASimulatedDrive, AnExceptionAnswerIsAFindToo)
{
    sim->set_exception(4);
    plan.bauds = {19200};
    const ScanResult result = run_scan(plan);
    ASSERT_EQ(result.finds.size(), 1u);
    EXPECT_EQ(run_status_text(result.finds.front()), "exception 4");
}

TEST_F(ScanOfASimulatedDrive, EveryProbeReachesTheTrafficView)
{
    plan.bauds = {19200};
    TrafficLog log;
    set_exchange_listener(&log);
    const ScanResult result = run_scan(plan);
    set_exchange_listener(nullptr);
    ASSERT_EQ(result.finds.size(), 1u);

    std::map<int, std::vector<ExchangeOutcome>> by_slave;
    for (const ExchangeRecord& record : log.all()) {
        EXPECT_EQ(record.request.function, 3);
        EXPECT_EQ(record.request.address, reg::RunStatus);
        EXPECT_FALSE(record.request_frame.empty());
        by_slave[record.request.slave].push_back(record.outcome);
    }
    for (int silent : {5, 6, 8})
        EXPECT_EQ(by_slave[silent], std::vector<ExchangeOutcome> {ExchangeOutcome::Timeout}) << silent;
    ASSERT_FALSE(by_slave[7].empty());
    for (ExchangeOutcome outcome : by_slave[7])
        EXPECT_EQ(outcome, ExchangeOutcome::Answer);
}

TEST(Scan, AMissingPortIsAnErrorNotACrash)
{
    ScanPlan plan;
    plan.port = "/dev/no-such-port-for-a-scan";
    plan.bauds = {9600};
    plan.parities = {'N'};
    plan.slaves = {1};
    const ScanResult result = run_scan(plan);
    ASSERT_TRUE(result.error.has_value());
    EXPECT_NE(result.error->find("no-such-port"), std::string::npos) << *result.error;
    EXPECT_TRUE(result.finds.empty());
}

} // namespace
