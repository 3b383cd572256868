// zolt-cli diff: the parameter rows where two parameter files, or a file and the drive, hold
// different values. One line per row: code, name, both value texts, separated by tabs.
// Exit status 0 when nothing differs, 1 when something does, 2 on trouble: a file that cannot be
// read or holds no readable value, lines of a file that could not be read, parameters the drive
// did not give. Rows a side could not read are not listed; what was lost is said on stderr.
#include "cli_arguments.h"
#include "cli_line.h"
#include "cli_transfer.h"
#include "cli_verbs.h"

#include "params/param_diff.h"
#include "params/param_file.h"
#include "params/row_values.h"
#include "params/session.h"
#include "params/transfer_report.h"
#include "params/transfers.h"

#include <QCommandLineParser>
#include <QStringList>

#include <cstdio>
#include <vector>

namespace {

// One side of the comparison: the values it holds, the rows it could not read (left out of the
// comparison: their value there is unknown, not absent), and whether anything went wrong.
struct Side {
    RowValues values;
    std::vector<bool> unread;
    bool trouble = false;
};

// A parameter file's values. Lines that could not be read are named on standard error; their rows
// are not compared.
// A file of another model gives none, as an unreadable one does (its refusal is said).
std::optional<Side> file_side(const QString& path, std::span<const ZOLT_code> rows, const std::string& model,
                              bool any_model)
{
    bool too_long = false;
    const auto entries = read_param_file(path, "diff", &too_long);
    if (!entries) {
        std::fprintf(stderr, "zolt-cli: could not read '%s'\n", qPrintable(path));
        return std::nullopt;
    }
    if (!file_model_accepted(path, *entries, rows, model, any_model))
        return std::nullopt;
    Side side;
    side.values = entry_values(rows, entries->values);
    side.unread = rows_with_keys(rows, entries->unusable_keys);
    const std::string lf_note = entries->lf_ended_lines == 0
        ? std::string()
        : ", " + std::to_string(entries->lf_ended_lines) + " of them on lines ended by LF alone (parameter file "
                                                           "lines end with CR LF)";
    if (value_count(side.values) == 0) {
        const std::string lost = entries->unusable_lines == 0
            ? std::string()
            : " (" + std::to_string(entries->unusable_lines) + " entries could not be read" + lf_note + ")";
        std::fprintf(stderr, "zolt-cli: '%s' holds no readable value for the model %s%s\n", qPrintable(path),
                     model.c_str(), lost.c_str());
        side.trouble = true;
        return side;
    }
    if (entries->unusable_lines > 0) {
        std::fprintf(stderr, "zolt-cli: '%s': %zu entries could not be read%s; their rows are not compared\n",
                     qPrintable(path), entries->unusable_lines, lf_note.c_str());
        side.trouble = true;
    }
    if (too_long) {
        std::fprintf(stderr, "zolt-cli: '%s' is longer than %lld bytes; the rest was not read\n", qPrintable(path),
                     static_cast<long long>(kParamFileReadLimit));
        side.trouble = true;
    }
    return side;
}

int run_diff(int argc, char** argv)
{
    QCommandLineParser parser;
    parser.setApplicationDescription("Prints every parameter whose value differs between two parameter files "
                                     "(A B), or between a file and the drive (A --port DEV). Each line holds the "
                                     "code, the name and both values; \"(none)\" marks a side without a value. "
                                     "Rows that a side could not read (lines of a file that could not be read, "
                                     "parameters the drive did not give) are not listed; standard error says how "
                                     "many. Exit status 0: no difference, 1: differences, 2: trouble (a file that "
                                     "cannot be read or holds no readable value, entries of a file that could not "
                                     "be read, parameters that could not be read from the drive, a file that names "
                                     "another model or names ARVO while --model is another without --any-model, "
                                     "usage).");
    parser.addHelpOption();
    LineOptions line;
    line.add_to(parser);
    const QCommandLineOption block = block_option();
    parser.addOption(block);
    const QCommandLineOption any_model = any_model_option();
    parser.addOption(any_model);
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
    if (const auto missing = missing_options(parser, {&line.model}))
        return verb_failure(nullptr, *missing, 2);
    const auto blocks = block_size(parser, block);
    if (!blocks)
        return 2;

    Session session;
    std::vector<ZOLT_code> rows;
    Side right;
    if (against_drive) {
        const auto settings = line_settings(session, parser, line, nullptr);
        if (!settings)
            return 2;
        const auto link = open_link(*settings, nullptr, line_timeouts(parser, line));
        if (!link)
            return 2;
        std::span<ZOLT_code> active = rows_of_command_thread(session);
        rows.assign(active.begin(), active.end());
        for (ZOLT_code& row : rows)
            row_values::fresh(row);
        const TransferSummary summary =
            download_parameters(rows, link->get(), settings->InverterAddress, progress_on_stderr("Read"), *blocks);
        (*link)->close();
        // Every row starts without a value, so a row without one afterwards was not read.
        right.values = current_values(rows);
        right.unread.resize(rows.size());
        size_t unread = 0;
        for (size_t i = 0; i < rows.size(); ++i) {
            right.unread[i] = !rows[i].FirstMenu && !right.values[i];
            unread += right.unread[i];
        }
        if (unread > 0) {
            std::string why;
            if (!summary.stopped_at.empty())
                why = " (" + stop_reason_text(summary) + ")";
            else if (summary.no_connection)
                why = " (no connection)";
            std::fprintf(stderr, "zolt-cli: %zu of %zu parameters could not be read from the drive%s; their rows "
                                 "are not compared\n",
                         unread, summary.total, why.c_str());
            right.trouble = true;
        }
    } else {
        if (!activate_model_option(session, parser, line.model, nullptr))
            return 2;
        std::span<ZOLT_code> active = rows_of_command_thread(session);
        rows.assign(active.begin(), active.end());
        const auto b = file_side(files[1], rows, parser.value(line.model).toStdString(), parser.isSet(any_model));
        if (!b)
            return 2;
        right = *b;
    }
    const auto left = file_side(files[0], rows, parser.value(line.model).toStdString(), parser.isSet(any_model));
    if (!left)
        return 2;
    // Nothing to compare with: listing every row of the other side would only say that.
    if (value_count(left->values) == 0 || value_count(right.values) == 0)
        return 2;
    std::vector<bool> not_compared(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        not_compared[i] = (i < left->unread.size() && left->unread[i]) || (i < right.unread.size() && right.unread[i]);
    const std::vector<DiffRow> differences = diff_values(rows, left->values, right.values, not_compared);
    for (const DiffRow& d : differences)
        std::printf("%s\n", diff_line(d).c_str());
    if (left->trouble || right.trouble)
        return 2;
    return differences.empty() ? 0 : 1;
}

CliVerb diff_verb {"diff", "Show the parameters that differ between two files or a file and the drive", run_diff};

} // namespace
