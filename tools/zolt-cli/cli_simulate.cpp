// zolt-cli simulate: serves a simulated drive on a pseudo-terminal reachable at a path of
// the user's choice, or over Modbus TCP on an address of the user's choice, until interrupted.
#include "cli_arguments.h"
#include "cli_verbs.h"

#include "catalog/model_registry.h"
#include "sim/drive_simulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <pthread.h>
#include <string>
#include <system_error>

namespace {

std::string known_models()
{
    std::string names;
    for (const ZOLT_data* m : all_catalogues())
        names += (names.empty() ? "" : ", ") + m->ZOLT_model_name;
    return names;
}

// Makes link a symbolic link to target; an existing symbolic link there is replaced,
// anything else is left alone and reported.
std::optional<std::string> make_link(const std::string& link, const std::string& target)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const auto status = fs::symlink_status(link, ec);
    if (fs::exists(status)) {
        if (!fs::is_symlink(status))
            return link + " exists and is not a symbolic link";
        fs::remove(link, ec);
    }
    fs::create_symlink(target, link, ec);
    if (ec)
        return "cannot create " + link + ": " + ec.message();
    return std::nullopt;
}

// The listening address of --tcp: "HOST:PORT", "[IPV6]:PORT", ":PORT" or "PORT"; the host
// is 127.0.0.1 unless given, so the drive is reachable from this computer only. Port 0 takes
// any free port (the ready line names it).
std::optional<SimTcpAddress> tcp_listen_address(const std::string& text)
{
    SimTcpAddress address;
    std::string port = text;
    const size_t colon = text.rfind(':');
    if (colon != std::string::npos) {
        std::string host = text.substr(0, colon);
        if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
            host = host.substr(1, host.size() - 2);
        else if (host.find(':') != std::string::npos)
            return std::nullopt;  // an IPv6 address needs brackets
        if (!host.empty())
            address.host = host;
        port = text.substr(colon + 1);
    }
    if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    address.port = std::stoi(port);
    if (address.port > 65535)
        return std::nullopt;
    return address;
}

