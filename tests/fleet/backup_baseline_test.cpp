// The baseline of a drive's backup (the newest good earlier backup, not dated in the future), and
// the drive's folder, which is never reached through a symbolic link.
#include "fleet/backup_baseline.h"
#include "fleet/backup_files.h"
#include "fleet/fleet_backup.h"

#include "test_files.h"

#include "base/shared_state.h"
#include "catalog/model_registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Returns copies, made while the shared state is locked, so callers may change the rows without
// touching the catalogue and without holding the lock. EVRO has to be in the registry, as the
// pointer is used unchecked.
std::vector<ZOLT_code> baseline_rows()
{
    std::lock_guard lock(shared_state_lock());
    const ZOLT_data* model = find_model("EVRO");
    return {model->ZOLT_code.begin(), model->ZOLT_code.end()};
}

// A backup of every parameter of EVRO, each holding `value`; with `keep` only the first so many.
QByteArray baseline_backup_text(uint16_t value, size_t keep = size_t(-1))
{
    std::vector<ZOLT_code> rows = baseline_rows();
    for (ZOLT_code& row : rows) {
        // Header rows hold no value and do not use up `keep`. With 313, the first 313 parameters
        // are marked valid and the rest not; the default is too large to run out.
        row.CurrentValueValid = !row.FirstMenu && keep > 0;
        row.CurrentValue = value;
        // Subtracts 1 for a row just marked and 0 otherwise. As a row is marked only while `keep`
        // is above 0, the unsigned count cannot wrap below zero.
        keep -= row.CurrentValueValid;
    }
    return QByteArray::fromStdString(param_file_text(rows, "EVRO"));
}

// Takes the place of the clock, so the cases do not depend on the day they run. A backup stamped
// with this very second still counts; one stamped 20261215T120001Z is in the future.
constexpr const char* kBaselineNow = "20261215T120000Z";

struct BaselineCase {
    const char* what;
    // Files by name: "good", "empty", "half", "stray line", "other key", or "link" (a symbolic
    // link to a good backup outside the folder).
    std::vector<std::pair<const char*, const char*>> files;
    const char* baseline;  // empty: none
    // Newest first, and only the files tried before the baseline was found: good backups older
    // than the chosen one are not mentioned.
    std::vector<std::string> passed_over;
    const char* changed;   // what the summary's changed column says without changes
};

// GoogleTest finds this by its name and argument type and prints the case's description instead of
// its raw bytes.
void PrintTo(const BaselineCase& c, std::ostream* os) { *os << c.what; }

class BackupBaselineChoice : public ::testing::TestWithParam<BaselineCase> {};

TEST_P(BackupBaselineChoice, IsTheNewestGoodBackupThatIsNotDatedInTheFuture)
{
    const BaselineCase& c = GetParam();
    QTemporaryDir dir;
    const QDir folder(dir.filePath("drive"));
    ASSERT_TRUE(QDir().mkpath(folder.path()));
    // Holds 9 where the good files hold 1, and lies outside the drive's folder, where only the
    // "link" kind leads to it.
    write_file(dir.filePath("elsewhere.txt"), baseline_backup_text(9));
    for (const auto& [name, kind] : c.files) {
        const QString path = folder.filePath(name);
        const std::string k = kind;
        if (k == "link")
            ASSERT_TRUE(QFile::link(dir.filePath("elsewhere.txt"), path));
        else if (k == "good")
            write_file(path, baseline_backup_text(1));
        else if (k == "empty")
            write_file(path, "");
        else if (k == "half")
            write_file(path, baseline_backup_text(1, 313));
        else if (k == "stray line")
            write_file(path, baseline_backup_text(1) + "0xF00A=5000 \r\n");
        else if (k == "other key")
            write_file(path, baseline_backup_text(1) + "0x0001=5\r\n");
        else
            FAIL() << "no such kind " << k;
    }

    // All files were written moments ago, so their dates can only come from their names.
    const BackupBaseline baseline = find_backup_baseline(folder.path(), baseline_rows(), kBaselineNow);
    EXPECT_EQ(QFileInfo(baseline.file).fileName().toStdString(), c.baseline);
    // The entries are there exactly when a file was chosen.
    EXPECT_EQ(baseline.entries.has_value(), !std::string(c.baseline).empty());
    EXPECT_EQ(baseline.passed_over, c.passed_over);

    DriveBackup result;
    result.ok = true;
    // Turns the search's outcome into the state that changed_text() puts into words. A folder with
    // nothing but future backups has to come out as "first", not "unreadable", so unreadable_only
    // must stay false for it.
    result.previous = baseline.entries ? DriveBackup::Previous::Compared
                    : baseline.unreadable_only ? DriveBackup::Previous::Unreadable
                                               : DriveBackup::Previous::None;
    EXPECT_EQ(result.changed_text(), c.changed);
}

