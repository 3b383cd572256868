// zolt-cli monitor: polls monitor items of a drive and prints one line (or CSV row) per cycle.
#include "cli_arguments.h"
#include "cli_line.h"
#include "cli_verbs.h"

#include "catalog/model_registry.h"
#include "catalog/register_map.h"
#include "link/live_reads.h"
#include "link/modbus_connection.h"
#include "params/session.h"
#include "trend/monitor_items.h"
#include "trend/record_rows.h"
#include "trend/sample_csv.h"
#include "trend/sample_file.h"
#include "trend/trend_recorder.h"

#include <QCommandLineParser>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <optional>
#include <thread>
#include <variant>
#include <vector>

namespace {

std::atomic<bool> interrupted {false};

struct MonitorPlan {
    Modbusinis line;
    LinkTimeouts timeouts;
    std::vector<MonitorItem> items;
    std::chrono::milliseconds interval {};
    int count = 0;  // 0: until interrupted
    bool csv = false;
    std::string output;  // with --csv: the file the rows go to instead of standard output
    std::vector<uint16_t> readable;  // the model's monitor registers: reads may span them
    bool single = false;             // one register a request
    std::chrono::milliseconds record_interval {0};  // with -o: a row per sample (0) or per interval
};

// The plan the arguments give, or the status to exit with (help, or what was wrong: said).
std::variant<MonitorPlan, int> monitor_plan(int argc, char** argv)
{
    QCommandLineParser parser;
    parser.setApplicationDescription("Polls monitor items of a drive and prints one line per cycle, or one CSV row "
                                     "(time in seconds and ISO time, one column per item) with --csv. Items are "
                                     "monitor names of the model (\"Bus voltage\"), \"Running frequency\", or "
                                     "registers (0x1003). A drive that stops answering is said once on standard "
                                     "error and asked again every second until it answers, which is said too.");
    parser.addHelpOption();
    const LineOptions line;
    line.add_to(parser);
    const QCommandLineOption items_opt("items", "Comma-separated monitor items.", "LIST");
    const QCommandLineOption interval_opt("interval", "Time from one cycle to the next in ms (default 1000).", "MS", "1000");
    const QCommandLineOption count_opt("count", "Number of cycles; 0 runs until interrupted (default 0).", "N", "0");
    const QCommandLineOption csv_opt("csv", "Print CSV rows with a header line.");
    const QCommandLineOption output_opt(QStringList {"o", "output"},
                                        "With --csv: append the rows to FILE as they come (written through at least "
                                        "once a second) instead of printing them. When a write fails, the file is "
                                        "cut back to its last whole row and the exit status is 1.",
                                        "FILE");
    const QCommandLineOption single_opt("single", "Read one register a request instead of as few block reads as "
                                                  "the registers allow (a drive that refuses block reads is read "
                                                  "this way without it).");
    const QCommandLineOption record_interval_opt(
        "record-interval",
        "With -o: one row per MS (aligned to the clock) with the minimum, the maximum and the last value of each "
        "item in it, instead of a row per cycle (0, the default). The file also has the drive's run status, its "
        "fault code and an event column (link lost, link back).",
        "MS", "0");
    parser.addOptions({items_opt, interval_opt, count_opt, csv_opt, output_opt, single_opt, record_interval_opt});
    if (const auto status = parse_verb_arguments(parser, argc, argv, 0))
        return *status;
    if (const auto missing = missing_options(parser, {&line.port, &line.model, &items_opt}))
        return verb_failure("monitor", *missing, 2);

    MonitorPlan plan;
    Session session;
    const auto settings = line_settings(session, parser, line, "monitor");
    if (!settings)
        return 2;
    plan.line = *settings;
    plan.timeouts = line_timeouts(parser, line);
    const auto interval = option_number(parser, interval_opt, 0, 3600000);
    if (!interval)
        return verb_failure("monitor", "--interval must be 0 to 3600000 ms", 2);
    plan.interval = std::chrono::milliseconds(*interval);
    const auto count = option_number(parser, count_opt, 0, 1000000000);
    if (!count)
        return verb_failure("monitor", "--count must be 0 or more", 2);
    plan.count = *count;
    plan.csv = parser.isSet(csv_opt);
    if (parser.isSet(output_opt) && !plan.csv)
        return verb_failure("monitor", "-o needs --csv", 2);
    plan.output = parser.value(output_opt).toStdString();
    plan.single = parser.isSet(single_opt);
    const auto record_interval = option_number(parser, record_interval_opt, 0, 86400000);
    if (!record_interval)
        return verb_failure("monitor", "--record-interval must be 0 to 86400000 ms", 2);
    if (*record_interval > 0 && plan.output.empty())
        return verb_failure("monitor", "--record-interval needs -o", 2);
    plan.record_interval = std::chrono::milliseconds(*record_interval);

    const ZOLT_data& model = *find_model(parser.value(line.model).toStdString());
    for (const QString& text : parser.value(items_opt).split(QLatin1Char(','))) {
        std::string error;
        auto item = find_monitor_item(model, text.toStdString(), error);
        if (!item)
            return verb_failure("monitor", error, 2);
        plan.items.push_back(*item);
    }
    plan.readable.push_back(model.ZOLT_RUN_HZ);
    for (const ZOLT_display& entry : model.ZOLT_display)
        if (entry.Addr != 0)
            plan.readable.push_back(entry.Addr);
    return plan;
}

// Each item's value this cycle; a failed read is said on standard error (unless `quiet`: the
// drive's silence is said once for all) and gives none, and a value not yet proven its own
// register's (see link/live_reads.h) is none too.
std::vector<std::optional<double>> item_values(const LiveReads::Cycle& cycle, const MonitorPlan& plan, int& failures,
                                               bool quiet)
{
    std::vector<std::optional<double>> values;
    for (size_t i = 0; i < plan.items.size(); ++i) {
        const MonitorItem& item = plan.items[i];
        if (cycle.values[i]) {
            values.push_back(monitor_item_value(item, *cycle.values[i]));
            continue;
        }
        values.push_back(std::nullopt);
        if (cycle.unproven[i]) {
            std::fprintf(stderr, "zolt-cli monitor: %s: not shown: the answer is not proven to be its own yet\n",
                         item.name.c_str());
            continue;
        }
        ++failures;
        if (quiet)
            continue;
        std::fprintf(stderr, "zolt-cli monitor: %s: %s\n", item.name.c_str(),
                     cycle.errors[i] ? cycle.errors[i]->message().c_str() : "no answer");
    }
    return values;
}

// "2026-12-15T06:30:01.250Z  Bus voltage = 540 V  Output current = --"
std::string text_line(std::chrono::system_clock::time_point now, const MonitorPlan& plan,
                      const std::vector<std::optional<double>>& values)
{
    std::string line = iso_time(now);
    for (size_t i = 0; i < plan.items.size(); ++i) {
        const MonitorItem& item = plan.items[i];
        line += "  " + item.name + " = ";
        if (!values[i])
            line += "--";
        else
            line += sample_text(*values[i]) + (item.unit.empty() ? std::string() : " " + item.unit);
    }
    return line;
}

std::vector<std::string> csv_labels(const MonitorPlan& plan)
{
    std::vector<std::string> labels;
    for (const MonitorItem& item : plan.items)
        labels.push_back(series_label({item.name, item.unit}));
    return labels;
}

// Sleeps until `due`, waking early when interrupted.
void wait_until(std::chrono::steady_clock::time_point due)
{
    using namespace std::chrono;
    while (!interrupted && steady_clock::now() < due)
        std::this_thread::sleep_for(
            std::min(milliseconds(50), duration_cast<milliseconds>(due - steady_clock::now()) + milliseconds(1)));
}

// True when no wanted register answered at all this cycle: the link is lost.
bool nothing_answered(const LiveReads::Cycle& cycle)
{
    for (size_t i = 0; i < cycle.values.size(); ++i)
        if (cycle.values[i] || cycle.unproven[i] || !cycle.errors[i] || !cycle.errors[i]->no_answer)
            return false;
    return true;
}

// A drive that stops answering is asked on, as the window's poll cycle does: its silence is said
// once, not a line per item and cycle, the cycles are at least kSilentCycle apart meanwhile, and
// its return is said too.
constexpr auto kSilentCycle = std::chrono::seconds(1);

class SilenceWatch {
public:
    // Takes a cycle's outcome; true while the drive is silent.
    bool take(const LiveReads::Cycle& cycle)
    {
        const bool silent = nothing_answered(cycle);
        const auto now = std::chrono::steady_clock::now();
        if (silent && !silent_) {
            silent_ = true;
            since_ = now;
            const ModbusError& why = *cycle.errors.front();
            std::fprintf(stderr, "zolt-cli monitor: the drive %s (%s); asking again every %lld s\n",
                         answered_ ? "stopped answering" : "does not answer", why.message().c_str(),
                         static_cast<long long>(kSilentCycle.count()));
        } else if (!silent && silent_) {
            silent_ = false;
            std::fprintf(stderr, "zolt-cli monitor: the drive answers again after %.1f s\n",
                         std::chrono::duration<double>(now - since_).count());
        }
        answered_ = answered_ || !silent;
        return silent;
    }

private:
    bool silent_ = false;
    std::chrono::steady_clock::time_point since_;  // of the silence
    bool answered_ = false;  // the drive answered in some cycle
};

// A recording (-o): its rows, and whether the link was lost at the last cycle.
struct Recording {
    SampleFile file;
    std::optional<RecordRows> rows;
    bool link_lost = false;

