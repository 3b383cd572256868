// zolt-cli backup run as a process against simulated lines: TCP simulators on loopback serving
// several slaves each, and a pseudo-terminal line with several slaves.
#include "loopback.h"
#include "test_files.h"
#include "zolt_cli.h"

#include "catalog/model_registry.h"
#include "catalog/parameter_code.h"
#include "fleet/backup_files.h"
#include "fleet/csv_records.h"
#include "params/param_file.h"
#include "simulated_drive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

const ZOLT_data& backup_test_model() { return *find_model("EVRO"); }

// The model's n-th parameter row (header rows not counted).
const ZOLT_code& parameter_row(size_t n)
{
    for (const ZOLT_code& row : backup_test_model().ZOLT_code)
        if (!row.FirstMenu && n-- == 0)
            return row;
    return backup_test_model().ZOLT_code.back();
}

// A simulated line of EVRO drives at these slave addresses, over Modbus TCP on loopback or on a
// pseudo-terminal.
std::unique_ptr<SimulatedDrive> simulated_line(std::vector<int> slaves, bool tcp)
{
    SimulatorOptions options;
    options.slaves = std::move(slaves);
    options.request_log_limit = 100000;
    return std::make_unique<SimulatedDrive>(tcp ? over_tcp(options) : options, SimulatedDrive::Master::Other);
}

// The parameter file of the drive at this slave as the simulator holds it now.
QByteArray file_of(const DriveSimulator& sim, int slave)
{
    std::vector<ZOLT_code> rows(backup_test_model().ZOLT_code.begin(), backup_test_model().ZOLT_code.end());
    for (ZOLT_code& row : rows) {
        row.CurrentValueValid = !row.FirstMenu;
        if (!row.FirstMenu)
            row.CurrentValue = *sim.slave_reg(slave, parameter_address(row));
    }
    return QByteArray::fromStdString(param_file_text(rows, backup_test_model().ZOLT_model_name));
}

// An inventory row; the name is quoted as a spreadsheet would quote it.
std::string inventory_row(const std::string& name, const std::string& port, int slave)
{
    std::string quoted = "\"";
    for (char c : name)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"," + port + "," + std::to_string(slave) + ",EVRO\n";
}

