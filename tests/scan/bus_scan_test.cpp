// Finding a drive on a line: the typed lists, and scans of a simulated drive that hears only
// requests sent at its own baud rate.
#include "scan/bus_scan.h"

#include "catalog/register_map.h"
#include "diagnostics/traffic_log.h"
#include "simulated_drive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

// Follows the scan from its typed input to its grouped result. The parsers turn text into the
// lists a ScanPlan holds, run_scan works through the plan and returns finds, drives and a probe
// count while telling optional callbacks, and group_finds folds single finds into drives. The
// fixture starts a new drive at slave 7 and 19200 baud for each of its tests, which then change
// the plan before scanning. The remaining tests build their plan or finds by hand.
TEST(ScanLists, ParseGoodInput)
{
    std::string error;
    // The second 9600 is dropped, and the blank after a comma does no harm.
    EXPECT_EQ(parse_scan_bauds("9600, 19200,9600", error), (std::vector<int> {9600, 19200}));
    // The range opens to 1, 2, 3; the 2 typed after 7 is already there and is not added again.
    EXPECT_EQ(parse_scan_slaves("1-3,7,2", error), (std::vector<int> {1, 2, 3, 7}));
    EXPECT_EQ(parse_scan_slaves("247", error), (std::vector<int> {247}));
    EXPECT_EQ(parse_scan_parities("n,E,o", error), (std::vector<char> {'N', 'E', 'O'}));
    // The typed order is kept rather than sorted, so the user decides what is tried first.
    EXPECT_EQ(parse_scan_stop_bits("2,1", error), (std::vector<int> {2, 1}));
}

struct BadList {
    // Selects the parser in the test below.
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
    // Any other word falls through to the stop bits parser, which is how "stops" gets there. A
    // misspelt kind would therefore test the wrong parser without notice.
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
// The slave cases sit at the edges of 1 to 247: "0-5" starts one too low, "1-248" ends one too
// high, and "5-1" runs backwards. 99999999999 does not fit a 32-bit int, and "NE" lacks its comma.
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
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test scans without a
        // drive.
        ASSERT_TRUE(drive.start(options, SimulatedDrive::Master::Other));  // the scan's to find
        plan.port = drive.port_name();
        // Two rates, one parity and four slaves make the 8 probes the tests below count on. The
        // wrong rate comes first.
        plan.bauds = {9600, 19200};
        plan.parities = {'N'};
        plan.slaves = {5, 6, 7, 8};
        // Each silent probe waits this long, so a short limit keeps the tests quick: seven silent
        // probes take about 560 ms.
        plan.timeout = std::chrono::milliseconds(80);
    }
    SimulatedDrive drive;
    ScanPlan plan;
};

TEST_F(ScanOfASimulatedDrive, FindsTheDriveAtItsAddressAndRateOnly)
{
    // The find's run status of 1 comes from this register; a drive left alone reads as stopped.
    drive.sim().set_reg(0x2000, 1);  // run forward
    std::vector<ScanFind> reported;
    size_t progress_calls = 0;
    ScanCallbacks callbacks;
    callbacks.found = [&](const ScanFind& f) { reported.push_back(f); };
    callbacks.progress = [&](size_t done, size_t total, const ScanSetting&, int) {
        // done counts the probes already finished, so the calls bring 0 to 7 and never 8.
        EXPECT_EQ(done, progress_calls);
        EXPECT_EQ(total, 8u);
        ++progress_calls;
    };
    const ScanResult result = run_scan(plan, callbacks);
    // The message is put together on failure alone, when error holds a value, so an empty optional
    // is not dereferenced.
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
    const auto log = drive.sim().request_log();
    const auto wrong_rate = std::count_if(log.begin(), log.end(),
                                          [](const SimRequest& r) { return r.answer == "other baud rate 9600"; });
    // One request for each of the four slaves. This shows that the scan did send at 9600 and did
    // not just skip that rate.
    EXPECT_EQ(wrong_rate, 4);
}