    std::string write(const std::vector<RecordRow>& ready)
    {
        for (const RecordRow& row : ready)
            if (std::string error = file.append(row.time, row.values, row.texts); !error.empty())
                return error;
        return {};
    }
    // One cycle: its sample, and a mark where the link was lost or came back.
    std::string take(std::chrono::system_clock::time_point now, const LiveReads::Cycle& cycle, size_t items,
                     const std::vector<std::optional<double>>& values)
    {
        const bool lost = nothing_answered(cycle);
        if (lost != link_lost) {
            link_lost = lost;
            if (std::string error = write(rows->mark(now, lost ? "link lost" : "link back")); !error.empty())
                return error;
        }
        if (lost)
            return {};
        return write(rows->take({now, values, cycle.values[items], cycle.values[items + 1]}));
    }
};

// Polls every item once a cycle and prints the cycle's line. Returns the number of failed reads.
int poll_items(ModbusConnection& link, const MonitorPlan& plan)
{
    Recording recording;
    if (!plan.output.empty()) {
        recording.rows.emplace(plan.record_interval);
        if (const std::string error =
                recording.file.open(plan.output, recording.rows->value_labels(csv_labels(plan)), RecordRows::text_labels());
            !error.empty()) {
            std::fprintf(stderr, "zolt-cli monitor: %s\n", error.c_str());
            return 1;
        }
    } else if (plan.csv) {
        std::printf("%s\n", csv_header(csv_labels(plan)).c_str());
    }
    // time_s counts from the first sample, so that the first row reads 0.000 however long the
    // set-up before it took.
    std::optional<std::chrono::system_clock::time_point> start;
    int failures = 0;
    std::vector<uint16_t> addresses;
    for (const MonitorItem& item : plan.items)
        addresses.push_back(item.address);
    if (recording.rows) {
        // A recording carries the run status and the fault code behind the items.
        addresses.push_back(reg::RunStatus);
        addresses.push_back(reg::FaultCode);
    }
    LiveReads reads(addresses, plan.readable, 125, plan.single);
    SilenceWatch silence;
    auto fail_recording = [&](const std::string& error) {
        std::fprintf(stderr, "zolt-cli monitor: %s\n", error.c_str());
        return failures + 1;
    };
    for (int cycle = 0; (plan.count == 0 || cycle < plan.count) && !interrupted; ++cycle) {
        const auto due = std::chrono::steady_clock::now() + plan.interval;
        const auto now = std::chrono::system_clock::now();
        if (!start)
            start = now;
        const LiveReads::Cycle got = reads.read(link, plan.line.InverterAddress);
        const bool silent = silence.take(got);
        const auto values = item_values(got, plan, failures, silent);
        if (recording.rows) {
            if (const std::string error = recording.take(now, got, plan.items.size(), values); !error.empty())
                return fail_recording(error);
        } else {
            const std::string line = plan.csv ? csv_row(*start, now, values) : text_line(now, plan, values);
            std::printf("%s\n", line.c_str());
            std::fflush(stdout);
        }
        if (plan.count == 0 || cycle + 1 < plan.count)
            wait_until(silent ? std::max(due, std::chrono::steady_clock::now() + kSilentCycle) : due);
    }
    if (recording.rows)
        if (const std::string error = recording.write(recording.rows->finish()); !error.empty())
            return fail_recording(error);
    // The rows of the last second are still buffered: a failure to write them is said too.
    if (const std::string error = recording.file.close(); !error.empty())
        return fail_recording(error);
    return failures;
}

int run_monitor(int argc, char** argv)
{
    const auto plan = monitor_plan(argc, argv);
    if (const int* status = std::get_if<int>(&plan))
        return *status;
    const MonitorPlan& monitor = std::get<MonitorPlan>(plan);
    const auto link = open_link(monitor.line, "monitor", monitor.timeouts);
    if (!link)
        return 1;
    std::signal(SIGINT, [](int) { interrupted = true; });
    std::signal(SIGTERM, [](int) { interrupted = true; });
#ifdef SIGXFSZ
    // A file-size limit then fails the write (and the file is cut back to its last whole row)
    // instead of ending the process in the middle of one.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    const int failures = poll_items(**link, monitor);
    return failures ? 1 : 0;
}

CliVerb monitor_verb {"monitor", "Poll monitor items and print one line per cycle", run_monitor};

} // namespace