int run_simulate(int argc, char** argv)
{
    QCommandLineParser parser;
    parser.setApplicationDescription("Serves a simulated drive of one catalogue model as a Modbus RTU slave on a "
                                     "pseudo-terminal (--link), or over Modbus TCP (--tcp). Prints \"ready PATH\" "
                                     "or \"ready tcp://HOST:PORT\" once it serves; runs until SIGINT or SIGTERM "
                                     "and then removes PATH.");
    parser.addHelpOption();
    const QCommandLineOption model_opt("model", "Drive model: " + QString::fromStdString(known_models()) + ".", "MODEL");
    const QCommandLineOption link_opt("link", "Path of the symbolic link to the served device.", "PATH");
    const QCommandLineOption tcp_opt("tcp",
                                     "Serve Modbus TCP on HOST:PORT instead (HOST 127.0.0.1 unless given; "
                                     "PORT 0 takes a free port).",
                                     "HOST:PORT");
    const QCommandLineOption slave_opt("slave", "Slave address (default 1).", "N", "1");
    const QCommandLineOption baud_opt("baud", "Baud rate for line timing (default 9600).", "B", "9600");
    const QCommandLineOption parity_opt("parity", "Parity N, E or O for line timing (default N).", "P", "N");
    const QCommandLineOption wire_opt("wire-time", "Delay each answer by the time the exchange takes on a real line.");
    const QCommandLineOption block_opt("max-block", "Most registers one read may ask for, 1 to 125 (default 12).",
                                       "N", "12");
    const QCommandLineOption trace_opt("trace", "Print one line per request.");
    const QCommandLineOption silent_opt("silent", "Answer nothing.");
    const QCommandLineOption fault_opt("fault", "Start with this fault code.", "CODE");
    const QCommandLineOption delay_opt("delay", "Delay every answer by MS milliseconds.", "MS");
    const QCommandLineOption exception_opt("exception", "Answer every request with this exception code.", "CODE");
    parser.addOptions({model_opt, link_opt, tcp_opt, slave_opt, baud_opt, parity_opt, wire_opt, block_opt, trace_opt,
                       silent_opt, fault_opt, delay_opt, exception_opt});
    if (const auto status = parse_verb_arguments(parser, argc, argv, 0))
        return *status;
    if (!parser.isSet(model_opt) || parser.isSet(link_opt) == parser.isSet(tcp_opt))
        return verb_failure("simulate", "--model and one of --link or --tcp are required (see --help)", 2);

    SimulatorOptions options;
    if (parser.isSet(tcp_opt)) {
        options.tcp = tcp_listen_address(parser.value(tcp_opt).toStdString());
        if (!options.tcp)
            return verb_failure("simulate", "--tcp takes HOST:PORT, [IPV6]:PORT or PORT (0 to 65535), not '"
                            + parser.value(tcp_opt).toStdString() + "'", 2);
    }
    options.model = parser.value(model_opt).toStdString();
    if (!find_model(options.model))
        return verb_failure("simulate", "unknown model '" + options.model + "' (known: " + known_models() + ")", 2);
    auto number = [&](const QCommandLineOption& opt, int lo, int hi, int& out) {
        bool ok = false;
        const int v = parser.value(opt).toInt(&ok, 0);
        if (!ok || v < lo || v > hi)
            return false;
        out = v;
        return true;
    };
    if (!number(slave_opt, 1, 247, options.slave))
        return verb_failure("simulate", "--slave must be 1 to 247", 2);
    if (!number(baud_opt, 50, 4000000, options.baud))
        return verb_failure("simulate", "--baud must be a positive baud rate", 2);
    const QString parity = parser.value(parity_opt).toUpper();
    if (parity != "N" && parity != "E" && parity != "O")
        return verb_failure("simulate", "--parity must be N, E or O", 2);
    options.parity = parity.at(0).toLatin1();
    if (!number(block_opt, 1, 125, options.max_block))
        return verb_failure("simulate", "--max-block must be 1 to 125", 2);
    options.wire_timing = parser.isSet(wire_opt);
    options.trace = parser.isSet(trace_opt);

    int fault = 0, delay_ms = 0, exception = 0;
    if (parser.isSet(fault_opt) && !number(fault_opt, 0, 65535, fault))
        return verb_failure("simulate", "--fault must be 0 to 65535", 2);
    if (parser.isSet(delay_opt) && !number(delay_opt, 0, 600000, delay_ms))
        return verb_failure("simulate", "--delay must be 0 to 600000 ms", 2);
    if (parser.isSet(exception_opt) && !number(exception_opt, 1, 255, exception))
        return verb_failure("simulate", "--exception must be 1 to 255", 2);

    // SIGINT and SIGTERM are taken by sigwait below; block them before the serving thread
    // starts so that it inherits the mask and never receives them itself.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGINT);
    sigaddset(&stop_signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

    DriveSimulator sim(options);
    if (auto err = sim.start())
        return verb_failure("simulate", *err, 1);
    sim.set_silent(parser.isSet(silent_opt));
    if (fault)
        sim.raise_fault(uint16_t(fault));
    if (delay_ms)
        sim.set_reply_delay(std::chrono::milliseconds(delay_ms));
    if (exception)
        sim.set_exception(uint8_t(exception));

    const std::string link = parser.value(link_opt).toStdString();
    if (options.tcp) {
        std::printf("ready %s\n", sim.device_path().c_str());
    } else {
        if (auto err = make_link(link, sim.device_path()))
            return verb_failure("simulate", *err, 1);
        std::printf("ready %s\n", link.c_str());
    }
    std::fflush(stdout);

    int signal = 0;
    sigwait(&stop_signals, &signal);
    sim.stop();
    if (!options.tcp) {
        std::error_code ec;
        std::filesystem::remove(link, ec);
    }
    return 0;
}

CliVerb simulate_verb {"simulate", "Serve a simulated drive on a pseudo-terminal", run_simulate};

} // namespace
