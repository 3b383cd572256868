/*
 * Turns finished DriveBackup results into text, one line at a time for a person or all together as
 * CSV. Both forms take the status wording from backup_status and the time from summary_seconds, so
 * they agree with each other. The functions work from their arguments alone and keep no state.
 */
#include "fleet/backup_summary.h"

#include "base/csv_field.h"

#include <QFileInfo>

#include <cstdio>

namespace {

std::string summary_seconds(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", seconds);
    return text;
}

} // namespace

std::string backup_status(const DriveBackup& result)
{
    return result.ok ? std::string("ok") : "failed: " + result.failure;
}

std::string backup_summary_line(const InventoryDrive& drive, const DriveBackup& result)
{
    std::string line = drive.name + ": " + backup_status(result) + " (" + std::to_string(result.rows) + " of "
                     + std::to_string(result.total) + " parameters in " + summary_seconds(result.seconds) + " s)";
    // A drive can fail after its comparison was made; the line then stops at the reason and the
    // counts.
    if (!result.ok)
        return line;
    std::string passed_over;
    for (const std::string& note : result.passed_over)
        passed_over += "; " + note;
    const std::string previous = QFileInfo(result.previous_file).fileName().toStdString();
    switch (result.previous) {
    case DriveBackup::Previous::None: return line + ", first backup" + passed_over;
    case DriveBackup::Previous::Unreadable: return line + ", no earlier backup is readable" + passed_over;
    case DriveBackup::Previous::Compared: break;
    }
    return line + ", " + std::to_string(result.changes.size()) + " changed since " + previous + passed_over;
}

std::string backup_summary_csv(std::span<const InventoryDrive> drives, std::span<const DriveBackup> results)
{
    std::string text = "name,port,slave,model,status,rows,seconds,changed\n";
    // Drives and results are paired by index; if the lengths differ, the table ends with the
    // shorter.
    for (size_t i = 0; i < drives.size() && i < results.size(); ++i) {
        const InventoryDrive& d = drives[i];
        const DriveBackup& r = results[i];
        // The status is passed through csv_field because a failure reason is free text;
        // changed_text() gives a fixed word, a count or nothing.
        text += csv_field(d.name) + ',' + csv_field(d.port) + ',' + std::to_string(d.slave) + ',' + csv_field(d.model)
              + ',' + csv_field(backup_status(r)) + ',' + std::to_string(r.rows) + ',' + summary_seconds(r.seconds)
              + ',' + r.changed_text() + '\n';
    }
    return text;
}
