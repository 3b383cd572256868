// The Find drive dialog on real widgets: a scan of a simulated drive at 19200 baud, slave 7,
// the port dialog filled from the find, and the tool's own connection on the scanned port.
#include "link/gui_setform.h"
#include "scan/gui_find_drive.h"
#include "simulated_drive.h"
#include "message_box_catcher.h"
#include "pty_pair.h"
#include "ui_fixture.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace std::chrono_literals;

namespace {

// Each test gets its own simulated drive, while the dialog and the port dialog's selectors are
// shared by the whole program. SetUp therefore fills in every scan field the tests rely on and
// records the selectors, and TearDown ends a running scan and puts the selectors back. A test
// changes only the fields it is about; the others keep the values set here.
class FindDriveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensure_windows();
        SimulatorOptions options;
        options.slave = 7;
        options.baud = 19200;
        ASSERT_TRUE(drive.start(options, SimulatedDrive::Master::Other));  // the scan's to find
        show_find_drive();
        dialog = find_drive_dialog();
        ASSERT_NE(dialog, nullptr);
        dialog->port_box()->setEditText(QString::fromStdString(drive.port_name()));
        dialog->bauds_box()->setText(QStringLiteral("9600,19200"));
        // The drive's address 7 has a silent neighbour on either side. With two rates and one
        // parity the default scan makes 2 x 3 x 1 = 6 requests.
        dialog->slaves_box()->setText(QStringLiteral("6-8"));
        dialog->parities_box()->setText(QStringLiteral("N"));
        // Room for the simulated drive to answer on a busy machine; the silent addresses wait it out.
        dialog->timeout_box()->setValue(250);
        const PortSetSelectors& s = setform_selectors;
        // The order is port, baud, parity, stop bits, slave; TearDown reads the array back by the
        // same positions.
        saved = {s.port->currentIndex(), s.baud->currentIndex(), s.parity->currentIndex(), s.stop_bits->currentIndex(),
                 s.slave->currentIndex()};
        saved_ports = s.port->count();
    }
    void TearDown() override
    {
        // The scan has to be over before the fixture goes, because the drive it talks to is a
        // member and is destroyed with it.
        if (dialog && dialog->scanning()) {
            dialog->cancel();
            eventually([&] { return !dialog->scanning(); });
        }
        // Other tests of this program expect the port dialog as start-up leaves it.
        PortSetSelectors& s = setform_selectors;
        // Extra port items are removed from the end, so the items that were there at the start
        // keep their indexes and saved[0] still names the same one.
        while (s.port->count() > saved_ports)
            s.port->removeItem(s.port->count() - 1);
        s.port->setCurrentIndex(saved[0]);
        s.baud->setCurrentIndex(saved[1]);
        s.parity->setCurrentIndex(saved[2]);
        s.stop_bits->setCurrentIndex(saved[3]);
        s.slave->setCurrentIndex(saved[4]);
        PortSetForm->hide();
        dialog->hide();
    }

    SimulatedDrive drive;
    FindDriveDialog* dialog = nullptr;
    std::array<int, 5> saved {};
    int saved_ports = 0;
};

TEST_F(FindDriveTest, ListsTheDriveAndFillsThePortDialogWithIt)
{
    ASSERT_TRUE(dialog->start());
    ASSERT_TRUE(eventually([&] { return !dialog->scanning(); }, 30s));
    QTableWidget* table = dialog->finds_table();
    ASSERT_EQ(table->rowCount(), 1) << dialog->status_label()->text().toStdString();
    // The columns are slave address, baud rate, parities, stop bits and the drive's state.
    const QStringList expected {"7", "19200", "N", "1", "stopped"};
    for (int column = 0; column < expected.size(); ++column)
        EXPECT_EQ(table->item(0, column)->text(), expected[column]) << column;
    EXPECT_TRUE(dialog->status_label()->text().contains(QStringLiteral("1 drive found in 6 requests")))
        << dialog->status_label()->text().toStdString();

    ASSERT_TRUE(dialog->use_find(0));
    const PortSetSelectors& s = setform_selectors;
    // A path no port item names is put in the port box as if typed: the path itself, no new item.
    EXPECT_EQ(s.port->currentText(), QString::fromStdString(drive.port_name()));
    EXPECT_EQ(s.port->count(), saved_ports);
    EXPECT_EQ(s.baud->currentText(), QStringLiteral("19200"));
    EXPECT_EQ(s.parity->currentText(), QStringLiteral("None"));
    EXPECT_EQ(s.stop_bits->currentText(), QStringLiteral("1"));
    EXPECT_EQ(s.slave->currentText(), QStringLiteral("07#Inverter"));
    EXPECT_FALSE(PortSetForm->isHidden()) << "the port dialog shows, to be confirmed with OK";
}