TEST_F(ScanOfASimulatedDrive, StopsAtTheFirstFindWhenAsked)
{
    // The plan has 6 probes, with the drive's own rate and address first, so the scan has to end
    // after one.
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
    // Asked once before each probe: the first three answers are false and the fourth is true,
    // which leaves three probes sent.
    callbacks.cancelled = [&] { return ++asked > 3; };
    const ScanResult result = run_scan(plan, callbacks);
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(result.probes, 3u);
}

TEST_F(ScanOfASimulatedDrive, AnExceptionAnswerIsAFindToo)
{
    // An exception still proves that a drive is there at this address and rate. The text then
    // gives the exception's number in place of a run state.
    drive.sim().set_exception(4);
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
    // The listener points at a local log, so it is taken away before the log goes out of scope,
    // and before the first ASSERT, which could leave the test early.
    set_exchange_listener(nullptr);
    ASSERT_EQ(result.finds.size(), 1u);

    std::map<int, std::vector<ExchangeOutcome>> by_slave;
    for (const ExchangeRecord& record : log.all()) {
        EXPECT_EQ(record.request.function, 3);
        EXPECT_EQ(record.request.address, reg::RunStatus);
        EXPECT_FALSE(record.request_frame.empty());
        by_slave[record.request.slave].push_back(record.outcome);
    }
    // Exactly one timeout each: a silent address is not asked again. An address missing from the
    // log gets an empty list from the map and fails the comparison.
    for (int silent : {5, 6, 8})
        EXPECT_EQ(by_slave[silent], std::vector<ExchangeOutcome> {ExchangeOutcome::Timeout}) << silent;
    // Without this check the loop below would pass on an empty list. The number of answers is left
    // open.
    ASSERT_FALSE(by_slave[7].empty());
    for (ExchangeOutcome outcome : by_slave[7])
        EXPECT_EQ(outcome, ExchangeOutcome::Answer);
}

// A line that keeps no parity (this pseudo-terminal) lets the drive answer at every parity: three
// finds, one drive, reported once when its baud rate is done.
TEST_F(ScanOfASimulatedDrive, AnswersAtEveryParityAreOneDrive)
{
    plan.parities = {'N', 'E', 'O'};
    plan.bauds = {19200, 9600};
    std::vector<ScanDrive> completed;
    size_t finds_when_completed = 0;
    ScanCallbacks callbacks;
    callbacks.drive_complete = [&](const ScanDrive& d) {
        completed.push_back(d);
        // Holds the count at the moment of the call: a report after the first parity would leave 1
        // here, not 3.
        finds_when_completed = d.settings.size();
    };
    const ScanResult result = run_scan(plan, callbacks);
    ASSERT_FALSE(result.error.has_value()) << *result.error;
    EXPECT_EQ(result.finds.size(), 3u);
    ASSERT_EQ(result.drives.size(), 1u);
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_EQ(finds_when_completed, 3u) << "reported before every parity of its rate was tried";
    const ScanDrive& d = completed.front();
    EXPECT_EQ(d.slave, 7);
    EXPECT_EQ(d.baud, 19200);
    EXPECT_EQ(parities_text(d), "N, E, O");
    EXPECT_EQ(stop_bits_text(d), "1");
    EXPECT_EQ(settings_text(d), "8N1, 8E1, 8O1");
    EXPECT_EQ(run_status_text(d.latest), "stopped");
}

TEST_F(ScanOfASimulatedDrive, ADriveFoundBeforeACancelIsStillReported)
{
    plan.bauds = {19200};
    plan.parities = {'N', 'E'};
    plan.slaves = {7, 8};
    size_t asked = 0;
    std::vector<ScanDrive> completed;
    ScanCallbacks callbacks;
    callbacks.cancelled = [&] { return ++asked > 2; };  // after slave 7 and 8 at 8N1
    callbacks.drive_complete = [&](const ScanDrive& d) { completed.push_back(d); };
    const ScanResult result = run_scan(plan, callbacks);
    EXPECT_TRUE(result.cancelled);
    // The cancel comes before parity E is tried, so this rate is never finished. The scan has to
    // hand over the drive it already has while it ends.
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_EQ(parities_text(completed.front()), "N");
}