class CliBackup : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(backup_test_model().ZOLT_code.empty()) << "EVRO's catalogue has no rows";
        fill_in_names(*find_model("EVRO"));
        inventory = dir.filePath("plant.csv");
        out = dir.filePath("backups");
    }
    void write_inventory(const std::string& rows)
    {
        write_file(inventory, QByteArray::fromStdString("name,port,slave,model\n" + rows));
    }
    QStringList args(QStringList more = {}) const
    {
        return QStringList {"backup", "--inventory", inventory, "--out", out, "--block", "12"} + more;
    }
    // The files in a drive's folder, sorted by name.
    QStringList files_of(const QString& name) const
    {
        return QDir(QDir(out).filePath(name)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    // Runs zolt-cli backup with the inventory, the output folder and --block 12; keeps the path
    // of the summary it names.
    CliRun backup(QStringList more = {})
    {
        CliRun r = zolt_cli(args(std::move(more)));
        take_summary_path(r.out);
        return r;
    }
    void take_summary_path(const QByteArray& out)
    {
        const QRegularExpressionMatch m = QRegularExpression("summary in (.*)\n").match(QString::fromUtf8(out));
        summary_path = m.hasMatch() ? m.captured(1) : QString();
    }
    // The last run's summary CSV.
    QByteArray summary_text() const { return summary_path.isEmpty() ? QByteArray() : read_file(summary_path); }
    // Its records, header first, read as a spreadsheet would read them.
    std::vector<std::vector<std::string>> summary() const
    {
        const auto records = read_csv_records(summary_text().toStdString());
        std::vector<std::vector<std::string>> fields;
        if (const auto* error = std::get_if<CsvError>(&records))
            ADD_FAILURE() << "the summary is no CSV: " << error->message;
        else
            for (const CsvRecord& r : std::get<std::vector<CsvRecord>>(records))
                fields.push_back(r.fields);
        return fields;
    }
    QTemporaryDir dir;
    QString inventory, out;
    QString summary_path;
};

// Three gateways of three drives each: with --jobs 3 the lines are read at the same time (at some
// moment every gateway has been asked something and none has answered all it will be asked), with
// --jobs 1 one after another; either way every drive's file holds its own slave's values.
TEST_F(CliBackup, LinesRunInParallelUpToJobsAndEachFileHoldsItsOwnDrive)
{
    for (int jobs : {3, 1}) {
        SCOPED_TRACE("--jobs " + std::to_string(jobs));
        std::vector<std::unique_ptr<SimulatedDrive>> lines;
        std::string rows;
        for (int l = 0; l < 3; ++l) {
            lines.push_back(simulated_line({1, 2, 3}, true));
            lines.back()->sim().set_reply_delay(std::chrono::milliseconds(2));
            for (int slave : {1, 2, 3})
                rows += inventory_row("line" + std::to_string(l) + "-drive" + std::to_string(slave),
                                      lines.back()->port_name(), slave);
        }
        write_inventory(rows);
        QDir(out).removeRecursively();

        QProcess p;
        p.start(QStringLiteral(ZOLT_BINARY_DIR "/zolt-cli"), args({"--jobs", QString::number(jobs)}));
        std::vector<std::vector<uint64_t>> samples;
        while (!p.waitForFinished(1)) {
            std::vector<uint64_t> counts;
            for (const auto& line : lines)
                counts.push_back(line->sim().requests_received());
            samples.push_back(counts);
            ASSERT_LT(samples.size(), 600000u) << "zolt-cli backup did not finish";
        }
        const QByteArray stdout_text = p.readAllStandardOutput();
        take_summary_path(stdout_text);
        ASSERT_EQ(p.exitCode(), 0) << stdout_text.toStdString() << p.readAllStandardError().right(2000).toStdString();
        // The row lines of drives read at the same time interleave; each names its drive.
        size_t row_lines = 0;
        for (const QByteArray& log_line : p.readAllStandardError().split('\n')) {
            if (!log_line.contains("download.cpp:"))
                continue;
            ++row_lines;
            static const QRegularExpression named(QStringLiteral("\\.cpp:\\d+: \\[line[0-2]-drive[1-3]\\] "));
            EXPECT_TRUE(named.match(QString::fromUtf8(log_line)).hasMatch()) << log_line.toStdString();
        }
        EXPECT_GT(row_lines, 0u);

        size_t most_in_progress = 0;
        for (const auto& counts : samples) {
            size_t in_progress = 0;
            for (size_t l = 0; l < lines.size(); ++l)
                in_progress += counts[l] > 0 && counts[l] < lines[l]->sim().requests_received();
            most_in_progress = std::max(most_in_progress, in_progress);
        }
        if (jobs == 3)
            EXPECT_EQ(most_in_progress, 3u) << "the lines were not read at the same time";
        else
            EXPECT_LE(most_in_progress, 1u) << "two lines were read at the same time with --jobs 1";

        for (int l = 0; l < 3; ++l)
            for (int slave : {1, 2, 3}) {
                const QString name = QStringLiteral("line%1-drive%2").arg(l).arg(slave);
                const QStringList files = files_of(name);
                ASSERT_EQ(files.size(), 1) << name.toStdString();
                EXPECT_TRUE(files.front().endsWith("Z.txt")) << files.front().toStdString();
                EXPECT_EQ(read_file(QDir(out).filePath(name + "/" + files.front())), file_of(lines[size_t(l)]->sim(), slave))
                    << name.toStdString();
                EXPECT_TRUE(stdout_text.contains(name.toUtf8() + ": ok (626 of 626 parameters in "))
                    << stdout_text.toStdString();
            }
        EXPECT_TRUE(summary_text().startsWith("name,port,slave,model,status,rows,seconds,changed\n"));
        const auto records = summary();
        ASSERT_EQ(records.size(), 10u) << summary_text().toStdString();
        for (size_t i = 1; i < records.size(); ++i) {
            const std::vector<std::string>& f = records[i];
            ASSERT_EQ(f.size(), 8u);
            EXPECT_EQ(f[0], "line" + std::to_string((i - 1) / 3) + "-drive" + std::to_string((i - 1) % 3 + 1));
            EXPECT_EQ(f[1], lines[(i - 1) / 3]->port_name());
            EXPECT_EQ(f[2], std::to_string((i - 1) % 3 + 1));
            EXPECT_EQ(std::vector<std::string>(f.begin() + 3, f.begin() + 6), (std::vector<std::string> {"EVRO", "ok", "626"}));
            EXPECT_GT(std::stod(f[6]), 0.0);
            EXPECT_EQ(f[7], "first");
        }
    }
}

// The drives of one serial line are read one after another, in inventory order, over one
// connection, even when the inventory names the port in different ways.
TEST_F(CliBackup, DrivesOfOneLineRunOneAfterAnotherInInventoryOrder)
{
    const auto line = simulated_line({4, 2, 6}, false);
    const QString link = dir.filePath("rs485");
    ASSERT_TRUE(QFile::link(QString::fromStdString(line->port_name()), link));
    write_inventory(inventory_row("six", line->port_name(), 6) + inventory_row("two", link.toStdString(), 2)
                    + inventory_row("four", line->port_name(), 4));
    const CliRun r = backup();
    ASSERT_EQ(r.status, 0) << r.out.toStdString() << r.err.right(2000).toStdString();
    EXPECT_TRUE(r.err.contains("backup: 3 drives on 1 line, 1 at a time")) << r.err.left(300).toStdString();

    std::vector<int> order;  // the slaves in the order their requests came, each run of one slave once
    for (const SimRequest& request : line->sim().request_log())
        if (order.empty() || order.back() != request.slave)
            order.push_back(request.slave);
    EXPECT_EQ(order, (std::vector<int> {6, 2, 4})) << "a drive's requests came between another's";
    for (auto [name, slave] : {std::pair {"six", 6}, std::pair {"two", 2}, std::pair {"four", 4}}) {
        const QStringList files = files_of(name);
        ASSERT_EQ(files.size(), 1) << name;
        EXPECT_EQ(read_file(QDir(out).filePath(QString(name) + "/" + files.front())), file_of(line->sim(), slave)) << name;
    }
}

// A drive that cannot be read whole writes nothing: its earlier backup stays byte for byte, and the
// other drives of the run are still backed up.
TEST_F(CliBackup, AFailedDriveLeavesItsEarlierBackupAsItWas)
{
    const auto failing = simulated_line({1}, true);
    const auto good = simulated_line({1}, true);
    int refused_port = 0;
    const std::string refused = refused_port_name(refused_port);
    write_inventory(inventory_row("failing", failing->port_name(), 1) + inventory_row("good", good->port_name(), 1));
    ASSERT_EQ(backup().status, 0);
    const QStringList earlier = files_of("failing");
    ASSERT_EQ(earlier.size(), 1);
    const QByteArray earlier_bytes = read_file(QDir(out).filePath("failing/" + earlier.front()));

    // The drive now holds other values, and one parameter gets no answer.
    const uint16_t changed = parameter_address(parameter_row(5));
    failing->sim().set_reg(changed, uint16_t(*failing->sim().reg(changed) ^ 1));
    const ZOLT_code& silent = parameter_row(40);
    failing->sim().set_silent_for({parameter_address(silent)});
    write_inventory(inventory_row("failing", failing->port_name(), 1) + inventory_row("good", good->port_name(), 1)
                    + inventory_row("gone", refused, 1));
    const CliRun r = backup();
    EXPECT_EQ(r.status, 1) << r.out.toStdString();
    EXPECT_EQ(files_of("failing"), earlier);
    EXPECT_EQ(read_file(QDir(out).filePath("failing/" + earlier.front())), earlier_bytes);
    EXPECT_EQ(files_of("good").size(), 2);
    EXPECT_FALSE(QDir(out).exists("gone"));
    const std::string failed_status =
        "failed: 625 of 626 parameters read; failed: " + parameter_code(silent.GroupAddr, silent.SerialAddr);
    const std::string gone_status = "failed: cannot open port '" + refused + "': ";
    EXPECT_TRUE(r.out.contains(QByteArray::fromStdString("failing: " + failed_status + " (625 of 626 parameters in ")))
        << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QByteArray::fromStdString("gone: " + gone_status))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("1 of 3 drives backed up")) << r.out.toStdString();

    const auto records = summary();
    ASSERT_EQ(records.size(), 4u) << summary_text().toStdString();
    EXPECT_EQ(std::vector<std::string>(records[1].begin(), records[1].begin() + 6),
              (std::vector<std::string> {"failing", failing->port_name(), "1", "EVRO", failed_status, "625"}));
    EXPECT_EQ(records[1].at(7), "");
    EXPECT_EQ(records[2].at(4), "ok");
    EXPECT_EQ(records[2].at(7), "0");
    EXPECT_EQ(records[3].at(4).rfind(gone_status, 0), 0u) << records[3].at(4);
    EXPECT_EQ(records[3].at(5), "0");
    EXPECT_EQ(records[3].at(7), "");
}

