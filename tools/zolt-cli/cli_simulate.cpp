// zolt-cli simulate: serves a simulated drive on a pseudo-terminal reachable at a path of
// the user's choice, or over Modbus TCP on an address of the user's choice, until interrupted.
#include "cli_arguments.h"
#include "cli_verbs.h"

#include "catalog/model_registry.h"
#include "link/tcp_endpoint.h"
#include "sim/drive_simulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <pthread.h>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

namespace {

// Makes link a symbolic link to target; an existing symbolic link there is replaced,
// anything else is left alone and reported.
std::optional<std::string> make_link(const std::string& link, const std::string& target)
{
    namespace fs = std::filesystem;
    // The overloads taking an error code report failure through it instead of throwing, so the
    // function can return the reason as text.
    std::error_code ec;
    // Looks at the link itself and not at what it points to. A link left by an earlier run, whose
    // pseudo-terminal is gone, therefore still counts as existing and is replaced; a check that
    // followed it would find nothing, and create_symlink would then fail on the taken path.
    const auto status = fs::symlink_status(link, ec);
    if (fs::exists(status)) {
        if (!fs::is_symlink(status))
            return link + " exists and is not a symbolic link";
        // The outcome is not tested here: when the old link could not be removed, create_symlink
        // finds the path taken and sets the error that is reported.
        fs::remove(link, ec);
    }
    fs::create_symlink(target, link, ec);
    if (ec)
        return "cannot create " + link + ": " + ec.message();
    return std::nullopt;
}

// "1,2,3": slave addresses 1 to 247, each once; nothing when the text is not such a list.
std::optional<std::vector<int>> slave_list(const QString& text)
{
    std::vector<int> slaves;
    // Empty parts are kept by split and fail the number conversion, so "1,,3", "1,2," and an empty
    // text all give nothing, and a list that is returned holds at least one address. Spaces around
    // a number are trimmed. The order typed is kept, which matters because the first slave keeps
    // the starting values.
    for (const QString& part : text.split(QLatin1Char(','))) {
        bool ok = false;
        const int slave = part.trimmed().toInt(&ok, 10);
        // The search through the addresses taken so far refuses a repeat: "1,2,1" fails at its
        // third part.
        if (!ok || slave < 1 || slave > 247 || std::find(slaves.begin(), slaves.end(), slave) != slaves.end())
            return std::nullopt;
        slaves.push_back(slave);
    }
    return slaves;
}

// What the simulated drive serves, and the faults it starts with.
struct SimulatePlan {
    // Goes to the simulator's constructor; the members below it are applied later by start_faults,
    // announce and run_simulate.
    SimulatorOptions options;
    std::string link;  // path of the symbolic link to the device (not over Modbus TCP)
    bool silent = false;
    // 0 means no fault; start_faults then raises none and --trip-after is refused.
    int fault = 0;
    int trip_after_ms = -1;  // with a fault: raised this long after serving starts; -1: at once
    int delay_ms = 0;
    // 0 means normal answers, which is why --exception accepts 1 to 255.
    int exception = 0;
};

// The options of the verb; the help words them.
struct SimulateOptions {
    QCommandLineOption model = model_option();
    QCommandLineOption link {"link", "Path of the symbolic link to the served device.", "PATH"};
    QCommandLineOption tcp {"tcp",
                            "Serve Modbus TCP on HOST:PORT instead (HOST 127.0.0.1 unless given; "
                            "PORT 0 takes a free port).",
                            "HOST:PORT"};
    QCommandLineOption slave {"slave", "Slave address (default 1).", "N", "1"};
    QCommandLineOption slaves {"slaves",
                               "Serve several slave addresses instead of --slave, each a drive of its own "
                               "with values of its own (the first keeps the starting values), e.g. 1,2,3.",
                               "LIST"};
    QCommandLineOption baud {"baud", "Baud rate for line timing (default 9600).", "B", "9600"};
    QCommandLineOption parity {"parity", "Parity N, E or O for line timing (default N).", "P", "N"};
    QCommandLineOption wire {"wire-time", "Delay each answer by the time the exchange takes on a real line."};
    QCommandLineOption block {"max-block",
                              "Most registers one read may ask for or one block write may carry, 1 to 125 "
                              "(default 12; a block write carries at most 123).",
                              "N", "12"};
    QCommandLineOption trace {"trace", "Print one line per request."};
    QCommandLineOption silent {"silent", "Answer nothing."};
    QCommandLineOption fault {"fault", "Start with this fault code.", "CODE"};
    QCommandLineOption trip {"trip-after",
                             "With --fault: start without a fault and trip with that code MS milliseconds after "
                             "serving starts (the first slave served).",
                             "MS"};
    QCommandLineOption delay {"delay", "Delay every answer by MS milliseconds.", "MS"};
    QCommandLineOption exception {"exception", "Answer every request with this exception code.", "CODE"};