// In the case of the cut file, 20261214T000000Z-2.txt has to be tried before 20261214T000000Z.txt,
// as the second backup of that second. Plain text order would put it the other way round, because
// '-' sorts before '.'. The half file gives 313 of the model's 626 parameters, and a single stray
// line or unknown key is enough to pass over an otherwise complete file.
INSTANTIATE_TEST_SUITE_P(
    Folders, BackupBaselineChoice,
    ::testing::Values(
        BaselineCase {"none", {}, "", {}, "first"},
        BaselineCase {"one good", {{"20261214T000000Z.txt", "good"}}, "20261214T000000Z.txt", {}, "0"},
        BaselineCase {"an empty file after a good one",
                      {{"20261214T000000Z.txt", "good"}, {"20261215T000000Z.txt", "empty"}},
                      "20261214T000000Z.txt",
                      {"20261215T000000Z.txt could not be read"},
                      "0"},
        BaselineCase {"a cut file after good ones",
                      {{"20261213T000000Z.txt", "good"}, {"20261214T000000Z.txt", "good"},
                       {"20261214T000000Z-2.txt", "half"}},
                      "20261214T000000Z.txt",
                      {"20261214T000000Z-2.txt gives 313 of 626 parameters"},
                      "0"},
        BaselineCase {"a stray line and a key of no parameter",
                      {{"20261213T000000Z.txt", "good"}, {"20261214T000000Z.txt", "stray line"},
                       {"20261215T000000Z.txt", "other key"}},
                      "20261213T000000Z.txt",
                      {"20261215T000000Z.txt has the key 0x0001 of no parameter of the model",
                       "20261214T000000Z.txt has 1 lines that are no entry"},
                      "0"},
        BaselineCase {"dated in the future",
                      {{"20261214T000000Z.txt", "good"}, {"20301215T000000Z.txt", "good"},
                       {"20261215T120001Z.txt", "good"}, {"20261215T120000Z.txt", "good"}},
                      "20261215T120000Z.txt",
                      {"20301215T000000Z.txt is dated in the future", "20261215T120001Z.txt is dated in the future"},
                      "0"},
        BaselineCase {"only in the future", {{"20301215T000000Z.txt", "good"}}, "",
                      {"20301215T000000Z.txt is dated in the future"}, "first"},
        BaselineCase {"a link to a good backup elsewhere",
                      {{"20261214T000000Z.txt", "good"}, {"20261215T000000Z.txt", "link"}},
                      "20261214T000000Z.txt",
                      {"20261215T000000Z.txt is a symbolic link, not followed"},
                      "0"},
        BaselineCase {"none good", {{"20261214T000000Z.txt", "half"}, {"20261215T000000Z.txt", "empty"}}, "",
                      {"20261215T000000Z.txt could not be read", "20261214T000000Z.txt gives 313 of 626 parameters"},
                      "unreadable"}),
    [](const auto& info) {
        // Test names may not contain spaces, so only letters and digits are kept: "one good"
        // becomes "onegood". Descriptions must still differ after that.
        std::string name;
        for (const char* p = info.param.what; *p; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p)))
                name += *p;
        return name;
    });

TEST(DriveFolder, IsMadeOrFoundButNeverReachedThroughALink)
{
    QTemporaryDir dir;
    const QDir out(dir.filePath("backups"));
    ASSERT_TRUE(QDir().mkpath(out.path()));
    const QString target = dir.filePath("target");
    ASSERT_TRUE(QDir().mkpath(target));
    // Leads to a real folder, so the refusal below is for the link itself and not for a target
    // that is missing.
    ASSERT_TRUE(QFile::link(target, out.filePath("linked")));
    ASSERT_TRUE(QFile::link(dir.filePath("nowhere"), out.filePath("dangling")));
    write_file(out.filePath("plain file"), "x");

    EXPECT_EQ(make_drive_folder(out.path(), "new"), "");
    EXPECT_TRUE(QFileInfo(out.filePath("new")).isDir());
    // A folder that is already there is no error, since each later backup of the drive goes into
    // the same one.
    EXPECT_EQ(make_drive_folder(out.path(), "new"), "") << "found the second time";
    EXPECT_EQ(make_drive_folder(out.path(), "linked"),
              "'" + out.filePath("linked").toStdString() + "' is a symbolic link; the backup does not follow it");
    EXPECT_EQ(make_drive_folder(out.path(), "dangling"),
              "'" + out.filePath("dangling").toStdString() + "' is a symbolic link; the backup does not follow it");
    // Making the folder through the dangling link would have created its target, so this checks
    // the effect besides the message.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("nowhere"))) << "the link was followed";
    EXPECT_EQ(make_drive_folder(out.path(), "plain file"),
              "cannot make the folder '" + out.filePath("plain file").toStdString() + "'");
    // Parents are made as needed: "missing" did not exist before this call.
    EXPECT_EQ(make_drive_folder(dir.filePath("missing"), "a"), "") << "the backup folder is made first";
}

// A name a link holds is taken, even when the link leads nowhere: the new file takes the next
// name and the link's target is not written.
TEST(DriveFolder, ANewFileNeverGoesThroughALinkAtItsName)
{
    QTemporaryDir dir;
    // A link that leads nowhere counts as not existing for QFileInfo::exists, so a check by that
    // alone would take the name for free.
    ASSERT_TRUE(QFile::link(dir.filePath("nowhere"), QDir(dir.path()).filePath("20261215T181500Z.txt")));
    const PublishedFile result = publish_new_file(dir.path(), "20261215T181500Z", ".txt", text_writer("new"));
    // The number goes between the stem and the extension, and counting starts at 2.
    EXPECT_EQ(QFileInfo(result.path).fileName(), "20261215T181500Z-2.txt") << result.error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("nowhere")));
}

} // namespace
