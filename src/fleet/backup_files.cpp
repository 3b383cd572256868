#include "fleet/backup_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <atomic>
#include <ctime>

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
    // QFile::rename refuses a name that is taken (on Linux the rename itself refuses to replace
    // a file), so a name an earlier backup has is passed over.
    constexpr int kMostNamesTried = 1000;
    for (int n = 1; n <= kMostNamesTried; ++n) {
        const QString name = n == 1 ? stem + ext : QStringLiteral("%1-%2%3").arg(stem).arg(n).arg(ext);
        const QString target = QDir(dir).filePath(name);
        QFile file(temporary);
        if (file.rename(target))
            return {target, {}};
        if (!QFileInfo::exists(target)) {
            const QString reason = file.errorString();
            QFile::remove(temporary);
            return {{}, QStringLiteral("could not name the file '%1': %2").arg(target, reason)};
        }
    }
    QFile::remove(temporary);
    return {{}, QStringLiteral("could not name the file: '%1' and %2 more names are taken")
                    .arg(QDir(dir).filePath(stem + ext))
                    .arg(kMostNamesTried - 1)};
}

std::optional<QString> newest_backup(const QString& folder)
{
    // Made for each call: drives of several lines look for their backups at the same time.
    const QRegularExpression pattern(QStringLiteral("^(\\d{8}T\\d{6}Z)(?:-(\\d{1,9}))?\\.txt$"));
    std::optional<QString> newest;
    QString newest_stamp;
    long long newest_n = 0;
    const QStringList names = QDir(folder).entryList({QStringLiteral("*.txt")}, QDir::Files);
    for (const QString& name : names) {
        const QRegularExpressionMatch match = pattern.match(name);
        if (!match.hasMatch())
            continue;
        const QString stamp = match.captured(1);
        const long long n = match.captured(2).isEmpty() ? 1 : match.captured(2).toLongLong();
        if (!newest || stamp > newest_stamp || (stamp == newest_stamp && n > newest_n)) {
            newest = QDir(folder).filePath(name);
            newest_stamp = stamp;
            newest_n = n;
        }
    }
    return newest;
}
