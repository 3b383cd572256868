// zolt-cli monitor: polls monitor items of a drive and prints one line (or CSV row) per cycle.
#include "cli_arguments.h"
#include "cli_verbs.h"

#include "app/shared_state.h"
#include "catalog/model_registry.h"
#include "link/modbus.h"
#include "trend/monitor_items.h"
#include "trend/trend_recorder.h"

#include <QCommandLineParser>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

namespace {

std::atomic<bool> interrupted {false};

std::string number_text(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

std::string csv_field(const std::string& text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char c : text)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

int run_monitor(int argc, char** argv)
{
    QCommandLineParser parser;
    parser.setApplicationDescription("Polls monitor items of a drive and prints one line per cycle, or one CSV row "
                                     "(time in seconds and ISO time, one column per item) with --csv. Items are "
                                     "monitor names of the model (\"Bus voltage\"), \"Running frequency\", or "
                                     "registers (0x1003).");
    parser.addHelpOption();
    const QCommandLineOption port_opt("port", "Serial device path or port name (e.g. /dev/ttyUSB0, ttyUSB0), or tcp://HOST[:PORT].", "DEV");
    const QCommandLineOption model_opt("model", "Drive model: ARVO, BELTA, CIRRO, DELMA or EVRO.", "MODEL");
    const QCommandLineOption items_opt("items", "Comma-separated monitor items.", "LIST");
    const QCommandLineOption slave_opt("slave", "Slave address of the drive (default 1).", "N", "1");
    const QCommandLineOption baud_opt("baud", "Baud rate (default 9600).", "B", "9600");
    const QCommandLineOption parity_opt("parity", "Parity N, O or E (default N).", "P", "N");
    const QCommandLineOption stop_opt("stop-bits", "Stop bits 1 or 2 (default 1).", "S", "1");
    const QCommandLineOption interval_opt("interval", "Time from one cycle to the next in ms (default 1000).", "MS", "1000");
    const QCommandLineOption count_opt("count", "Number of cycles; 0 runs until interrupted (default 0).", "N", "0");
    const QCommandLineOption csv_opt("csv", "Print CSV rows with a header line.");
    parser.addOptions({port_opt, model_opt, items_opt, slave_opt, baud_opt, parity_opt, stop_opt, interval_opt,
                       count_opt, csv_opt});
    if (const auto status = parse_verb_arguments(parser, argc, argv, 0))
        return *status;
    if (!parser.isSet(port_opt) || !parser.isSet(model_opt) || !parser.isSet(items_opt))
        return verb_failure("monitor", "--port, --model and --items are required (see --help)", 2);

    auto number = [&](const QCommandLineOption& opt, int lo, int hi) -> std::optional<int> {
        bool ok = false;
        const int v = parser.value(opt).toInt(&ok);
        if (!ok || v < lo || v > hi)
            return std::nullopt;
        return v;
    };
    const auto slave = number(slave_opt, 1, 247);
    const auto baud = number(baud_opt, 50, 4000000);
    const auto stop = number(stop_opt, 1, 2);
    const auto interval = number(interval_opt, 0, 3600000);
    const auto count = number(count_opt, 0, 1000000000);
    const QString parity = parser.value(parity_opt).toUpper();
    if (!slave)
        return verb_failure("monitor", "--slave must be 1 to 247", 2);
    if (!baud)
        return verb_failure("monitor", "--baud must be a baud rate", 2);
    if (!stop)
        return verb_failure("monitor", "--stop-bits must be 1 or 2", 2);
    if (!interval)
        return verb_failure("monitor", "--interval must be 0 to 3600000 ms", 2);
    if (!count)
        return verb_failure("monitor", "--count must be 0 or more", 2);
    if (parity != "N" && parity != "E" && parity != "O")
        return verb_failure("monitor", "--parity must be N, E or O", 2);

    const std::string model_name = parser.value(model_opt).toStdString();
    const ZOLT_data* model = find_model(model_name);
    if (!model)
        return verb_failure("monitor", "unknown model '" + model_name + "' (ARVO, BELTA, CIRRO, DELMA or EVRO)", 2);
    std::vector<MonitorItem> items;
    for (const QString& text : parser.value(items_opt).split(QLatin1Char(','))) {
        std::string error;
        auto item = find_monitor_item(*model, text.toStdString(), error);
        if (!item)
            return verb_failure("monitor", error, 2);
        items.push_back(*item);
    }

    Modbusinis settings;
    settings.Address = parser.value(port_opt).toStdString();
    settings.BaudRate = *baud;
    settings.DataBits = 8;
    settings.Parity = parity.toStdString();
    settings.StopBits = *stop;
    settings.InverterAddress = uint8_t(*slave);
    {
        std::lock_guard lock(shared_state_lock());
        activate_model(model_name);
    }
    ModbusConnection link(settings);
    if (auto error = link.open())
        return verb_failure("monitor", error->message(), 1);

    std::signal(SIGINT, [](int) { interrupted = true; });
    std::signal(SIGTERM, [](int) { interrupted = true; });

    const bool csv = parser.isSet(csv_opt);
    if (csv) {
        std::string header = "time_s,iso_time";
        for (const MonitorItem& item : items)
            header += "," + csv_field(series_label({item.name, item.unit}));
        std::printf("%s\n", header.c_str());
    }
    const auto start = std::chrono::system_clock::now();
    int failures = 0;
    for (int cycle = 0; (*count == 0 || cycle < *count) && !interrupted; ++cycle) {
        const auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds(*interval);
        const auto now = std::chrono::system_clock::now();
        std::string line;
        if (csv) {
            char seconds[32];
            std::snprintf(seconds, sizeof seconds, "%.3f", std::chrono::duration<double>(now - start).count());
            line = std::string(seconds) + "," + iso_time(now);
        } else {
            line = iso_time(now);
        }
        for (const MonitorItem& item : items) {
            const ReadResult reply = link.read_registers(uint8_t(*slave), item.address, 1);
            std::string value;
            if (reply.ok() && !reply.values.empty()) {
                value = number_text(monitor_item_value(item, reply.values.front()));
            } else {
                ++failures;
                std::fprintf(stderr, "zolt-cli monitor: %s: %s\n", item.name.c_str(),
                             reply.ok() ? "empty answer" : reply.error->message().c_str());
            }
            if (csv)
                line += "," + value;
            else
                line += "  " + item.name + " = " + (value.empty() ? std::string("--") : value)
                      + (item.unit.empty() || value.empty() ? std::string() : " " + item.unit);
        }
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
        if (*count == 0 || cycle + 1 < *count) {
            while (!interrupted && std::chrono::steady_clock::now() < due)
                std::this_thread::sleep_for(std::chrono::milliseconds(std::min<int64_t>(
                    50, std::chrono::duration_cast<std::chrono::milliseconds>(due - std::chrono::steady_clock::now()).count() + 1)));
        }
    }
    return failures ? 1 : 0;
}

CliVerb monitor_verb {"monitor", "Poll monitor items and print one line per cycle", run_monitor};

} // namespace