    // The options are listed by hand, so a new member has to be added here as well, or the parser
    // rejects it as unknown.
    void add_to(QCommandLineParser& parser) const
    {
        parser.addOptions(
            {model, link, tcp, slave, slaves, baud, parity, wire, block, trace, silent, fault, trip, delay, exception});
    }
};

// The plan the parsed options give, or the status to exit with (what was wrong is said).
std::variant<SimulatePlan, int> read_simulate_plan(const QCommandLineParser& parser, const SimulateOptions& o)
{
    // The two isSet results are equal when both options are given and when neither is, so this one
    // comparison demands exactly one of them.
    if (!parser.isSet(o.model) || parser.isSet(o.link) == parser.isSet(o.tcp))
        return verb_failure("simulate", "--model and one of --link or --tcp are required (see --help)", 2);
    SimulatePlan plan;
    SimulatorOptions& options = plan.options;
    if (parser.isSet(o.tcp)) {
        // The host of a default SimTcpAddress fills in when the text gives a port alone.
        const auto address = parse_listen_address(parser.value(o.tcp).toStdString(), SimTcpAddress {}.host);
        if (!address)
            return verb_failure("simulate", "--tcp takes HOST:PORT, [IPV6]:PORT or PORT (0 to 65535), not '"
                                    + parser.value(o.tcp).toStdString() + "'", 2);
        options.tcp = SimTcpAddress {address->host, address->port};
    } else {
        plan.link = parser.value(o.link).toStdString();
    }
    options.model = parser.value(o.model).toStdString();
    // Checked before a simulator is built, so a wrong model name counts as a usage mistake with
    // status 2.
    if (!find_model(options.model))
        return verb_failure("simulate", unknown_model_text(options.model), 2);

    // A number option within lo..hi (0x hexadecimal too) stored in out; false when it is not.
    auto number = [&](const QCommandLineOption& option, int lo, int hi, int& out) {
        // On failure out keeps the value it had, and the caller words the message with the
        // option's own range.
        const auto value = option_number(parser, option, lo, hi, 0);
        if (value)
            out = *value;
        return value.has_value();
    };
    // Called without an isSet test because the option has a default text to read, as --baud and
    // --max-block do. The fault, trip, delay and exception options have none, so they are read
    // only when given and otherwise leave the plan's own defaults in place.
    if (!number(o.slave, 1, 247, options.slave))
        return verb_failure("simulate", "--slave must be 1 to 247", 2);
    if (parser.isSet(o.slaves)) {
        // isSet is false for a value that comes from the default, so only a --slave the user typed
        // clashes with --slaves.
        if (parser.isSet(o.slave))
            return verb_failure("simulate", "give --slave or --slaves, not both", 2);
        const auto list = slave_list(parser.value(o.slaves));
        if (!list)
            return verb_failure("simulate", "--slaves takes addresses 1 to 247 separated by commas, each once, not '"
                                    + parser.value(o.slaves).toStdString() + "'", 2);
        options.slaves = *list;
    }
    if (!number(o.baud, 50, 4000000, options.baud))
        return verb_failure("simulate", "--baud must be 50 to 4000000", 2);
    const auto parity = parity_letter(parser, o.parity);
    if (!parity)
        return verb_failure("simulate", "--parity must be N, E or O", 2);
    options.parity = *parity;
    if (!number(o.block, 1, 125, options.max_block))
        return verb_failure("simulate", "--max-block must be 1 to 125", 2);
    options.wire_timing = parser.isSet(o.wire);
    options.trace = parser.isSet(o.trace);

    plan.silent = parser.isSet(o.silent);
    if (parser.isSet(o.fault) && !number(o.fault, 0, 65535, plan.fault))
        return verb_failure("simulate", "--fault must be 0 to 65535", 2);
    if (parser.isSet(o.trip)) {
        // Has to come after --fault was stored, as it tests the stored code: a missing --fault and
        // --fault 0 are both refused.
        if (!plan.fault)
            return verb_failure("simulate", "--trip-after needs --fault CODE (not 0)", 2);
        // 0 is allowed and is not the same as the -1 of a plan without the option: the drive
        // starts without a fault and trips through the timed wait in run_simulate.
        if (!number(o.trip, 0, 86400000, plan.trip_after_ms))
            return verb_failure("simulate", "--trip-after must be 0 to 86400000 ms", 2);
    }
    if (parser.isSet(o.delay) && !number(o.delay, 0, 600000, plan.delay_ms))
        return verb_failure("simulate", "--delay must be 0 to 600000 ms", 2);
    if (parser.isSet(o.exception) && !number(o.exception, 1, 255, plan.exception))
        return verb_failure("simulate", "--exception must be 1 to 255", 2);
    return plan;
}

// Called between start and announce, so a program that waits for the ready line meets the drive in
// its planned state.
void start_faults(DriveSimulator& sim, const SimulatePlan& plan)
{
    sim.set_silent(plan.silent);
    // A fault with a trip time is left to run_simulate. The narrowing casts here and below lose
    // nothing, since read_simulate_plan limits the fault to 65535 and the exception to 255.
    if (plan.fault && plan.trip_after_ms < 0)
        sim.raise_fault(uint16_t(plan.fault));
    if (plan.delay_ms)
        sim.set_reply_delay(std::chrono::milliseconds(plan.delay_ms));
    if (plan.exception)
        sim.set_exception(uint8_t(plan.exception));
}

// Prints "ready PATH" (after making the link) or "ready tcp://HOST:PORT"; says why it cannot.
std::optional<std::string> announce(const DriveSimulator& sim, const SimulatePlan& plan)
{
    // The path is asked of the running simulator, because with PORT 0 the port is known only after
    // start.
    if (plan.options.tcp) {
        std::printf("ready %s\n", sim.device_path().c_str());
    } else {
        if (auto error = make_link(plan.link, sim.device_path()))
            return error;
        std::printf("ready %s\n", plan.link.c_str());
    }
    // The process goes on waiting after this, so without the flush a script reading the ready line
    // through a pipe could wait for it until the end.
    std::fflush(stdout);
    return std::nullopt;
}

int run_simulate(int argc, char** argv)
{
    QCommandLineParser parser;
    parser.setApplicationDescription("Serves a simulated drive of one catalogue model as a Modbus RTU slave on a "
                                     "pseudo-terminal (--link), or over Modbus TCP (--tcp); with --slaves, several "
                                     "drives on that one line or port. Prints \"ready PATH\" "
                                     "or \"ready tcp://HOST:PORT\" once it serves; runs until SIGINT or SIGTERM "
                                     "and then removes PATH.");
    parser.addHelpOption();
    const SimulateOptions options;
    options.add_to(parser);
    if (const auto status = parse_verb_arguments(parser, argc, argv, 0))
        return *status;
    const auto parsed = read_simulate_plan(parser, options);
    // The variant holds a status when an option was wrong; the message has been given by then.
    if (const int* status = std::get_if<int>(&parsed))
        return *status;
    const SimulatePlan& plan = std::get<SimulatePlan>(parsed);
    sigset_t stop_signals = block_stop_signals();  // before the serving thread starts

    DriveSimulator sim(plan.options);
    if (auto error = sim.start())
        return verb_failure("simulate", *error, 1);
    start_faults(sim, plan);
    if (auto error = announce(sim, plan))
        return verb_failure("simulate", *error, 1);

    int signal = 0;
    if (plan.trip_after_ms >= 0) {
        // Splits the milliseconds, as the nanosecond field must stay below one second: 2500
        // becomes 2 s and 500000000 ns.
        const timespec trip_time {plan.trip_after_ms / 1000, long(plan.trip_after_ms % 1000) * 1000000L};
        // Waits for a stop signal and for the trip time at once. The result is the signal's
        // number, or -1 when the time ran out, and then the fault is raised. A stop that comes
        // first skips the trip and the wait below.
        signal = sigtimedwait(&stop_signals, nullptr, &trip_time);
        if (signal < 0)
            sim.raise_fault(uint16_t(plan.fault));
    }
    // signal is 0 when no trip was planned and -1 after one; in both cases the stop is still to
    // come. sigwait writes the number over it.
    if (signal <= 0)
        sigwait(&stop_signals, &signal);
    // The link is removed after serving has ended. The error code is not looked at, so a link
    // someone has already deleted does not change the exit status.
    sim.stop();
    if (!plan.options.tcp) {
        std::error_code ec;
        std::filesystem::remove(plan.link, ec);
    }
    return 0;
}

CliVerb simulate_verb {"simulate", "Serve a simulated drive on a pseudo-terminal", run_simulate};

} // namespace
