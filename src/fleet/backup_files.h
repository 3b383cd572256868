// Files of a fleet backup: names that sort by time, files that appear whole or not at all and
// never replace another, and the newest backup of a drive. Plain C++ (Qt Core only).
#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The time in UTC as file names carry it, sortable as text: "20261215T181500Z".
std::string backup_stamp(std::chrono::system_clock::time_point time);

// Writes a complete file at a path it is given; false (with the reason in *error) when it could not.
using FileWriter = std::function<bool(const QString& path, QString* error)>;

// Writes a new file dir/STEM.EXT through write and gives its path; when that name is taken (two
// backups in one second), dir/STEM-2.EXT, dir/STEM-3.EXT and so on. The file is written under a
// hidden temporary name and then given its name only where no file has it, so it appears
// complete or not at all and never replaces a file. Gives the reason when it cannot.
struct PublishedFile {
    QString path;   // the file written; empty when none was
    QString error;  // why not
};
PublishedFile publish_new_file(const QString& dir, const QString& stem, const QString& ext, const FileWriter& write);

// Makes the folder name in parent (making parent first where it is missing), or finds it there,
// for a drive's backups. A symbolic link in its place is refused, not followed: it could lead the
// backup to write, or read earlier backups, anywhere. Gives why not; empty when the folder is there.
std::string make_drive_folder(const QString& parent, const QString& name);

// A FileWriter for text.
FileWriter text_writer(std::string text);

// The backup files in a drive's folder, newest first: of the files named STAMP.txt or
// STAMP-N.txt (as publish_new_file names them), the latest stamp first, and of one stamp the
// highest N.
struct BackupName {
    QString path;
    std::string stamp;  // "20261215T181500Z"
};
std::vector<BackupName> backups_newest_first(const QString& folder);

// The newest of them; nothing when there is none.
std::optional<QString> newest_backup(const QString& folder);
