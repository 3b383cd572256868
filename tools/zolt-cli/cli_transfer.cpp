// zolt-cli download / upload: the parameter page's DownLoad + Save and Open File + UpLoad
// without a window, through the same transfer and file code.
#include "cli_arguments.h"
#include "cli_line.h"
#include "cli_transfer.h"
#include "cli_verbs.h"

#include "catalog/model_registry.h"
#include "link/modbus_connection.h"
#include "params/file_entry_checks.h"
#include "params/file_model_check.h"
#include "params/list_outcomes.h"
#include "params/param_file.h"
#include "params/session.h"
#include "params/transfer_plan.h"
#include "params/transfers.h"

#include <QCommandLineParser>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

// Moves parameter values between a drive and a parameter file, in both directions. Each verb
// checks its options, gets the model's rows from a Session and passes those same rows through the
// steps: run_download fills them from the drive and saves them, while run_upload fills them from
// the file, leaves out the doubtful ones and writes the rest. Since the rows carry the values from
// one step to the next, the order of the steps matters. Status 2 stands for a usage or model
// mistake, 1 for a transfer or file that did not come out whole.
QCommandLineOption block_option()
{
    return QCommandLineOption("block", "Registers per read, 1 to 125: 1 reads each parameter on its own (default), "
                                       "more reads runs of consecutive parameters in one request.", "N", "1");
}

// Progress on standard error: a line each time another 50 rows are done, and at the end.
TransferControl progress_on_stderr(const char* verb)
{
    TransferControl control;
    // The largest size_t marks that nothing has been printed yet. The count is shared through a
    // pointer because the callback lives on after this function returns, and copies of it must go
    // on from the same count.
    auto last = std::make_shared<size_t>(size_t(-1));
    control.progress = [verb, last](size_t done, size_t total) {
        // Whole-number division puts the rows into groups of fifty, and a line is printed when the
        // group changes. With steps of one, 1 is printed, 2 to 49 are not, then 50 and 100 are. A
        // block that jumps from 48 to 60 prints 60, so no exact multiple has to be hit. The last
        // count is let through whatever its group.
        if (*last != size_t(-1) && done / 50 == *last / 50 && done != total)
            return;
        // Keeps the final count from being printed twice when it is reported again.
        if (done == *last)
            return;
        *last = done;
        std::fprintf(stderr, "%s %zu/%zu\n", verb, done, total);
    };
    return control;
}

// Gives the message itself, so callers just return 2 on an empty result. The upper limit is a
// parameter because a write carries fewer registers than a read.
std::optional<int> block_size(const QCommandLineParser& parser, const QCommandLineOption& option, int most)
{
    const auto n = option_number(parser, option, 1, most);
    if (!n)
        verb_failure(nullptr, "--block must be 1 to " + std::to_string(most), 2);
    return n;
}

QCommandLineOption any_model_option()
{
    return QCommandLineOption("any-model", "Use the file even when it names another model than --model, or names "
                                           "ARVO (as files of older tools always do) while --model is another.");
}

// Compares the model the file names with the active one. The same model or no name at all passes,
// and any_model lets every other result pass too. A refusal is explained on standard error here,
// and the caller only has to end the run.
bool file_model_accepted(const QString& path, const ParamEntries& entries, std::span<const ZOLT_code> rows,
                         const std::string& active_model, bool any_model)
{
    const FileModelFacts facts = file_model_facts(entries, active_model, entry_values(rows, entries.values));
    if (any_model || facts.fit == FileModelFit::Same || facts.fit == FileModelFit::Unnamed)
        return true;
    // The advice in the brackets is added for the OlderTool result alone, where the name in the
    // file does not settle which model it belongs to.
    std::fprintf(stderr, "zolt-cli: '%s': %s Nothing was done (--any-model uses it anyway%s).\n", qPrintable(path),
                 file_model_misfit_text(facts).c_str(),
                 facts.fit == FileModelFit::OlderTool ? ", when you know it is a file of this model" : "");
    return false;
}