// changed counts the rows that differ from the drive's newest earlier backup, even when that one
// was taken in the same second; --changes lists them.
TEST_F(CliBackup, CountsTheRowsChangedSinceThePreviousBackup)
{
    const auto line = simulated_line({1, 2}, true);
    const std::string name = "Fan, \"north\"";
    write_inventory(inventory_row("pump", line->port_name(), 1) + inventory_row(name, line->port_name(), 2));
    auto change = [&](size_t n) {
        const uint16_t address = parameter_address(parameter_row(n));
        line->sim().set_slave_reg(2, address, uint16_t(*line->sim().slave_reg(2, address) ^ 1));
    };
    auto changed_column = [&] {
        std::vector<std::string> changed;
        for (const auto& record : summary())
            changed.push_back(record.back());
        return changed;
    };

    ASSERT_EQ(backup().status, 0);
    EXPECT_EQ(changed_column(), (std::vector<std::string> {"changed", "first", "first"}));
    // A name with a comma and quotes is one quoted field.
    EXPECT_TRUE(summary_text().contains("\n\"Fan, \"\"north\"\"\",tcp://")) << summary_text().toStdString();
    EXPECT_EQ(summary().at(2).at(0), name);
    change(3);
    ASSERT_EQ(backup().status, 0);
    EXPECT_EQ(changed_column(), (std::vector<std::string> {"changed", "0", "1"}));
    change(7);
    change(9);
    const CliRun r = backup({"--changes"});
    ASSERT_EQ(r.status, 0) << r.out.toStdString();
    EXPECT_EQ(changed_column(), (std::vector<std::string> {"changed", "0", "2"}));
    EXPECT_EQ(files_of(QString::fromStdString(name)).size(), 3);
    EXPECT_TRUE(r.out.contains("pump: ok (626 of 626 parameters in ")) << r.out.toStdString();

    QStringList change_lines;
    for (const QString& l : QString::fromUtf8(r.out).split('\n'))
        if (l.contains('\t'))
            change_lines << l;
    ASSERT_EQ(change_lines.size(), 2) << r.out.toStdString();
    for (int k = 0; k < 2; ++k) {
        const ZOLT_code& row = parameter_row(k == 0 ? 7 : 9);
        const QStringList f = change_lines[k].split('\t');
        ASSERT_EQ(f.size(), 5) << change_lines[k].toStdString();
        EXPECT_EQ(f[0].toStdString(), name);
        EXPECT_EQ(f[1].toStdString(), parameter_code(row.GroupAddr, row.SerialAddr));
        EXPECT_EQ(f[2].toStdString(), row.Name);
        EXPECT_NE(f[3], f[4]);
    }
}

