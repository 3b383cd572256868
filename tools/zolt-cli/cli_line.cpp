/*
 * Turns the line options into checked settings and an open connection. line_settings checks the
 * options, settles the model and stores the result in the session; the caller then passes the
 * settings, with the time-outs from line_timeouts, to open_link. Each failure is said through
 * verb_failure and comes back as an empty result or false, so the caller picks its own exit
 * status.
 */
#include "cli_line.h"

#include "catalog/model_registry.h"
#include "params/session.h"

#include <QStringList>

#include <algorithm>

namespace {
// The answer time-outs --timeout accepts, in ms.
constexpr int kShortestTimeout = 10;
constexpr int kLongestTimeout = 10000;
} // namespace

QCommandLineOption port_option(const QString& over_tcp)
{
    return QCommandLineOption("port",
                              "Serial device path or port name (e.g. /dev/ttyUSB0, ttyUSB0), or a Modbus TCP "
                              "endpoint tcp://HOST[:PORT] (port 502 unless given; "
                                  + over_tcp + ").",
                              "DEV");
}

QCommandLineOption timeout_option(int default_ms)
{
    // The default goes in twice: as help text, and as the value the parser returns when the option
    // is not given.
    return QCommandLineOption("timeout", QStringLiteral("Answer time-out per request in ms (default %1).").arg(default_ms),
                              "MS", QString::number(default_ms));
}

std::optional<std::chrono::milliseconds> timeout_value(const QCommandLineParser& parser,
                                                       const QCommandLineOption& option, const char* verb)
{
    const auto ms = option_number(parser, option, kShortestTimeout, kLongestTimeout);
    if (!ms) {
        verb_failure(verb, "--timeout must be " + std::to_string(kShortestTimeout) + " to "
                               + std::to_string(kLongestTimeout) + " ms", 2);
        return std::nullopt;
    }
    return std::chrono::milliseconds(*ms);
}

// Holds the session's lock while the catalogue changes and releases it on return; line_settings
// takes the lock again for the settings.
bool activate_model_option(Session& session, const QCommandLineParser& parser, const QCommandLineOption& model,
                           const char* verb)
{
    const std::string name = parser.value(model).toStdString();
    std::lock_guard lock(session.lock);
    if (activate_model(session.catalogue, name))
        return true;
    verb_failure(verb, unknown_model_text(name), 2);
    return false;
}

std::optional<Modbusinis> line_settings(Session& session, const QCommandLineParser& parser, const LineOptions& line,
                                        const char* verb, ModelStep model_step)
{
    if (const auto missing = missing_options(parser, {&line.port, &line.model})) {
        verb_failure(verb, *missing, 2);
        return std::nullopt;
    }
    const auto slave = option_number(parser, line.slave, 1, 247);
    const auto baud = option_number(parser, line.baud, 50, 4000000);
    const auto data_bits = option_number(parser, line.dataBits, 5, 8);
    const auto parity = parity_letter(parser, line.parity);
    const auto stop_bits = option_number(parser, line.stopBits, 1, 2);
    // Only the first wrong option is named: with --slave 0 and --baud 10, the message is about
    // --slave.
    const char* wrong = !slave       ? "--slave must be 1 to 247"
                      : !baud        ? "--baud must be 50 to 4000000"
                      : !data_bits   ? "--data-bits must be 5 to 8"
                      : !parity      ? "--parity must be N, E or O"
                      : !stop_bits   ? "--stop-bits must be 1 or 2"
                                     : nullptr;
    if (wrong) {
        verb_failure(verb, wrong, 2);
        return std::nullopt;
    }
    // Only the check matters here; line_timeouts reads the value again for the connection.
    if (!timeout_value(parser, line.timeout, verb))
        return std::nullopt;
    // The model comes after the other checks, so a wrong baud rate or time-out leaves the
    // session's active model as it was. CheckName does not touch the catalogue.
    if (model_step == ModelStep::CheckName) {
        const std::string name = parser.value(line.model).toStdString();
        if (std::find(kModelNames.begin(), kModelNames.end(), name) == kModelNames.end()) {
            verb_failure(verb, unknown_model_text(name), 2);
            return std::nullopt;
        }
    } else if (!activate_model_option(session, parser, line.model, verb)) {
        return std::nullopt;
    }
    Modbusinis settings;
    settings.Address = parser.value(line.port).toStdString();
    // The check above limits the address to 1 to 247, so it fits in eight bits.
    settings.InverterAddress = uint8_t(*slave);
    settings.BaudRate = *baud;
    settings.DataBits = *data_bits;
    settings.Parity = std::string(1, *parity);
    settings.StopBits = *stop_bits;
    // Stored only once everything has passed: a failed call leaves the session's earlier settings
    // in place.
    std::lock_guard lock(session.lock);
    session.settings = settings;
    return settings;
}

LinkTimeouts line_timeouts(const QCommandLineParser& parser, const LineOptions& line)
{
    LinkTimeouts timeouts;
    // A value out of range leaves the default answer time-out standing without a message, which is
    // why line_settings has to run first.
    if (const auto answer = option_number(parser, line.timeout, kShortestTimeout, kLongestTimeout))
        timeouts.answer = std::chrono::milliseconds(*answer);
    return timeouts;
}

std::optional<std::shared_ptr<ModbusConnection>> open_link(const Modbusinis& settings, const char* verb,
                                                           LinkTimeouts timeouts)
{
    auto link = std::make_shared<ModbusConnection>(settings, timeouts);
    // An error from open() means failure; the connection is then dropped and the caller gets none.
    if (auto error = link->open()) {
        verb_failure(verb, "cannot open port '" + settings.Address + "': " + error->text, 1);
        return std::nullopt;
    }
    return link;
}
