/*
 * Reads drives over Modbus on several threads, compares each fully read drive with an earlier
 * backup and publishes a new file for it. run_fleet_backup fills in the models' names, then lets
 * workers take lines from a shared counter; back_up_line goes through one line's drives over one
 * connection, and back_up_drive reads, compares and writes a single drive. The workers share the
 * results vector, where each drive has its own slot, and the model registry, which is used here
 * under shared_state_lock.
 */
#include "fleet/fleet_backup.h"

#include "base/diag.h"
#include "base/shared_state.h"
#include "catalog/model_registry.h"
#include "fleet/backup_baseline.h"
#include "fleet/backup_files.h"
#include "link/modbus_connection.h"
#include "params/param_file.h"
#include "params/row_values.h"
#include "params/transfer_report.h"
#include "params/transfers.h"

#include <QDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using fleet_clock = std::chrono::steady_clock;

// Measured on the steady clock, so setting the system time during a backup does not distort the
// duration.
double fleet_seconds_since(fleet_clock::time_point start)
{
    return std::chrono::duration<double>(fleet_clock::now() - start).count();
}

// The model's rows without any value, for one drive's DownLoad.
std::vector<ZOLT_code> fresh_rows(const std::string& model)
{
    // The lock covers only the lookup and the copying. The long transfer then works on the drive's
    // own rows, so lines do not hold each other up and drives of one model do not mix their
    // values.
    std::lock_guard lock(shared_state_lock());
    const ZOLT_data* data = find_model(model);
    std::vector<ZOLT_code> rows(data->ZOLT_code.begin(), data->ZOLT_code.end());
    for (ZOLT_code& row : rows)
        row_values::fresh(row);
    return rows;
}

// Why a DownLoad did not read every parameter, in one line.
std::string incomplete_text(const TransferSummary& summary, std::span<const ZOLT_code> rows)
{
    std::string text = std::to_string(summary.succeeded()) + " of " + std::to_string(summary.total)
                     + " parameters read";
    if (!summary.stop_reason.empty() || !summary.stopped_at.empty())
        text += "; " + stop_reason_text(summary);
    constexpr size_t kCodesNamed = 5;
    if (const std::string codes = failed_row_codes(summary, rows, kCodesNamed); !codes.empty())
        text += "; failed: " + codes;
    return text;
}

// Compares the rows just read at read_at with the drive's newest good earlier backup in folder.
void compare_with_previous(DriveBackup& result, const QString& folder, std::span<const ZOLT_code> rows,
                           std::chrono::system_clock::time_point read_at)
{
    BackupBaseline baseline = find_backup_baseline(folder, rows, backup_stamp(read_at));
    result.passed_over = std::move(baseline.passed_over);
    // Without a baseline, changes stays empty and previous keeps its default None, unless earlier
    // backups exist and none was good.
    if (!baseline.entries) {
        if (baseline.unreadable_only)
            result.previous = DriveBackup::Previous::Unreadable;
        return;
    }
    result.previous_file = baseline.file;
    result.previous = DriveBackup::Previous::Compared;
    result.changes = diff_values(rows, entry_values(rows, baseline.entries->values), current_values(rows),
                                 rows_with_keys(rows, baseline.entries->unusable_keys));
}

DriveBackup back_up_drive(const InventoryDrive& drive, ModbusConnection& link, const FleetBackupOptions& options)
{
    const auto start = fleet_clock::now();
    const diag::LogTag tag(drive.name);  // lines of drives read at the same time tell them apart
    DriveBackup result;
    std::vector<ZOLT_code> rows = fresh_rows(drive.model);
    const TransferSummary summary = download_parameters(rows, &link, uint8_t(drive.slave), {}, options.block_size);
    // Taken once, after the read: the same time goes into the search for a baseline and into the
    // new file's name, so the two cannot disagree.
    const auto read_at = std::chrono::system_clock::now();
    result.rows = summary.succeeded();
    result.total = summary.total;
    // An empty failure means success. The duration is set here, so every way out of the function
    // carries it.
    auto done = [&](std::string failure) {
        result.ok = failure.empty();
        result.failure = std::move(failure);
        result.seconds = fleet_seconds_since(start);
        return result;
    };
    if (summary.succeeded() != summary.total || summary.no_connection)
        return done(incomplete_text(summary, rows));

    const QString folder = QDir(options.out_dir).filePath(QString::fromStdString(drive.name));
    if (std::string problem = make_drive_folder(options.out_dir, QString::fromStdString(drive.name));
        !problem.empty())
        return done(std::move(problem));
    // Has to come before publishing: afterwards the folder would already hold this very backup as
    // its newest.
    compare_with_previous(result, folder, rows, read_at);
    const auto published =
        publish_new_file(folder, QString::fromStdString(backup_stamp(read_at)), QStringLiteral(".txt"),
                         [&](const QString& path, QString* error) { return save_param_file(path, rows, drive.model, error); });
    if (published.path.isEmpty())
        return done(published.error.toStdString());
    result.file = published.path;
    return done({});
}