TEST_F(CliBackup, RefusesBadUsageAndInventoriesBeforeTouchingAnything)
{
    const auto line = simulated_line({1}, true);
    const std::string good = inventory_row("a", line->port_name(), 1);
    struct Case {
        std::string inventory;  // empty: none written
        QStringList args;
        const char* message;
    };
    const Case cases[] = {
        {good, {"backup", "--out", "OUT"}, "--inventory and --out are required"},
        {good, {"backup", "--inventory", "INV"}, "--inventory and --out are required"},
        {good, {"backup", "--inventory", "INV", "--out", "OUT", "--jobs", "0"}, "--jobs must be 1 to 64"},
        {good, {"backup", "--inventory", "INV", "--out", "OUT", "--jobs", "65"}, "--jobs must be 1 to 64"},
        {good, {"backup", "--inventory", "INV", "--out", "OUT", "--block", "126"}, "--block must be 1 to 125"},
        {good, {"backup", "--inventory", "INV", "--out", "OUT", "stray"}, "unexpected argument 'stray'"},
        {"", {"backup", "--inventory", "INV", "--out", "OUT"}, "cannot read"},
        {good + "b," + line->port_name() + ",300,EVRO\n", {"backup", "--inventory", "INV", "--out", "OUT"},
         "plant.csv: line 3: slave must be 1 to 247, not '300'"},
        {good + "b," + line->port_name() + ",1,EVRO\n", {"backup", "--inventory", "INV", "--out", "OUT"},
         "line 3: 'b' has slave 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        QFile::remove(inventory);
        if (!c.inventory.empty())
            write_inventory(c.inventory);
        QStringList a = c.args;
        a.replaceInStrings(QRegularExpression("^INV$"), inventory).replaceInStrings(QRegularExpression("^OUT$"), out);
        line->sim().clear_request_log();
        const CliRun r = zolt_cli(a);
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(out)) << "something was written";
        EXPECT_TRUE(line->sim().request_log().empty()) << "a drive was touched";
    }
}

