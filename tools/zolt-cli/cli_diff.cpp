// zolt-cli diff: the parameter rows where two parameter files, or a file and the drive, hold
// different values. One line per row: code, name, both value texts, separated by tabs.
// Exit status 0 when nothing differs, 1 when something does, 2 on trouble.
#include "cli_arguments.h"
#include "cli_line.h"
#include "cli_verbs.h"

#include "app/shared_state.h"
#include "catalog/model_registry.h"
#include "params/param_diff.h"
#include "params/param_file.h"
#include "params/transfers.h"

#include <QCommandLineParser>
#include <QStringList>

#include <cstdio>
#include <vector>

namespace {

std::optional<RowValues> file_values(const QString& path, std::span<const ZOLT_code> rows)
{
    const auto entries = read_param_file_entries(path, "diff");
    if (!entries) {
        std::fprintf(stderr, "zolt-cli: could not read '%s'\n", qPrintable(path));
        return std::nullopt;
    }
    return entry_values(rows, *entries);
}

int run_diff(int argc, char** argv)
{
    QCommandLineParser parser;
    parser.setApplicationDescription("Prints every parameter whose value differs between two parameter files "
                                     "(A B), or between a file and the drive (A --port DEV). Each line holds the "
                                     "code, the name and both values; \"(none)\" marks a side without a value. "
                                     "Exit status 0: no difference, 1: differences, 2: trouble.");
    parser.addHelpOption();
    LineOptions line;
    line.add_to(parser);
    const QCommandLineOption block = block_option();
    parser.addOption(block);
    parser.addPositionalArgument("A", "Parameter file.");
    parser.addPositionalArgument("B", "Second parameter file (without --port).");
    if (const auto status = parse_verb_arguments(parser, argc, argv, 2))
        return *status;
    const QStringList files = parser.positionalArguments();
    const bool against_drive = parser.isSet(line.port);
    if (files.size() != (against_drive ? 1 : 2)) {
        std::fprintf(stderr, "zolt-cli: diff needs two files, or one file and --port (see --help)\n");
        return 2;
    }
    if (!parser.isSet(line.model)) {
        std::fprintf(stderr, "zolt-cli: --model is required (see --help)\n");
        return 2;
    }
    const auto blocks = block_size(parser, block);
    if (!blocks)
        return 2;

    std::vector<ZOLT_code> rows;
    RowValues right;
    if (against_drive) {
        const auto settings = line_settings(parser, line);
        if (!settings)
            return 2;
        const auto link = open_link(*settings);
        if (!link)
            return 2;
        std::span<ZOLT_code> active = active_rows();
        rows.assign(active.begin(), active.end());
        for (ZOLT_code& row : rows)
            row.CurrentValueValid = false;
        const TransferSummary summary =
            download_parameters(rows, link->get(), settings->InverterAddress, progress_on_stderr("Read"), *blocks);
        (*link)->close();
        if (summary.failed)
            std::fprintf(stderr, "zolt-cli: %zu parameters could not be read from the drive\n", summary.failed);
        right = current_values(rows);
    } else {
        const std::string model = parser.value(line.model).toStdString();
        {
            std::lock_guard lock(shared_state_lock());
            if (!activate_model(model)) {
                std::fprintf(stderr, "zolt-cli: unknown model '%s' (ARVO, BELTA, CIRRO, DELMA or EVRO)\n",
                             model.c_str());
                return 2;
            }
        }
        std::span<ZOLT_code> active = active_rows();
        rows.assign(active.begin(), active.end());
        const auto b = file_values(files[1], rows);
        if (!b)
            return 2;
        right = *b;
    }
    const auto left = file_values(files[0], rows);
    if (!left)
        return 2;
    const std::vector<DiffRow> differences = diff_values(rows, *left, right);
    for (const DiffRow& d : differences)
        std::printf("%s\n", diff_line(d).c_str());
    return differences.empty() ? 0 : 1;
}

CliVerb diff_verb {"diff", "Show the parameters that differ between two files or a file and the drive", run_diff};

} // namespace
