// A fleet backup: every drive of an inventory read into a parameter file of its own, the lines
// at the same time and the drives of one line one after another. Plain C++ (Qt Core only).
#pragma once

#include "fleet/fleet_lines.h"
#include "fleet/inventory.h"
#include "link/modbus_connection.h"
#include "params/param_diff.h"

#include <QString>

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <vector>

struct FleetBackupOptions {
    QString out_dir;     // each drive's files go to out_dir/NAME/
    int jobs = 1;        // lines reached at the same time
    int block_size = 1;  // registers per read (see download_parameters)
    LinkTimeouts timeouts;  // of every line's connection
};

// Lines reached at the same time unless told otherwise: every line, up to 16.
int default_jobs(size_t lines);

// What became of one drive.
struct DriveBackup {
    bool ok = false;
    std::string failure;  // why not, in one line
    size_t rows = 0;      // parameters read
    size_t total = 0;     // parameters the model has
    double seconds = 0;   // reading the drive and writing its file
    QString file;         // the file written
    // The drive's newest good earlier backup (see find_backup_baseline), and the rows that differ
    // from it; Unreadable: there are earlier backups, but none is good.
    enum class Previous { None, Compared, Unreadable };
    Previous previous = Previous::None;
    QString previous_file;
    std::vector<DiffRow> changes;
    std::vector<std::string> passed_over;  // earlier backups not taken, and why
    // "first" (no earlier backup), the number of rows changed, or "unreadable" (no earlier
    // backup is good); empty for a drive that failed.
    std::string changed_text() const;
};

// Backs up every drive. Lines run on up to options.jobs threads; the drives of a line run in
// inventory order over one connection, which is opened again after a drive that failed, so that
// a connection a gateway dropped does not fail the rest of its line. A drive
// whose every parameter was read is compared with its newest good earlier backup and written to
// out_dir/NAME/STAMP.txt (see publish_new_file) in the parameter-file format, STAMP the UTC time
// it was read; a drive not read whole writes nothing, and no earlier file is ever touched.
// on_done, when given, is called on the worker threads as each drive is done, with its
// inventory index. Results are by inventory index.
std::vector<DriveBackup> run_fleet_backup(std::span<const InventoryDrive> drives, std::span<const FleetLine> lines,
                                          const FleetBackupOptions& options,
                                          const std::function<void(size_t, const DriveBackup&)>& on_done = {});