// One hand-made find; the data bits are 8 for all of them.
struct Answer {
    int slave;
    int baud;
    char parity;
    int stop_bits;
};

// Finds group by slave address and baud rate, in the order of their first finds; the latest
// answer gives the run status.
TEST(ScanDrives, GroupByAddressAndRate)
{
    const Answer answers[] = {{7, 9600, 'N', 1}, {8, 9600, 'N', 1}, {7, 9600, 'E', 1}, {7, 9600, 'E', 2},
                              {7, 19200, 'O', 1}, {8, 9600, 'O', 2}};
    std::vector<ScanFind> finds;
    // The run status is the find's own index, read before the push, so the six finds carry 0 to 5
    // and the status tells which find was the latest.
    for (const Answer& a : answers)
        finds.push_back(ScanFind {a.slave, ScanSetting {a.baud, a.parity, 8, a.stop_bits}, uint16_t(finds.size()), {}});
    const std::vector<ScanDrive> drives = group_finds(finds);
    ASSERT_EQ(drives.size(), 3u);
    struct Expected {
        int slave;
        int baud;
        const char* parities;
        const char* stops;
        const char* settings;
        uint16_t status;  // the latest find's
    };
    // Slave 7 at 9600 has finds 0, 2 and 3, so its status is 3. E was found with 1 and 2 stop
    // bits: the parities name it once, the settings twice. Slave 7 at 19200 comes last because its
    // first find is number 4.
    const Expected expected[] = {{7, 9600, "N, E", "1, 2", "8N1, 8E1, 8E2", 3},
                                 {8, 9600, "N, O", "1, 2", "8N1, 8O2", 5},
                                 {7, 19200, "O", "1", "8O1", 4}};
    for (size_t i = 0; i < drives.size(); ++i) {
        EXPECT_EQ(drives[i].slave, expected[i].slave) << i;
        EXPECT_EQ(drives[i].baud, expected[i].baud) << i;
        EXPECT_EQ(parities_text(drives[i]), expected[i].parities) << i;
        EXPECT_EQ(stop_bits_text(drives[i]), expected[i].stops) << i;
        EXPECT_EQ(settings_text(drives[i]), expected[i].settings) << i;
        EXPECT_EQ(drives[i].latest.run_status, expected[i].status) << i;
    }
}

// The simulated drive the tool provides ("SIM") is one drive on one line for the whole scan: it
// answers only at its own address and rate, not at every setting the scan tries.
TEST(Scan, TheProvidedSimulatedDriveAnswersAtItsOwnRateOnly)
{
    ScanPlan plan;
    plan.port = "SIM";
    plan.bauds = {9600, 19200};
    plan.parities = {'N', 'E'};
    plan.slaves = {1, 2, 3};
    plan.timeout = std::chrono::milliseconds(80);
    // The address and setting given to the simulated drive, apart from the lists the scan tries.
    plan.provided_slave = 2;
    plan.provided_setting = ScanSetting {19200, 'N', 8, 1};
    const ScanResult result = run_scan(plan);
    ASSERT_FALSE(result.error.has_value()) << *result.error;
    // Two rates, two parities and three slaves.
    EXPECT_EQ(result.probes, 12u);
    ASSERT_EQ(result.drives.size(), 1u);
    EXPECT_EQ(result.drives.front().slave, 2);
    EXPECT_EQ(result.drives.front().baud, 19200);
    // The drive is set to N but also answers at E, because the line keeps no parity; only the rate
    // tells settings apart.
    EXPECT_EQ(parities_text(result.drives.front()), "N, E");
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
    // The message has to name the port, so that the user sees which one failed.
    EXPECT_NE(result.error->find("no-such-port"), std::string::npos) << *result.error;
    EXPECT_TRUE(result.finds.empty());
}

} // namespace