// The pseudo-terminal keeps no parity: the drive answers at N, E and O and is listed once, with
// the parities it answered at; the port dialog gets the first of them.
TEST_F(FindDriveTest, ADriveAnsweringAtSeveralParitiesIsOneRow)
{
    dialog->bauds_box()->setText(QStringLiteral("19200"));
    dialog->parities_box()->setText(QStringLiteral("N,E,O"));
    ASSERT_TRUE(dialog->start());
    ASSERT_TRUE(eventually([&] { return !dialog->scanning(); }, 30s));
    QTableWidget* table = dialog->finds_table();
    ASSERT_EQ(table->rowCount(), 1) << dialog->status_label()->text().toStdString();
    const QStringList expected {"7", "19200", "N, E, O", "1", "stopped"};
    for (int column = 0; column < expected.size(); ++column)
        EXPECT_EQ(table->item(0, column)->text(), expected[column]) << column;
    // One rate, three addresses (6-8) and three parities make 1 x 3 x 3 = 9 requests; the three
    // answers of slave 7 still count as one drive.
    EXPECT_TRUE(dialog->status_label()->text().startsWith(QStringLiteral("1 drive found in 9 requests")))
        << dialog->status_label()->text().toStdString();

    ASSERT_TRUE(dialog->use_find(0));
    EXPECT_EQ(setform_selectors.parity->currentText(), QStringLiteral("None"));
    // This remark is checked after use_find: the port dialog can hold only one parity, so the
    // status line tells the user that the others answered too.
    EXPECT_TRUE(dialog->status_label()->text().contains(QStringLiteral("answered at 8N1, 8E1, 8O1 alike")))
        << dialog->status_label()->text().toStdString();
}

// "Simulated drive" is offered like any port; its drive keeps the slave address and rate the tool
// was last connected to it with, and the port dialog then names the same port item.
TEST_F(FindDriveTest, FindsTheSimulatedDriveTheToolProvides)
{
    // Rate 19200 and slave 2 differ from the fixture's slave 7, so a find at address 2 can only
    // come from these settings.
    const Modbusinis last_connected = line_settings_for("SIM", 19200, 8, "N", 1, 2);
    // The lambda is called on the spot and keeps the lock just for the swap. Holding it through
    // the scan would block whatever else needs the shared state in that time.
    const Modbusinis before = [&] {
        std::lock_guard lock(shared_state_lock());
        return std::exchange(Modbusini, last_connected);
    }();
    QComboBox* ports = dialog->port_box();
    const int simulated = ports->findText(QStringLiteral("Simulated drive=SIM"));
    ASSERT_GE(simulated, 0) << "the port list offers the simulated drive as the port dialog does";
    ports->setCurrentIndex(simulated);
    dialog->bauds_box()->setText(QStringLiteral("9600,19200"));
    dialog->slaves_box()->setText(QStringLiteral("1-2"));
    ASSERT_TRUE(dialog->start());
    ASSERT_TRUE(eventually([&] { return !dialog->scanning(); }, 30s));
    QTableWidget* table = dialog->finds_table();
    {
        // The settings go back before the row count is asserted, since a failed ASSERT leaves the
        // test at once and would skip this.
        std::lock_guard lock(shared_state_lock());
        Modbusini = before;
    }
    ASSERT_EQ(table->rowCount(), 1) << dialog->status_label()->text().toStdString();
    EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("2"));
    EXPECT_EQ(table->item(0, 1)->text(), QStringLiteral("19200"));

    ASSERT_TRUE(dialog->use_find(0));
    const PortSetSelectors& s = setform_selectors;
    EXPECT_EQ(s.port->currentText(), QStringLiteral("Simulated drive=SIM"));
    EXPECT_EQ(s.port->count(), saved_ports);
}

TEST_F(FindDriveTest, AScanThatFindsNothingSaysSoAndSuggestsALongerTimeOut)
{
    // Slave 7 lies outside 1-2, so nothing can answer. The fixture's two rates and one parity give
    // 2 x 2 x 1 = 4 requests, the number in the status text.
    dialog->slaves_box()->setText(QStringLiteral("1-2"));
    // The message quotes this time-out, and its suggested 180 ms is three times the 60 ms set
    // here.
    dialog->timeout_box()->setValue(60);
    ASSERT_TRUE(dialog->start());
    ASSERT_TRUE(eventually([&] { return !dialog->scanning(); }, 30s));
    EXPECT_EQ(dialog->finds_table()->rowCount(), 0);
    const QString status = dialog->status_label()->text();
    EXPECT_TRUE(status.startsWith(QStringLiteral("0 drives found in 4 requests.\nNo drive answered within 60 ms. "
                                                 "A drive that answers later (its \"Response delay\" parameter "
                                                 "holds its answers back) is missed: try a longer time-out, for "
                                                 "example 180 ms in \"Time-out per request\".")))
        << status.toStdString();
}

