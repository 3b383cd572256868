// What a Save would replace: the values an existing parameter file holds, and the copy of it that
// is kept beside the new file (NAME.bak, one generation) so that a mistaken Save can be undone.
// Plain C++ (Qt Core only).
#pragma once

#include <QString>

#include <cstddef>
#include <optional>

// The number of values the file at path holds (its readable entries); none when there is no file
// there. A file that exists but cannot be read, or is no parameter file, holds 0.
std::optional<size_t> existing_file_values(const QString& path);

// The name under which the file that a Save replaces is kept: path + ".bak".
QString kept_copy_path(const QString& path);

// Copies the file at path to kept_copy_path(path), replacing an earlier copy; true when there is
// no file at path. On failure `error` gets the reason and the earlier copy may be gone.
bool keep_copy_of_file(const QString& path, QString* error);
