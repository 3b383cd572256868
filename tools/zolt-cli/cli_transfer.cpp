// zolt-cli download / upload: the parameter page's DownLoad + Save and Open File + UpLoad
// without a window, through the same transfer and file code.
#include "cli_arguments.h"
#include "cli_verbs.h"

#include "app/shared_state.h"
#include "catalog/model_registry.h"
#include "link/modbus.h"
#include "params/param_file.h"
#include "params/transfer_report.h"
#include "params/transfers.h"

#include <QCommandLineParser>
#include <QStringList>

#include <cstdio>
#include <optional>

namespace {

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

std::optional<int> int_option(const QCommandLineParser& parser, const QCommandLineOption& option)
{
    bool ok = false;
    const int value = parser.value(option).toInt(&ok);
    if (!ok) {
        std::fprintf(stderr, "zolt-cli: --%s needs a number, not '%s'\n", qPrintable(option.names().first()),
                     qPrintable(parser.value(option)));
        return std::nullopt;
    }
    return value;
}

// Reads the line options and makes the model active. Prints what is wrong and returns nothing on error.
std::optional<Modbusinis> line_settings(const QCommandLineParser& parser, const LineOptions& o)
{
    if (!parser.isSet(o.port) || !parser.isSet(o.model)) {
        std::fprintf(stderr, "zolt-cli: --port and --model are required (see --help)\n");
        return std::nullopt;
    }
    Modbusinis s;
    s.Address = parser.value(o.port).toStdString();
    s.Parity = parser.value(o.parity).toUpper().toStdString();
    const auto slave = int_option(parser, o.slave);
    const auto baud = int_option(parser, o.baud);
    const auto dataBits = int_option(parser, o.dataBits);
    const auto stopBits = int_option(parser, o.stopBits);
    if (!slave || !baud || !dataBits || !stopBits)
        return std::nullopt;
    if (*slave < 1 || *slave > 247) {
        std::fprintf(stderr, "zolt-cli: --slave must be 1 to 247\n");
        return std::nullopt;
    }
    s.InverterAddress = uint8_t(*slave);
    s.BaudRate = *baud;
    s.DataBits = *dataBits;
    s.StopBits = *stopBits;
    const std::string model = parser.value(o.model).toStdString();
    std::lock_guard lock(shared_state_lock());
    if (!activate_model(model)) {
        std::fprintf(stderr, "zolt-cli: unknown model '%s' (ARVO, BELTA, CIRRO, DELMA or EVRO)\n", model.c_str());
        return std::nullopt;
    }
    Modbusini = s;
    return s;
}

std::span<ZOLT_code> active_rows()
{
    std::lock_guard lock(shared_state_lock());
    return ZOLT_data_main.ZOLT_code;
}

// Progress on standard error: a line every 50 requests and at the end.
TransferControl progress_on_stderr(const char* verb)
{
    TransferControl control;
    control.progress = [verb](size_t done, size_t total) {
        if (done % 50 == 0 || done == total)
            std::fprintf(stderr, "%s %zu/%zu\n", verb, done, total);
    };
    return control;
}

std::optional<std::shared_ptr<ModbusConnection>> open_link(const Modbusinis& settings)
{
    auto link = std::make_shared<ModbusConnection>(settings);
    if (auto error = link->open()) {
        std::fprintf(stderr, "zolt-cli: cannot open port '%s': %s\n", settings.Address.c_str(), error->text.c_str());
        return std::nullopt;
    }
    return link;
}

int run_download(int argc, char** argv)
{
    QCommandLineParser parser;
    parser.setApplicationDescription("Reads every parameter of the drive (as DownLoad does) and saves them to a "
                                     "parameter file (as Save does).");
    parser.addHelpOption();
    LineOptions line;
    line.add_to(parser);
    QCommandLineOption output({"o", "output"}, "Parameter file to write, only when every parameter was read; "
                                                "otherwise an existing file is left as it was.", "FILE");
    parser.addOption(output);
    QCommandLineOption partial("partial", "Write the file even when some parameters could not be read "
                                          "(the exit status still says so).");
    parser.addOption(partial);
    if (const auto status = parse_verb_arguments(parser, argc, argv, 0))
        return *status;
    if (!parser.isSet(output)) {
        std::fprintf(stderr, "zolt-cli: -o FILE is required (see --help)\n");
        return 2;
    }
    const auto settings = line_settings(parser, line);
    if (!settings)
        return 2;
    const auto link = open_link(*settings);
    if (!link)
        return 1;

    std::span<ZOLT_code> rows = active_rows();
    const TransferSummary summary =
        download_parameters(rows, link->get(), settings->InverterAddress, progress_on_stderr("DownLoad"));
    (*link)->close();
    const QString file = parser.value(output);
    const size_t missing = summary.total - summary.succeeded();
    if (missing == 0)
        std::printf("%zu read, %zu failed\n", summary.succeeded(), summary.failed);
    else
        std::printf("%zu read, %zu failed, %zu missing\n", summary.succeeded(), summary.failed, missing);
    if (const std::string report = transfer_report("DownLoad", summary, rows); !report.empty())
        std::fprintf(stderr, "zolt-cli: %s\n", report.c_str());
    if (missing > 0 && !parser.isSet(partial)) {
        std::fprintf(stderr, "zolt-cli: %zu of %zu parameters were not read; '%s' was not written "
                             "(--partial writes what was read)\n",
                     missing, summary.total, qPrintable(file));
        return 1;
    }
    QString error;
    if (!save_param_file(file, rows, &error)) {
        std::fprintf(stderr, "zolt-cli: could not write '%s': %s\n", qPrintable(file), qPrintable(error));
        return 1;
    }
    if (missing > 0) {
        std::fprintf(stderr, "zolt-cli: '%s' was written with %zu of %zu parameters missing\n", qPrintable(file),
                     missing, summary.total);
        return 1;
    }
    return 0;
}

int run_upload(int argc, char** argv)
{
    QCommandLineParser parser;
    parser.setApplicationDescription("Loads a parameter file (as Open File does) and writes its values to the drive "
                                     "(as UpLoad does): to the RAM addresses, or with --eeprom to the parameter "
                                     "addresses the drive keeps over a power cycle.");
    parser.addHelpOption();
    LineOptions line;
    line.add_to(parser);
    QCommandLineOption eeprom("eeprom", "Write to the parameter (EEPROM) addresses.");
    parser.addOption(eeprom);
    parser.addPositionalArgument("FILE", "Parameter file to load.");
    if (const auto status = parse_verb_arguments(parser, argc, argv, 1))
        return *status;
    if (parser.positionalArguments().size() != 1) {
        std::fprintf(stderr, "zolt-cli: upload needs exactly one FILE (see --help)\n");
        return 2;
    }
    const auto settings = line_settings(parser, line);
    if (!settings)
        return 2;
    std::span<ZOLT_code> rows = active_rows();
    const QString file = parser.positionalArguments().first();
    ParamFileLoad load;
    if (!load_param_file(file, rows, &load)) {
        std::fprintf(stderr, "zolt-cli: could not load '%s': %s\n", qPrintable(file), qPrintable(load.error));
        return 1;
    }
    if (load.loaded == 0) {
        std::fprintf(stderr, "zolt-cli: '%s' holds no value for the model %s (lines must end with CR LF and read "
                             "0xADDR=VALUE); nothing was written\n",
                     qPrintable(file), qPrintable(parser.value(line.model)));
        return 1;
    }
    if (load.not_loaded > 0 || load.too_long)
        std::fprintf(stderr, "zolt-cli: '%s': %zu values loaded, %zu lines not loaded%s (see the log)\n",
                     qPrintable(file), load.loaded, load.not_loaded,
                     load.too_long ? ", and the file is longer than the read limit" : "");
    const auto link = open_link(*settings);
    if (!link)
        return 1;
    const TransferSummary summary = upload_parameters(rows, link->get(), settings->InverterAddress,
                                                      parser.isSet(eeprom), progress_on_stderr("UpLoad"));
    (*link)->close();
    std::printf("%zu written, %zu failed, %zu skipped\n", summary.succeeded(), summary.failed, summary.skipped);
    if (const std::string report = transfer_report("UpLoad", summary, rows); !report.empty())
        std::fprintf(stderr, "zolt-cli: %s\n", report.c_str());
    return summary.complete() ? 0 : 1;
}

CliVerb download_verb {"download", "Read every parameter from the drive into a parameter file", run_download};
CliVerb upload_verb {"upload", "Write a parameter file's values to the drive", run_upload};

} // namespace