TEST_F(FindDriveTest, CancelEndsALongScanAndBadFieldsAreRefused)
{
    // Two rates and 247 addresses make 494 requests. At up to 250 ms for each silent one the full
    // scan takes about two minutes, so it is still running when cancel is called.
    dialog->slaves_box()->setText(QStringLiteral("1-247"));
    ASSERT_TRUE(dialog->start());
    EXPECT_FALSE(dialog->start()) << "one scan at a time";
    dialog->cancel();
    // Ten seconds is far less than the full scan needs, so passing shows that cancel cut it short.
    ASSERT_TRUE(eventually([&] { return !dialog->scanning(); }, 10s));
    EXPECT_TRUE(dialog->status_label()->text().startsWith(QStringLiteral("Cancelled"))) << dialog->status_label()->text().toStdString();

    // One bad end is enough to refuse the range: address 0 is not accepted, no scan starts, and
    // the status line names the field at fault.
    dialog->slaves_box()->setText(QStringLiteral("0-3"));
    EXPECT_FALSE(dialog->start());
    EXPECT_TRUE(dialog->status_label()->text().startsWith(QStringLiteral("Slave addresses"))) << dialog->status_label()->text().toStdString();
    EXPECT_FALSE(dialog->scanning());
    EXPECT_FALSE(dialog->use_find(5)) << "no such row";
}

// The tool's connection, open on `path` and installed as the current one while this lives.
class ToolConnection {
public:
    explicit ToolConnection(const std::string& path)
    {
        link = std::make_shared<ModbusConnection>(line_settings_for(path, 19200, 8, "N", 1, 7));
        // ASSERT macros return from the function, which a constructor does not allow, so a failed
        // open is only recorded here. A test that depends on the connection asserts is_open
        // itself.
        if (auto error = link->open())
            ADD_FAILURE() << error->message();
        // The lock is taken only after the port has been opened, and covers just the change of the
        // shared client.
        std::lock_guard lock(shared_state_lock());
        client = link;
    }
    ~ToolConnection()
    {
        std::lock_guard lock(shared_state_lock());
        // The client is cleared only if it is still this connection; one installed by other code
        // in the meantime is left alone.
        if (client == link)
            client.reset();
    }
    // This reference keeps the object alive after the scan has closed the connection, so a test
    // can still ask whether it is open.
    std::shared_ptr<ModbusConnection> link;
};

TEST_F(FindDriveTest, AsksBeforeClosingTheToolsConnectionOnThePortItScans)
{
    // The tool reaches the drive through a link to its device; the scan names the device itself.
    QTemporaryDir dir;
    const QString alias = dir.filePath(QStringLiteral("drive-line"));
    // The alias is a symbolic link, so the two port names differ as text although they lead to one
    // device. Comparing the names alone would miss that the port is in use.
    ASSERT_TRUE(QFile::link(QString::fromStdString(drive.port_name()), alias));
    ToolConnection tool(alias.toStdString());
    ASSERT_TRUE(tool.link->is_open());

    MessageBoxCatcher boxes;
    boxes.answer_with(QMessageBox::No);
    EXPECT_FALSE(dialog->start());
    // The count is asserted first because front() on an empty list is undefined.
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.shown().front().contains(QStringLiteral("Close it for the scan?"))) << boxes.shown().front().toStdString();
    EXPECT_TRUE(tool.link->is_open()) << "No leaves the connection as it was";
    EXPECT_FALSE(dialog->scanning());
    EXPECT_TRUE(dialog->status_label()->text().startsWith(QStringLiteral("Not scanned")));

    boxes.answer_with(QMessageBox::Yes);
    // The same start now goes through. The connection must already be closed when it returns, not
    // merely by the end of the scan.
    ASSERT_TRUE(dialog->start());
    EXPECT_FALSE(tool.link->is_open());
    ASSERT_TRUE(eventually([&] { return !dialog->scanning(); }, 30s));
    EXPECT_EQ(dialog->finds_table()->rowCount(), 1) << dialog->status_label()->text().toStdString();
}

TEST_F(FindDriveTest, AConnectionOnAnotherPortStaysOpenWithoutAQuestion)
{
    // A second simulated drive gives the tool a port of its own, separate from the one being
    // scanned.
    SimulatedDrive other {SimulatorOptions {}, SimulatedDrive::Master::Other};
    ASSERT_TRUE(other.ok());
    ToolConnection tool(other.port_name());
    MessageBoxCatcher boxes;
    ASSERT_TRUE(dialog->start());
    ASSERT_TRUE(eventually([&] { return !dialog->scanning(); }, 30s));
    // No box was shown and the connection stayed open, so the question depends on the port and not
    // on the mere presence of a connection.
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_TRUE(tool.link->is_open());
    EXPECT_EQ(dialog->finds_table()->rowCount(), 1) << dialog->status_label()->text().toStdString();
}

} // namespace
