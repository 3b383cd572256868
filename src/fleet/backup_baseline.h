// The baseline of a drive's backup: its newest earlier backup that is good, against which the
// rows just read count as changed or not. Plain C++ (Qt Core only).
#pragma once

#include "catalog/ZOLT_data.h"
#include "params/param_file.h"

#include <QString>

#include <optional>
#include <span>
#include <string>
#include <vector>

struct BackupBaseline {
    QString file;                       // the baseline; empty when there is none
    std::optional<ParamEntries> entries;  // its entries
    // Backups passed over on the way, newest first: "20261215T181500Z.txt could not be read",
    // "20301215T000000Z.txt is dated in the future".
    std::vector<std::string> passed_over;
    bool unreadable_only = false;  // no baseline, and backups were passed over as not good
};

// The newest file in folder with a backup name (see newest_backup) whose time is not after
// now_stamp (a backup_stamp) and that is a good backup of rows' model: a plain file (a symbolic
// link is not followed), read whole, every line an entry, every parameter given a value and no
// other key. Files dated later are passed over, as are those that are not good.
BackupBaseline find_backup_baseline(const QString& folder, std::span<const ZOLT_code> rows,
                                    const std::string& now_stamp);
