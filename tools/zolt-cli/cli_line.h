// Options and helpers that the verbs talking to a drive share (defined in cli_transfer.cpp).
#pragma once

#include "catalog/ZOLT_data.h"
#include "link/modbus.h"
#include "params/transfers.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include <memory>
#include <optional>
#include <span>

// The serial line and drive options: --port, --model, --slave, --baud, --data-bits, --parity, --stop-bits.
struct LineOptions {
    QCommandLineOption port {"port",
                             "Serial device path or port name (e.g. /dev/ttyUSB0, ttyUSB0), or a Modbus TCP "
                             "endpoint tcp://HOST[:PORT] (port 502 unless given; the line options are then "
                             "ignored and --slave is the unit id).",
                             "DEV"};
    QCommandLineOption model {"model", "Drive model: ARVO, BELTA, CIRRO, DELMA or EVRO.", "MODEL"};
    QCommandLineOption slave {"slave", "Slave address of the drive (default 1).", "N", "1"};
    QCommandLineOption baud {"baud", "Baud rate (default 9600).", "B", "9600"};
    QCommandLineOption dataBits {"data-bits", "Data bits (default 8).", "D", "8"};
    QCommandLineOption parity {"parity", "Parity N, O or E (default N).", "P", "N"};
    QCommandLineOption stopBits {"stop-bits", "Stop bits 1 or 2 (default 1).", "S", "1"};

    void add_to(QCommandLineParser& parser) const
    {
        parser.addOptions({port, model, slave, baud, dataBits, parity, stopBits});
    }
};

// --block N: registers per read.
QCommandLineOption block_option();
// The option's value as a number; prints what is wrong and gives none otherwise.
std::optional<int> int_option(const QCommandLineParser& parser, const QCommandLineOption& option);
// --block checked to 1..125.
std::optional<int> block_size(const QCommandLineParser& parser, const QCommandLineOption& option);
// Reads the line options and makes the model active. Prints what is wrong and returns nothing on error.
std::optional<Modbusinis> line_settings(const QCommandLineParser& parser, const LineOptions& o);
// The rows of the active catalogue.
std::span<ZOLT_code> active_rows();
// Progress on standard error: a line every 50 rows and at the end.
TransferControl progress_on_stderr(const char* verb);
// Opens the line; prints the error and gives none when it cannot.
std::optional<std::shared_ptr<ModbusConnection>> open_link(const Modbusinis& settings);
