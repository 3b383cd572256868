/*
 * Examines the file a Save is about to replace and sets a copy of it aside. A path that is not a
 * regular file counts as nothing to replace in both checks. The copy is taken from the path
 * itself, so it has to be made before the new content is written.
 */
#include "params/save_guard.h"

#include "base/diag.h"
#include "params/param_file.h"

#include <QFile>
#include <QFileInfo>

std::optional<size_t> existing_file_values(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    const auto entries = read_param_file(path, "Save");
    return entries ? entries->values.size() : 0;
}

QString kept_copy_path(const QString& path) { return path + QStringLiteral(".bak"); }

bool keep_copy_of_file(const QString& path, QString* error)
{
    if (!QFileInfo(path).isFile())
        return true;
    const QString copy = kept_copy_path(path);
    QFile previous(copy);
    // QFile::copy does not overwrite an existing file, so the earlier copy has to be removed
    // first.
    if (previous.exists() && !previous.remove()) {
        *error = QString("the earlier copy %1 cannot be replaced (%2)").arg(copy, previous.errorString());
        return false;
    }
    QFile file(path);
    if (!file.copy(copy)) {
        *error = QString("%1 cannot be copied to %2 (%3)").arg(path, copy, file.errorString());
        return false;
    }
    Log("Save: the file replaced is kept as", copy);
    return true;
}
