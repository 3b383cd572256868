/*
 * Picks the backup that freshly read rows are compared with. The search walks the folder's backups
 * from the newest and stops at the first whose entries match the model's parameter keys. Each one
 * rejected before it leaves a line of text with the reason, so the caller can tell an empty folder
 * from one with nothing usable.
 */
#include "fleet/backup_baseline.h"

#include "fleet/backup_files.h"

#include <QFileInfo>

#include <unordered_set>

namespace {

// Why entries are no good backup of the rows' model; empty when they are one. A backup is
// written only when every parameter was read, so anything less is a damaged file, or one of
// another model.
std::string backup_entries_problem(const ParamEntries& entries, bool too_long, std::span<const ZOLT_code> rows)
{
    if (too_long)
        return "is longer than a parameter file can be";
    if (entries.unusable_lines > 0)
        return "has " + std::to_string(entries.unusable_lines) + " lines that are no entry";
    std::unordered_set<std::string> keys;
    for (const ZOLT_code& row : rows)
        if (!row.FirstMenu)
            keys.insert(param_key(row));
    size_t given = 0;
    for (const auto& [key, value] : entries.values) {
        if (!keys.contains(key))
            return "has the key " + key + " of no parameter of the model";
        ++given;
    }
    // Unknown keys have already returned above, so a short count means parameters without a value,
    // as in "gives 199 of 200 parameters".
    if (given < keys.size())
        return "gives " + std::to_string(given) + " of " + std::to_string(keys.size()) + " parameters";
    return {};
}

} // namespace

BackupBaseline find_backup_baseline(const QString& folder, std::span<const ZOLT_code> rows,
                                    const std::string& now_stamp)
{
    BackupBaseline baseline;
    for (const BackupName& backup : backups_newest_first(folder)) {
        const std::string name = QFileInfo(backup.path).fileName().toStdString();
        // Stamps such as 20261215T181500Z have fixed-width fields, so comparing them as text
        // orders them by time. A future date alone leaves unreadable_only unset.
        if (backup.stamp > now_stamp) {
            baseline.passed_over.push_back(name + " is dated in the future");
            continue;
        }
        if (QFileInfo(backup.path).isSymLink()) {
            baseline.passed_over.push_back(name + " is a symbolic link, not followed");
            baseline.unreadable_only = true;
            continue;
        }
        bool too_long = false;
        std::optional<ParamEntries> entries = read_param_file(backup.path, "backup", &too_long);
        const std::string problem =
            entries ? backup_entries_problem(*entries, too_long, rows) : std::string("could not be read");
        if (!problem.empty()) {
            baseline.passed_over.push_back(name + " " + problem);
            baseline.unreadable_only = true;
            continue;
        }
        baseline.file = backup.path;
        baseline.entries = std::move(entries);
        // Newer backups may have set this before a good one was found; their reasons stay in
        // passed_over.
        baseline.unreadable_only = false;
        return baseline;
    }
    return baseline;
}
