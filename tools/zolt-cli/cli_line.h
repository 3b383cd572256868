// The line options, read and checked in one place for every verb that opens a line: download,
// upload, diff and monitor take them all; scan takes the port and time-out options and tries
// lists of line settings of its own.
//
// `verb` names the verb in messages ("zolt-cli monitor: --parity must be N, E or O"); download,
// upload and diff pass nullptr and speak as the program ("zolt-cli: …").
#pragma once

#include "cli_arguments.h"

#include "link/modbus_connection.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include <chrono>
#include <memory>
#include <optional>

struct Session;

// --port DEV. over_tcp says what the other options mean when DEV is a tcp:// endpoint.
QCommandLineOption port_option(const QString& over_tcp);

// --timeout MS: the answer time-out per request.
QCommandLineOption timeout_option(int default_ms);

// The time-out the option gives, 10 to 10000 ms; says what is wrong ("--timeout must be 10 to
// 10000 ms", status 2) and gives none otherwise.
std::optional<std::chrono::milliseconds> timeout_value(const QCommandLineParser& parser,
                                                       const QCommandLineOption& option, const char* verb);

// The serial line and drive options: --port, --model, --slave, --baud, --data-bits, --parity,
// --stop-bits, and --timeout for the connection's answer time-out.
struct LineOptions {
    QCommandLineOption port = port_option("the line options are then ignored and --slave is the unit id");
    QCommandLineOption model = model_option();
    QCommandLineOption slave {"slave", "Slave address of the drive (default 1).", "N", "1"};
    QCommandLineOption baud {"baud", "Baud rate (default 9600).", "B", "9600"};
    QCommandLineOption dataBits {"data-bits", "Data bits (default 8).", "D", "8"};
    QCommandLineOption parity {"parity", "Parity N, O or E (default N).", "P", "N"};
    QCommandLineOption stopBits {"stop-bits", "Stop bits 1 or 2 (default 1).", "S", "1"};
    QCommandLineOption timeout = timeout_option(int(LinkTimeouts {}.answer.count()));

    void add_to(QCommandLineParser& parser) const
    {
        parser.addOptions({port, model, slave, baud, dataBits, parity, stopBits, timeout});
    }
};

// Makes the model that the --model option names the session's active one; says so and returns
// false when there is no such model.
bool activate_model_option(Session& session, const QCommandLineParser& parser, const QCommandLineOption& model,
                           const char* verb);

// What line_settings does with --model: make the model active, or only check that it names one
// (the caller activates it later, for example while a line just opened settles).
enum class ModelStep { Activate, CheckName };

// Reads and checks the line options (--port and --model are required; --timeout too, though it
// is not part of the settings), makes the model the session's active one (or checks its name)
// and stores the settings in the session. Says what is wrong and returns nothing on error.
std::optional<Modbusinis> line_settings(Session& session, const QCommandLineParser& parser, const LineOptions& line,
                                        const char* verb, ModelStep model_step = ModelStep::Activate);

// The connection's time-outs with the answer time-out --timeout gives (line_settings checked it).
LinkTimeouts line_timeouts(const QCommandLineParser& parser, const LineOptions& line);

// Opens the line; says why it cannot ("cannot open port 'DEV': …") and gives none then.
std::optional<std::shared_ptr<ModbusConnection>> open_link(const Modbusinis& settings, const char* verb,
                                                           LinkTimeouts timeouts = {});
