#include "fleet/backup_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>

#include <sys/stat.h>
#include <unistd.h>

std::string backup_stamp(std::chrono::system_clock::time_point time)
{
    const std::time_t t = std::chrono::system_clock::to_time_t(time);
    std::tm utc {};
    gmtime_r(&t, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

FileWriter text_writer(std::string text)
{
    return [text = std::move(text)](const QString& path, QString* error) {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            *error = file.errorString();
            return false;
        }
        if (file.write(text.data(), qint64(text.size())) != qint64(text.size())) {
            *error = file.errorString();
            file.cancelWriting();
            return false;
        }
        if (!file.commit()) {
            *error = file.errorString();
            return false;
        }
        return true;
    };
}

std::string make_drive_folder(const QString& parent, const QString& name)
{
    const QString path = QDir(parent).filePath(name);
    // QFileInfo looks at a symbolic link itself (lstat) for isSymLink(), and at its target for
    // the rest.
    if (!QFileInfo(path).isSymLink() && !QFileInfo::exists(path))
        QDir().mkpath(path);
    const QFileInfo folder(path);
    if (folder.isSymLink())
        return "'" + path.toStdString() + "' is a symbolic link; the backup does not follow it";
    if (!folder.isDir())
        return "cannot make the folder '" + path.toStdString() + "'";
    return {};
}

namespace {

enum class Naming { Done, Taken, Failed };

// Gives the file `from` the name `to` unless something has that name (a file, a folder, a
// symbolic link, whether or not it leads anywhere): never replaces, never follows a link.
// QFile::rename does not do: where the system's rename cannot refuse to replace, it copies,
// and the copy goes through a link that leads nowhere.
Naming name_without_replacing(const QString& from, const QString& to, QString* error)
{
    const QByteArray source = QFile::encodeName(from), target = QFile::encodeName(to);
    // A hard link is made only under a name nobody has.
    if (::link(source.constData(), target.constData()) == 0) {
        ::unlink(source.constData());
        return Naming::Done;
    }
    if (errno == EEXIST)
        return Naming::Taken;
    if (errno == EPERM || errno == ENOTSUP || errno == EOPNOTSUPP) {
        // A file system without hard links: rename, which replaces a link at the name without
        // following it, where nothing has the name.
        struct stat taken {};
        if (::lstat(target.constData(), &taken) == 0)
            return Naming::Taken;
        if (::rename(source.constData(), target.constData()) == 0)
            return Naming::Done;
    }
    *error = QString::fromLocal8Bit(std::strerror(errno));
    return Naming::Failed;
}

} // namespace

PublishedFile publish_new_file(const QString& dir, const QString& stem, const QString& ext, const FileWriter& write)
{
    // A name no other writer uses: the process id and a count within the process.
    static std::atomic<unsigned> written {0};
    const QString temporary = QDir(dir).filePath(QStringLiteral(".%1.%2-%3.partial")
                                                     .arg(stem)
                                                     .arg(qint64(::getpid()))
                                                     .arg(written++));
    QString error;
    if (!write(temporary, &error)) {
        QFile::remove(temporary);
        return {{}, QStringLiteral("could not write in '%1': %2").arg(dir, error)};
    }
    // A name an earlier backup (or anything else) has is passed over.
    constexpr int kMostNamesTried = 1000;
    for (int n = 1; n <= kMostNamesTried; ++n) {
        const QString name = n == 1 ? stem + ext : QStringLiteral("%1-%2%3").arg(stem).arg(n).arg(ext);
        const QString target = QDir(dir).filePath(name);
        QString reason;
        switch (name_without_replacing(temporary, target, &reason)) {
        case Naming::Done: return {target, {}};
        case Naming::Taken: continue;
        case Naming::Failed: break;
        }
        QFile::remove(temporary);
        return {{}, QStringLiteral("could not name the file '%1': %2").arg(target, reason)};
    }
    QFile::remove(temporary);
    return {{}, QStringLiteral("could not name the file: '%1' and %2 more names are taken")
                    .arg(QDir(dir).filePath(stem + ext))
                    .arg(kMostNamesTried - 1)};
}

std::vector<BackupName> backups_newest_first(const QString& folder)
{
    // Made for each call: drives of several lines look for their backups at the same time.
    const QRegularExpression pattern(QStringLiteral("^(\\d{8}T\\d{6}Z)(?:-(\\d{1,9}))?\\.txt$"));
    struct Found {
        BackupName name;
        long long n = 1;
    };
    std::vector<Found> found;
    // Symbolic links are listed too (QDir::System adds those that lead nowhere), so that whoever
    // reads them can say that they are not followed.
    const QStringList names = QDir(folder).entryList({QStringLiteral("*.txt")}, QDir::Files | QDir::System);
    for (const QString& name : names) {
        const QRegularExpressionMatch match = pattern.match(name);
        if (!match.hasMatch())
            continue;
        const long long n = match.captured(2).isEmpty() ? 1 : match.captured(2).toLongLong();
        found.push_back({{QDir(folder).filePath(name), match.captured(1).toStdString()}, n});
    }
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.name.stamp != b.name.stamp ? a.name.stamp > b.name.stamp : a.n > b.n;
    });
    std::vector<BackupName> newest_first;
    for (Found& f : found)
        newest_first.push_back(std::move(f.name));
    return newest_first;
}

std::optional<QString> newest_backup(const QString& folder)
{
    const std::vector<BackupName> backups = backups_newest_first(folder);
    if (backups.empty())
        return std::nullopt;
    return backups.front().path;
}