namespace {

// Has the same option name as block_option, so the message of block_size fits both, but a
// different limit and a help text that tells of the check by reading back.
QCommandLineOption upload_block_option()
{
    return QCommandLineOption("block", "Registers per request, 1 to " + QString::number(kMaxWriteBlockSize) +
                                           ": 1 writes each parameter on its own (default); more writes runs of "
                                           "consecutive parameters with one request each and reads each run back "
                                           "to check every value (--changed-only also reads the drive in blocks).",
                              "N", "1");
}

// Finishes the transfer before it touches the output file, so a failed read without --partial
// leaves an earlier file alone.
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
    const QCommandLineOption block = block_option();
    parser.addOption(block);
    QCommandLineOption partial("partial", "Write the file even when some parameters could not be read "
                                          "(the exit status still says so).");
    parser.addOption(partial);
    if (const auto status = parse_verb_arguments(parser, argc, argv, 0))
        return *status;
    // The parser cannot demand an option by itself, so a missing output is caught here, before the
    // port is opened.
    if (!parser.isSet(output)) {
        std::fprintf(stderr, "zolt-cli: -o FILE is required (see --help)\n");
        return 2;
    }
    const auto blocks = block_size(parser, block);
    if (!blocks)
        return 2;
    // The model's name is checked before the port is touched; its catalogue is built while the
    // line just opened settles (the connection waits for a quiet line before its first request).
    Session session;
    const auto settings = line_settings(session, parser, line, nullptr, ModelStep::CheckName);
    if (!settings)
        return 2;
    const auto link = open_link(*settings, nullptr, line_timeouts(parser, line));
    if (!link)
        return 1;
    if (!activate_model_option(session, parser, line.model, nullptr))
        return 2;

    // Taken after activate_model_option, which builds the catalogue the rows belong to. The span
    // does not own them, so session has to outlive it.
    std::span<ZOLT_code> rows = rows_of_command_thread(session);
    // The link is lent as a plain pointer and stays owned here. It is closed right after the
    // transfer, so the port is not held while the file is written.
    const TransferSummary summary =
        download_parameters(rows, link->get(), settings->InverterAddress, progress_on_stderr("DownLoad"), *blocks);
    (*link)->close();
    const QString file = parser.value(output);
    // Counts whatever was not read, which can be more than what failed: with 200 in total, 150
    // read and 3 failed, 50 are missing. The decisions below rest on this number and not on the
    // failures.
    const size_t missing = summary.total - summary.succeeded();
    if (missing == 0)
        std::printf("%zu read, %zu failed\n", summary.succeeded(), summary.failed);
    else
        std::printf("%zu read, %zu failed, %zu missing\n", summary.succeeded(), summary.failed, missing);
    const TransferOutcome outcome = transfer_outcome("DownLoad", summary, rows);
    // The outcome's summary line is printed only when the drive refused block reads; otherwise the
    // counts above are enough.
    if (summary.blocks_refused)
        std::printf("%s\n", outcome.summary.c_str());
    if (!outcome.report.empty())
        std::fprintf(stderr, "zolt-cli: %s\n", outcome.report.c_str());
    // Returns before save_param_file is called, which is what keeps an existing file as it was.
    if (missing > 0 && !parser.isSet(partial)) {
        std::fprintf(stderr, "zolt-cli: %zu of %zu parameters were not read; '%s' was not written "
                             "(--partial writes what was read)\n",
                     missing, summary.total, qPrintable(file));
        return 1;
    }
    QString error;
    if (!save_param_file(file, rows, session.catalogue.ZOLT_model_name, &error)) {
        std::fprintf(stderr, "zolt-cli: could not write '%s': %s\n", qPrintable(file), qPrintable(error));
        return 1;
    }
    // Reached with missing values only under --partial. The file exists by now, but status 1 keeps
    // a script from taking it for a complete one.
    if (missing > 0) {
        std::fprintf(stderr, "zolt-cli: '%s' was written with %zu of %zu parameters missing\n", qPrintable(file),
                     missing, summary.total);
        return 1;
    }
    return 0;
}