void back_up_line(const FleetLine& line, std::span<const InventoryDrive> drives, const FleetBackupOptions& options,
                  std::vector<DriveBackup>& results, const std::function<void(size_t, const DriveBackup&)>& on_done)
{
    std::unique_ptr<ModbusConnection> link;
    std::string open_failure;
    auto open = [&] {
        link = std::make_unique<ModbusConnection>(line.settings, options.timeouts);
        if (auto error = link->open())
            open_failure = "cannot open port '" + line.settings.Address + "': " + error->text;
        else
            open_failure.clear();
    };
    open();
    for (size_t k = 0; k < line.drives.size(); ++k) {
        const size_t index = line.drives[k];
        DriveBackup& result = results[index];
        if (open_failure.empty()) {
            result = back_up_drive(drives[index], *link, options);
        } else {
            // The drive is not tried: ok stays false and rows 0. The total still comes from the
            // model, so the summary can say "0 of 626 parameters".
            result.failure = open_failure;
            result.total = download_total(fresh_rows(drives[index].model));
        }
        // Called without a lock, so calls for drives of different lines can overlap and on_done
        // must allow for that.
        if (on_done)
            on_done(index, result);
        // A drive that stopped answering may have taken the connection with it (a gateway that
        // hung up): the next drive gets a new one.
        if (!result.ok && open_failure.empty() && k + 1 < line.drives.size()) {
            // If this opening fails, open_failure stays set, and each remaining drive of the line
            // reports it without another attempt.
            link->close();
            open();
        }
    }
    link->close();
}

} // namespace

// With no lines the answer is still 1; 5 lines give 5 and 40 give 16.
int default_jobs(size_t lines) { return int(std::clamp<size_t>(lines, 1, 16)); }

std::string DriveBackup::changed_text() const
{
    // Checked before previous, because a drive whose file could not be written has failed although
    // its comparison is filled in.
    if (!ok)
        return {};
    switch (previous) {
    case Previous::None: return "first";
    case Previous::Unreadable: return "unreadable";
    case Previous::Compared: break;
    }
    return std::to_string(changes.size());
}

std::vector<DriveBackup> run_fleet_backup(std::span<const InventoryDrive> drives, std::span<const FleetLine> lines,
                                          const FleetBackupOptions& options,
                                          const std::function<void(size_t, const DriveBackup&)>& on_done)
{
    {
        // Rows carry their names once filled in; every drive copies its model's rows.
        std::lock_guard lock(shared_state_lock());
        // The enclosing block ends before the workers start, since fresh_rows takes the same lock:
        // held any longer, it would keep them waiting while this function waits to join them.
        for (const InventoryDrive& drive : drives)
            if (ZOLT_data* model = find_model(drive.model))
                fill_in_names(*model);
    }
    // Sized before the threads start and not resized after, so workers can write to their own
    // elements without a lock.
    std::vector<DriveBackup> results(drives.size());
    std::atomic<size_t> next_line {0};
    auto worker = [&] {
        // The atomic increment hands out each index once, so one line stays with one thread and
        // its drives are not read at the same time.
        for (size_t i = next_line++; i < lines.size(); i = next_line++)
            back_up_line(lines[i], drives, options, results, on_done);
    };
    // Counts the calling thread too: 8 jobs for 3 lines give 3 threads, 2 of them started below. A
    // jobs value under 1 counts as 1, and without lines the single worker finds nothing to do.
    const size_t threads = std::clamp<size_t>(size_t(std::max(options.jobs, 1)), 1, std::max<size_t>(lines.size(), 1));
    std::vector<std::thread> workers;
    for (size_t t = 1; t < threads; ++t)
        workers.emplace_back(worker);
    worker();
    for (std::thread& w : workers)
        w.join();
    return results;
}
