// zolt-cli scan: finds the drives on a line by asking every slave address for its run status
// at every line setting given; one line per drive found, then a summary.
#include "cli_arguments.h"
#include "cli_line.h"
#include "cli_verbs.h"

#include "link/tcp_endpoint.h"
#include "scan/bus_scan.h"

#include <QCommandLineParser>
#include <QStringList>

#include <chrono>
#include <cstdio>

namespace {

// Turns the command line into a ScanPlan, hands it to run_scan and prints what comes back.
// run_scan_verb checks the options one after another before the clock starts, and a bad one ends
// the run with status 2 before the line is used. Drives are printed by the drive_complete callback
// given to run_scan, whereas the summary, the hint and the exit status are taken from the
// ScanResult it returns.
std::string join(const std::vector<int>& list)
{
    std::string text;
    // The comma goes in front of a number when text already holds something, so 9600 and 19200
    // give "9600,19200" with no comma at either end. An empty list gives an empty text.
    for (int n : list)
        text += (text.empty() ? "" : ",") + std::to_string(n);
    return text;
}

int run_scan_verb(int argc, char** argv)
{
    QCommandLineParser parser;
    parser.setApplicationDescription("Finds the drives on a line: asks every slave address for its run status at "
                                     "every baud rate, parity and stop-bit setting given, and prints one line per "
                                     "drive that answers, then a summary. When none answers, standard error says "
                                     "so and suggests a longer --timeout (a drive may hold its answers back by "
                                     "its \"Response delay\" parameter). Exit status 0 when a drive was found, 1 "
                                     "when none answered.");
    parser.addHelpOption();
    const QCommandLineOption port_opt = port_option("every unit id is then asked once and the line options do not apply");
    const QCommandLineOption bauds_opt("bauds", "Baud rates to try (default " + QString::fromStdString(join(default_scan_bauds())) + ").",
                                       "LIST");
    const QCommandLineOption slaves_opt("slaves", "Slave addresses to try, e.g. 1-32 or 1-5,7 (default 1-32).", "LIST", "1-32");
    const QCommandLineOption parity_opt("parity", "Parities to try (default N,E,O).", "LIST", "N,E,O");
    const QCommandLineOption stop_opt("stop-bits", "Stop bits to try (default 1).", "LIST", "1");
    // The default is read from a fresh ScanPlan, so a change to the struct carries over to this
    // option.
    const QCommandLineOption timeout_opt = timeout_option(int(ScanPlan {}.timeout.count()));
    const QCommandLineOption first_opt("first", "Stop at the first drive found.");
    parser.addOptions({port_opt, bauds_opt, slaves_opt, parity_opt, stop_opt, timeout_opt, first_opt});
    if (const auto status = parse_verb_arguments(parser, argc, argv, 0))
        return *status;
    if (const auto missing = missing_options(parser, {&port_opt}))
        return verb_failure("scan", *missing, 2);

    ScanPlan plan;
    plan.port = parser.value(port_opt).toStdString();
    std::string error;
    // The baud list starts from the default and is parsed only when --bauds is given. The other
    // lists have their defaults as option text, so they pass through their parsers even when the
    // user typed nothing.
    plan.bauds = default_scan_bauds();
    if (parser.isSet(bauds_opt)) {
        auto bauds = parse_scan_bauds(parser.value(bauds_opt).toStdString(), error);
        if (!bauds)
            return verb_failure("scan", "--bauds: " + error, 2);
        plan.bauds = *bauds;
    }
    auto slaves = parse_scan_slaves(parser.value(slaves_opt).toStdString(), error);
    if (!slaves)
        return verb_failure("scan", "--slaves: " + error, 2);
    plan.slaves = *slaves;
    auto parities = parse_scan_parities(parser.value(parity_opt).toStdString(), error);
    if (!parities)
        return verb_failure("scan", "--parity: " + error, 2);
    plan.parities = *parities;
    auto stops = parse_scan_stop_bits(parser.value(stop_opt).toStdString(), error);
    if (!stops)
        return verb_failure("scan", "--stop-bits: " + error, 2);
    plan.stop_bits = *stops;
    const auto timeout = timeout_value(parser, timeout_opt, "scan");
    if (!timeout)
        return 2;
    plan.timeout = *timeout;
    plan.stop_at_first = parser.isSet(first_opt);

    // A steady clock is not moved by changes to the system time, so the seconds in the summary
    // hold for a long scan too.
    const auto started = std::chrono::steady_clock::now();
    ScanCallbacks callbacks;
    // Settled once from the port name and captured by value, so the callback does not depend on
    // the plan.
    const bool tcp = is_tcp_port_name(plan.port);
    // One line per drive, with every setting of its baud rate that it answered at.
    callbacks.drive_complete = [tcp](const ScanDrive& d) {
        if (tcp)
            std::printf("found unit %d over Modbus TCP: %s\n", d.slave, run_status_text(d.latest).c_str());
        else
            std::printf("found slave %d at %d baud, %s: %s\n", d.slave, d.baud, settings_text(d).c_str(),
                        run_status_text(d.latest).c_str());
        // Output to a pipe or file is buffered in large pieces; without the flush a reader would
        // see the drives only much later.
        std::fflush(stdout);
    };
    const ScanResult result = run_scan(plan, callbacks);
    // Lines the callback has printed by then stay on standard output, but no summary follows them.
    if (result.error)
        return verb_failure("scan", *result.error, 1);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // With --first the scan may end early, so the requests made can stay below the number the plan
    // amounts to.
    std::printf("%zu drive%s found; %zu of %zu requests in %.1f s\n", result.drives.size(),
                result.drives.size() == 1 ? "" : "s", result.probes, plan.probes(), seconds);
    // The lambda words the suggested timeout as this tool's own option: 500 becomes "for example
    // --timeout 500". An empty text means there is nothing to suggest.
    const std::string hint = nothing_answered_text(
        result, plan.timeout, [](int ms) { return "for example --timeout " + std::to_string(ms); });
    if (!hint.empty())
        std::fprintf(stderr, "zolt-cli scan: %s\n", hint.c_str());
    return result.finds.empty() ? 1 : 0;
}

// The unnamed namespace keeps this object from being named elsewhere, so what it does for the verb
// happens through its construction.
CliVerb scan_verb {"scan", "Find the drives on a line (slave address, baud rate, parity)", run_scan_verb};

} // namespace
