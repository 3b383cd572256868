// Backup file names: sortable UTC stamps, files that never replace another, the newest backup.
#include "fleet/backup_files.h"

#include "test_files.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono;

// Runs the backup file helpers on a real temporary folder per test, so names, contents and
// leftovers are checked as they lie on disk. Stamps are checked first, since the file names are
// built from them. The publishing tests then pass a stamp, an extension and a writer callback, and
// look at the path or error that comes back. The last test fills a folder with plain names and
// asks which one counts as newest. The tests share no state.
TEST(BackupFiles, StampsAreUtcAndSortAsText)
{
    // sys_days counts days in UTC, so the expected stamps do not depend on the time zone of the
    // machine running the test.
    const auto at = [](int y, unsigned m, unsigned d, int h, int min, int s) {
        return system_clock::time_point(sys_days(year(y) / month(m) / day(d))) + hours(h) + minutes(min) + seconds(s);
    };
    EXPECT_EQ(backup_stamp(at(2026, 12, 15, 18, 15, 0)), "20261215T181500Z");
    // Fractions of a second are cut, not rounded: 03:04:05.999 stays 030405. One-digit parts are
    // padded with a zero, which keeps every stamp here the same width.
    EXPECT_EQ(backup_stamp(at(2027, 1, 2, 3, 4, 5) + milliseconds(999)), "20270102T030405Z");
    // One second apart across a year's end: the first differing character is the 6 against the 7
    // of the year, so text order follows time.
    EXPECT_LT(backup_stamp(at(2026, 12, 31, 23, 59, 59)), backup_stamp(at(2027, 1, 1, 0, 0, 0)));
}

TEST(BackupFiles, ANewFileNeverReplacesAnother)
{
    QTemporaryDir dir;
    const QDir folder(dir.path());
    // The stamp is the same on each call, so the second and third calls meet a name already taken.
    auto publish = [&](const char* text) {
        const PublishedFile result = publish_new_file(dir.path(), "20261215T181500Z", ".txt", text_writer(text));
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this lambda
        // returns a name.
        EXPECT_TRUE(result.error.isEmpty()) << result.error.toStdString();
        return QFileInfo(result.path).fileName();
    };
    EXPECT_EQ(publish("first"), "20261215T181500Z.txt");
    EXPECT_EQ(publish("second"), "20261215T181500Z-2.txt");
    EXPECT_EQ(publish("third"), "20261215T181500Z-3.txt");
    // Read only after all three were published, so a later call that overwrote an earlier file
    // would show here.
    EXPECT_EQ(read_file(folder.filePath("20261215T181500Z.txt")), "first");
    EXPECT_EQ(read_file(folder.filePath("20261215T181500Z-2.txt")), "second");
    EXPECT_EQ(read_file(folder.filePath("20261215T181500Z-3.txt")), "third");
    // Nothing half written or temporary is left beside them.
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden),
              (QStringList {"20261215T181500Z-2.txt", "20261215T181500Z-3.txt", "20261215T181500Z.txt"}));
}

TEST(BackupFiles, AFailedWriteLeavesNoFile)
{
    QTemporaryDir dir;
    write_file(QDir(dir.path()).filePath("20261215T181500Z.txt"), "earlier");
    // A writer reports failure by returning false and filling *error. This one first puts real
    // bytes on disk, so there is a partial file to clean up.
    const FileWriter half_then_fail = [](const QString& path, QString* error) {
        text_writer("half")(path, error);
        *error = "disk full";
        return false;
    };
    const PublishedFile result = publish_new_file(dir.path(), "20261215T181500Z", ".txt", half_then_fail);
    EXPECT_TRUE(result.path.isEmpty());
    EXPECT_TRUE(result.error.contains("disk full")) << result.error.toStdString();
    // Hidden entries are listed too, otherwise a leftover dot file would go unnoticed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList {"20261215T181500Z.txt"});
    EXPECT_EQ(read_file(QDir(dir.path()).filePath("20261215T181500Z.txt")), "earlier");

    // The folder "missing" is never created, so this fails before there is a file to write into;
    // the result must carry an error and no path.
    const PublishedFile nowhere = publish_new_file(dir.filePath("missing"), "x", ".txt", text_writer("text"));
    EXPECT_TRUE(nowhere.path.isEmpty());
    EXPECT_FALSE(nowhere.error.isEmpty());
}

TEST(BackupFiles, TheNewestBackupIsTheLatestStampThenTheHighestCount)
{
    struct Case {
        QStringList files;
        QString newest;  // empty: none
    };
    // Counts compare as numbers: -10 beats -9, though as text it sorts lower. The stamp goes
    // first: 181501 without a count beats 181500 with -3. Names with anything before or after the
    // pattern are passed over.
    const Case cases[] = {
        {{}, ""},
        {{"notes.txt", "20261215T181500Z.csv", "20261215T181500Z.txt.bak", "2026-12-15.txt"}, ""},
        {{"20261214T090000Z.txt", "20261215T181500Z.txt", "20261213T235959Z-9.txt"}, "20261215T181500Z.txt"},
        {{"20261215T181500Z.txt", "20261215T181500Z-2.txt", "20261215T181500Z-10.txt", "20261215T181500Z-9.txt"},
         "20261215T181500Z-10.txt"},
        {{"20261215T181500Z-3.txt", "20261215T181501Z.txt", "x20261216T000000Z.txt"}, "20261215T181501Z.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files.join(' ').toStdString());
        QTemporaryDir dir;
        for (const QString& name : c.files)
            write_file(QDir(dir.path()).filePath(name), "model=ARVO\r\n");
        const auto newest = newest_backup(dir.path());
        // No backup becomes a null QString, which compares equal to the empty text in the table.
        EXPECT_EQ(newest ? QFileInfo(*newest).fileName() : QString(), c.newest);
    }
}

} // namespace