// One gateway named by address and by host name is one line: its drives are read one after
// another, never at once.
TEST_F(CliBackup, OneGatewaySpelledTwoWaysIsOneLine)
{
    const auto line = simulated_line({1, 2}, true);
    const std::string by_address = line->port_name();
    std::string by_name = by_address;
    by_name.replace(by_name.find("127.0.0.1"), 9, "localhost");
    write_inventory(inventory_row("a", by_address, 1) + inventory_row("b", by_name, 2));
    const CliRun r = backup();
    ASSERT_EQ(r.status, 0) << r.out.toStdString() << r.err.right(2000).toStdString();
    EXPECT_TRUE(r.err.contains("backup: 2 drives on 1 line, 1 at a time")) << r.err.left(300).toStdString();
    std::vector<int> order;
    for (const SimRequest& request : line->sim().request_log())
        if (order.empty() || order.back() != request.slave)
            order.push_back(request.slave);
    EXPECT_EQ(order, (std::vector<int> {1, 2})) << "the drives' requests came mixed";
}

// The earlier backups the changes are counted against: an unreadable newest one and one dated in
// the future are passed over (and named); a drive's folder that is a symbolic link is refused,
// and nothing is written where it leads.
TEST_F(CliBackup, ChangesCountFromTheNewestGoodBackupAndALinkedFolderIsRefused)
{
    const auto line = simulated_line({1, 2}, true);
    write_inventory(inventory_row("pump", line->port_name(), 1) + inventory_row("fan", line->port_name(), 2));
    const QDir fan(QDir(out).filePath("fan"));
    ASSERT_TRUE(QDir().mkpath(fan.path()));
    write_file(fan.filePath("20200101T000000Z.txt"), file_of(line->sim(), 2));
    write_file(fan.filePath("20200102T000000Z.txt"), "");
    write_file(fan.filePath("29990101T000000Z.txt"), file_of(line->sim(), 1));
    const QString elsewhere = dir.filePath("elsewhere");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_TRUE(QFile::link(elsewhere, QDir(out).filePath("pump")));

    const CliRun r = backup();
    EXPECT_EQ(r.status, 1) << r.out.toStdString();
    const std::string pump_link = QDir(out).filePath("pump").toStdString();
    EXPECT_TRUE(r.out.contains(QByteArray::fromStdString(
        "pump: failed: '" + pump_link + "' is a symbolic link; the backup does not follow it")))
        << r.out.toStdString();
    EXPECT_TRUE(QDir(elsewhere).isEmpty()) << "written through the link";
    EXPECT_TRUE(r.out.contains("fan: ok (626 of 626 parameters in ")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(", 0 changed since 20200101T000000Z.txt; 29990101T000000Z.txt is dated in the "
                               "future; 20200102T000000Z.txt could not be read\n"))
        << r.out.toStdString();
    const auto records = summary();
    ASSERT_EQ(records.size(), 3u) << summary_text().toStdString();
    EXPECT_EQ(records[2].at(0), "fan");
    EXPECT_EQ(records[2].at(7), "0");
}

} // namespace
