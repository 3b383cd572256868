// zolt-cli backup: every drive of an inventory backed up into a parameter file of its own, the
// lines at the same time, with a summary of what was read and what changed since the last time.
#include "cli_arguments.h"
#include "cli_inventory.h"
#include "cli_line.h"
#include "cli_transfer.h"
#include "cli_verbs.h"

#include "fleet/backup_files.h"
#include "fleet/backup_summary.h"
#include "fleet/fleet_backup.h"
#include "fleet/fleet_lines.h"
#include "fleet/inventory.h"
#include "params/param_diff.h"
#include "params/transfer_plan.h"

#include <QCommandLineParser>
#include <QDir>

#include <chrono>
#include <cstdio>
#include <mutex>

namespace {

// Keeps the option objects together, because the same objects are registered with the parser and
// later used to look up their values. A new option needs a member here and an entry in the
// addOptions call.
struct BackupOptions {
    QCommandLineOption inventory = inventory_option();
    QCommandLineOption out {"out", "Folder of the backup: each drive's file goes to DIR/NAME/UTCTIME.txt, the "
                                   "summary to DIR/backup-UTCTIME.csv.",
                            "DIR"};
    QCommandLineOption jobs {"jobs", "Lines backed up at the same time, 1 to 64 (default: every line, up to 16).",
                             "N"};
    QCommandLineOption block = block_option();
    // The default is taken from LinkTimeouts rather than repeated as a number, so the two cannot
    // drift apart.
    QCommandLineOption timeout = timeout_option(int(LinkTimeouts {}.answer.count()));
    QCommandLineOption changes {"changes", "Print each row that changed since the drive's previous backup: the "
                                           "drive's name, then code, name, old and new value as diff prints them."};
};

// Works in three stages. Arguments and inventory are checked first, and each failure there returns
// 2 before a folder is made or a drive contacted. Then run_fleet_backup reads the drives, with
// progress on standard error. Last, the results go to standard output and the summary file. Keep
// new checks in the first stage, since status 2 promises that nothing was touched.
int run_backup(int argc, char** argv)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Backs up every drive of an inventory. Drives on one serial port or one Modbus TCP host and port are read "
        "one after another over one connection; different lines at the same time. A drive's file is written only "
        "when every parameter was read, and never replaces an earlier one. Prints a line per drive and writes the "
        "summary CSV (name,port,slave,model,status,rows,seconds,changed; changed counts the rows that differ from "
        "the drive's previous backup, 'first' when there is none). Exit status 0: every drive was backed up, 1: "
        "some were not, 2: a bad inventory or usage (then no drive is touched and nothing written).");
    parser.addHelpOption();
    const BackupOptions o;
    parser.addOptions({o.inventory, o.out, o.jobs, o.block, o.timeout, o.changes});
    if (const auto status = parse_verb_arguments(parser, argc, argv, 0))
        return *status;
    if (const auto missing = missing_options(parser, {&o.inventory, &o.out}))
        return verb_failure("backup", *missing, 2);
    const auto block = option_number(parser, o.block, 1, kMaxBlockSize);
    if (!block)
        return verb_failure("backup", "--block must be 1 to " + std::to_string(kMaxBlockSize), 2);
    // --jobs has no default value, so the result is empty both when it is absent and when it is
    // bad. isSet tells the two apart: absent falls through to default_jobs, while 0 or 65 is
    // refused.
    const auto jobs = option_number(parser, o.jobs, 1, 64);
    if (parser.isSet(o.jobs) && !jobs)
        return verb_failure("backup", "--jobs must be 1 to 64", 2);
    const auto timeout = timeout_value(parser, o.timeout, "backup");
    if (!timeout)
        return 2;

    const auto plant = read_plant(parser.value(o.inventory).toStdString(), "backup");
    if (!plant)
        return 2;
    // References into plant, which lives until the function returns and so outlasts the backup
    // run.
    const auto& drives = plant->drives;
    const auto& lines = plant->lines;

    FleetBackupOptions options;
    options.out_dir = parser.value(o.out);
    options.jobs = jobs ? *jobs : default_jobs(lines.size());
    options.block_size = *block;
    options.timeouts.answer = *timeout;
    // mkpath also succeeds when the folder already exists, so repeated backups can share one
    // folder.
    if (!QDir().mkpath(options.out_dir))
        return verb_failure("backup", "cannot make the folder '" + options.out_dir.toStdString() + "'", 2);

    // Taken once, before the run, so the name of the summary carries the start time however long
    // the drives take.
    const std::string stamp = backup_stamp(std::chrono::system_clock::now());
    // The number shown is capped by the lines there are: --jobs 8 with 3 lines prints "3 at a
    // time".
    std::fprintf(stderr, "backup: %zu drive%s on %zu line%s, %d at a time\n", drives.size(),
                 drives.size() == 1 ? "" : "s", lines.size(), lines.size() == 1 ? "" : "s",
                 std::min<int>(options.jobs, int(lines.size())));
    // Lines run at the same time, so the callback takes this lock to report one drive after
    // another.
    std::mutex progress;
    // results[i] belongs to drives[i], and the index given to the callback counts the same way.
    // The printing below depends on this shared order.
    const std::vector<DriveBackup> results =
        run_fleet_backup(drives, lines, options, [&](size_t index, const DriveBackup& result) {
            std::lock_guard lock(progress);
            std::fprintf(stderr, "backup: %s\n", backup_summary_line(drives[index], result).c_str());
        });

    // Prints every drive again, now on standard output and in inventory order, whereas the
    // progress lines come in the order the drives finish. Output sent to a file is therefore
    // comparable between runs.
    size_t failed = 0;
    for (size_t i = 0; i < drives.size(); ++i) {
        std::printf("%s\n", backup_summary_line(drives[i], results[i]).c_str());
        // The negated bool adds 1 for a failed drive and 0 for a good one.
        failed += !results[i].ok;
    }
    // The rows follow after all drive lines. Each starts with the drive's name and a tab, so rows
    // of different drives can be told apart or filtered.
    if (parser.isSet(o.changes))
        for (size_t i = 0; i < drives.size(); ++i)
            for (const DiffRow& row : results[i].changes)
                std::printf("%s\t%s\n", drives[i].name.c_str(), diff_line(row).c_str());
    // An empty path in the result means that the file was not written, and error then holds the
    // reason.
    const auto summary = publish_new_file(options.out_dir, QString::fromStdString("backup-" + stamp),
                                          QStringLiteral(".csv"), text_writer(backup_summary_csv(drives, results)));
    // The drive files are separate from the summary, so the count is still printed. The status is
    // 1 here even when every drive was backed up.
    if (summary.path.isEmpty()) {
        std::printf("%zu of %zu drives backed up; the summary was not written\n", drives.size() - failed,
                    drives.size());
        return verb_failure("backup", "summary: " + summary.error.toStdString(), 1);
    }
    std::printf("%zu of %zu drives backed up; summary in %s\n", drives.size() - failed, drives.size(),
                qPrintable(summary.path));
    // With 2 failures among 10 drives the line above reads "8 of 10 drives backed up" and the
    // status is 1.
    return failed == 0 ? 0 : 1;
}

CliVerb backup_verb {"backup", "Back up every drive of an inventory, line by line in parallel", run_backup};

} // namespace