// Reads the file in two ways: read_param_file gives the entries for the model and value checks,
// and load_param_file puts the values into the rows. Both, and the decision to go on, come before
// open_link, so a refused file causes no traffic on the line.
int run_upload(int argc, char** argv)
{
    QCommandLineParser parser;
    parser.setApplicationDescription("Loads a parameter file (as Open File does) and writes its values to the drive "
                                     "(as UpLoad does): to the RAM addresses, or with --eeprom to the parameter "
                                     "addresses the drive keeps over a power cycle. A file with entries that "
                                     "cannot be loaded (bad lines, lines ended by LF alone, keys of no parameter "
                                     "of the model), or a key given twice with different values, or a value "
                                     "outside its parameter's limits (each named with its line on standard "
                                     "error) writes nothing unless --partial is given; a file that names "
                                     "another model, or names ARVO while --model is another, is refused unless "
                                     "--any-model is given. Exit status 0: every value loaded was written, 1: not, "
                                     "or nothing was written, 2: usage or a file of another model.");
    parser.addHelpOption();
    LineOptions line;
    line.add_to(parser);
    QCommandLineOption eeprom("eeprom", "Write to the parameter (EEPROM) addresses.");
    parser.addOption(eeprom);
    QCommandLineOption changed("changed-only", "Read the drive first and write only the values that differ "
                                               "(a parameter that cannot be read is written).");
    parser.addOption(changed);
    const QCommandLineOption block = upload_block_option();
    parser.addOption(block);
    QCommandLineOption partial("partial", "Write the values loaded even when some entries of the file could not "
                                          "be loaded, leaving out keys given twice with different values and "
                                          "values outside their limits (otherwise nothing is written and the "
                                          "exit status is 1).");
    parser.addOption(partial);
    const QCommandLineOption any_model = any_model_option();
    parser.addOption(any_model);
    parser.addPositionalArgument("FILE", "Parameter file to load.");
    if (const auto status = parse_verb_arguments(parser, argc, argv, 1))
        return *status;
    if (parser.positionalArguments().size() != 1) {
        std::fprintf(stderr, "zolt-cli: upload needs exactly one FILE (see --help)\n");
        return 2;
    }
    const auto blocks = block_size(parser, block, kMaxWriteBlockSize);
    if (!blocks)
        return 2;
    Session session;
    // Unlike in run_download the catalogue is needed at once, because the file is loaded into its
    // rows before the line is opened.
    const auto settings = line_settings(session, parser, line, nullptr);
    if (!settings)
        return 2;
    std::span<ZOLT_code> rows = rows_of_command_thread(session);
    const QString file = parser.positionalArguments().first();
    const auto entries = read_param_file(file, "upload");
    // Missing entries do not end the run here: the model check is skipped, and load_param_file
    // decides whether the file can be used.
    if (entries
        && !file_model_accepted(file, *entries, rows, session.catalogue.ZOLT_model_name, parser.isSet(any_model)))
        return 2;
    ParamFileLoad load;
    if (!load_param_file(file, rows, &load)) {
        std::fprintf(stderr, "zolt-cli: could not load '%s': %s\n", qPrintable(file), qPrintable(load.error));
        return 1;
    }
    // Built once for the two messages below. It is empty when no line ended by LF alone was met,
    // so it can be appended without a test.
    const std::string lf_note =
        load.lf_ended == 0 ? std::string()
                           : "; " + std::to_string(load.lf_ended) + " of them on lines ended by LF alone "
                                 "(parameter file lines end with CR LF)";
    // With nothing loaded there is nothing to write, so --partial makes no difference here.
    if (load.loaded == 0) {
        std::fprintf(stderr, "zolt-cli: '%s' holds no value for the model %s (lines must end with CR LF and read "
                             "0xADDR=VALUE); %zu entries not loaded%s; nothing was written\n",
                     qPrintable(file), qPrintable(parser.value(line.model)), load.not_loaded, lf_note.c_str());
        return 1;
    }
    // A file longer than the read limit counts as lost values even when each entry that was read
    // could be loaded.
    const bool lost = load.not_loaded > 0 || load.too_long;
    if (lost)
        std::fprintf(stderr, "zolt-cli: '%s': %zu values loaded, %zu entries not loaded%s%s (see the log)\n",
                     qPrintable(file), load.loaded, load.not_loaded, lf_note.c_str(),
                     load.too_long ? ", and the file is longer than the read limit" : "");
    const std::vector<FileEntryProblem> problems = entries ? check_file_entries(*entries, rows)
                                                           : std::vector<FileEntryProblem> {};
    for (const FileEntryProblem& problem : problems)
        std::fprintf(stderr, "zolt-cli: '%s' %s%s\n", qPrintable(file), problem.text().c_str(),
                     problem.harmless ? " (harmless)" : "");
    // Harmless problems are printed above but do not stop the upload; a harmful one does unless
    // --partial is given.
    const bool harmful = any_harmful(problems);
    if ((lost || harmful) && !parser.isSet(partial)) {
        // leave_out_problem_rows changes the rows it is given, so the number for the message is
        // worked out on a copy. With 100 values loaded and 3 left out it says 97 other values.
        std::vector<ZOLT_code> without(rows.begin(), rows.end());
        const size_t sound = load.loaded - leave_out_problem_rows(without, problems);
        std::fprintf(stderr, "zolt-cli: nothing was written (--partial writes the %zu %svalues loaded)\n", sound,
                     harmful ? "other " : "");
        return 1;
    }
    // Reached only with --partial. This time the real rows are changed, so the doubtful values are
    // not there for the upload to write.
    if (harmful) {
        const size_t left_out = leave_out_problem_rows(rows, problems);
        std::fprintf(stderr, "zolt-cli: %zu of the %zu values loaded are left out\n", left_out, load.loaded);
        // When nothing remains the run ends here, before the port is opened.
        if (left_out == load.loaded) {
            std::fprintf(stderr, "zolt-cli: nothing was written\n");
            return 1;
        }
    }
    const auto link = open_link(*settings, nullptr, line_timeouts(parser, line));
    if (!link)
        return 1;
    UploadOptions options;
    options.eeprom = parser.isSet(eeprom);
    options.changed_only = parser.isSet(changed);
    options.block_size = *blocks;
    // Has to come before the upload, which compares the values just read with those of the file.
    // The result is not used: a failed read does not end the run.
    if (options.changed_only)
        read_drive_values(rows, link->get(), settings->InverterAddress, progress_on_stderr("Read"), *blocks);
    const TransferSummary summary =
        upload_parameters(rows, link->get(), settings->InverterAddress, options, progress_on_stderr("UpLoad"));
    (*link)->close();
    std::printf("%zu written, %zu failed, %zu skipped\n", summary.succeeded(), summary.failed, summary.skipped);
    // The summary line is added when the counts alone do not tell enough: with --changed-only, or
    // when the drive refused block requests.
    const TransferOutcome outcome = transfer_outcome("UpLoad", summary, rows);
    if (options.changed_only || summary.blocks_refused)
        std::printf("%s\n", outcome.summary.c_str());
    if (!outcome.report.empty())
        std::fprintf(stderr, "zolt-cli: %s\n", outcome.report.c_str());
    // The status follows from the upload's own summary. Entries that --partial left out earlier
    // are not counted in it again.
    return summary.complete() ? 0 : 1;
}

// The verbs share this file but are separate objects, each tying its word and help line to its own
// function.
CliVerb download_verb {"download", "Read every parameter from the drive into a parameter file", run_download};
CliVerb upload_verb {"upload", "Write a parameter file's values to the drive", run_upload};

} // namespace
