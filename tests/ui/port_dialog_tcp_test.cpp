// The port dialog with Modbus TCP: a typed tcp:// entry, the line settings greyed out for it,
// the remembered entries after the serial ports, and the window polling and controlling the
// simulated drive served over TCP.
#include "base/diag.h"
#include "catalog/model_registry.h"
#include "link/gui_setform.h"
#include "link/port_list.h"
#include "link/poller.h"
#include "link/recent_tcp_ports.h"
#include "catalog/register_map.h"
#include "ui/gui_ImageButton.h"
#include "ui/gui_control.h"
#include "ui/link_note.h"
#include "ui_fixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

QStringList items_from(const QComboBox* selector, int first)
{
    QStringList list;
    for (int i = first; i < selector->count(); ++i)
        list << selector->itemText(i);
    return list;
}

int serial_items() { return int(comlist2().size()); }

void choose_first_port()
{
    setform_selectors.port->setCurrentIndex(0);
    setform_selectors.slave->setCurrentIndex(0);
}

// Types text into the COM box as a user does: select what is there, then type over it.
void type_port(const QString& text)
{
    QLineEdit* edit = setform_selectors.port->lineEdit();
    ASSERT_NE(edit, nullptr) << "the COM box takes no typed text";
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

bool line_settings_enabled()
{
    const PortSetSelectors& s = setform_selectors;
    return s.baud->isEnabled() && s.data_bits->isEnabled() && s.parity->isEnabled() && s.stop_bits->isEnabled();
}
bool line_settings_disabled()
{
    const PortSetSelectors& s = setform_selectors;
    return !s.baud->isEnabled() && !s.data_bits->isEnabled() && !s.parity->isEnabled() && !s.stop_bits->isEnabled();
}

TEST(PortDialogTcp, TypedEntryGreysOutTheLineSettingsAndTheListKeepsItsItems)
{
    ensure_windows();
    forget_recent_entries();
    choose_first_port();
    show_port_settings();
    const QStringList listed = items_from(setform_selectors.port, 0);
    ASSERT_TRUE(line_settings_enabled());

    type_port(QStringLiteral("tcp://127.0.0.1:1502"));
    EXPECT_EQ(setform_selectors.port->currentText(), QStringLiteral("tcp://127.0.0.1:1502"));
    EXPECT_TRUE(line_settings_disabled());
    // The slave address (the unit id), the model and the unused flow control stay as they were.
    EXPECT_TRUE(setform_selectors.slave->isEnabled());
    EXPECT_TRUE(setform_selectors.model->isEnabled());
    EXPECT_EQ(items_from(setform_selectors.port, 0), listed);

    // Typing something else, or choosing a listed port, gives the line settings back.
    type_port(QStringLiteral("ttyUSB9"));
    EXPECT_TRUE(line_settings_enabled());
    type_port(QStringLiteral("TCP://gateway"));
    EXPECT_TRUE(line_settings_disabled());
    setform_selectors.port->setCurrentIndex(0);
    EXPECT_TRUE(line_settings_enabled());
    EXPECT_EQ(items_from(setform_selectors.port, 0), listed);
    PortSetForm->hide();
}

TEST(PortDialogTcp, RememberedEntriesFollowTheSerialPortsMostRecentFirst)
{
    ensure_windows();
    forget_recent_entries();
    choose_first_port();
    EXPECT_EQ(setform_selectors.port->count(), serial_items());

    for (int port = 1; port <= 6; ++port)
        remember_tcp_port("tcp://10.0.0." + std::to_string(port));
    list_recent_tcp_ports();
    EXPECT_EQ(items_from(setform_selectors.port, serial_items()),
              (QStringList {"tcp://10.0.0.6", "tcp://10.0.0.5", "tcp://10.0.0.4", "tcp://10.0.0.3", "tcp://10.0.0.2"}));
    EXPECT_EQ(setform_selectors.port->currentIndex(), 0);  // the choice is kept

    // Choosing a remembered entry makes it the port name and greys out the line settings.
    setform_selectors.port->setCurrentIndex(serial_items() + 1);
    EXPECT_EQ(item_value(setform_selectors.port->currentText()), QStringLiteral("tcp://10.0.0.5"));
    EXPECT_TRUE(line_settings_disabled());
    forget_recent_entries();
    choose_first_port();
}

// The endpoint may appear later: the poller starts and the control page says that the link is
// being reconnected; the attempts are not logged again.
TEST(PortDialogTcp, RefusedTcpPortLogsOneMessageAndKeepsTryingWithTheControlPageSayingSo)
{
    ensure_windows();
    forget_recent_entries();
    // A free loopback port where nothing listens.
    int port = 0;
    const std::string endpoint = refused_port_name(port).substr(6);  // without "tcp://"

    show_port_settings();
    type_port(QString::fromStdString("tcp://" + endpoint));
    const uint64_t starts = poller_progress().starts;
    const std::shared_ptr<ModbusConnection> before = current_client();
    diag::Capture capture;
    QTest::keyClick(setform_selectors.port->lineEdit(), Qt::Key_Return);  // Enter applies
    // The switch has finished: the failed open has been logged and the poller started over, so
    // a second message could only come from the attempts to open the endpoint again.
    ASSERT_TRUE(wait_for_switch(before));
    QCoreApplication::processEvents();  // anything the switch posted to the window thread
    EXPECT_TRUE(capture.has_log("Cannot connect to " + endpoint + ": Connection refused tcp://" + endpoint))
        << (capture.logs().empty() ? std::string() : capture.logs().back());
    EXPECT_TRUE(eventually([&] {
        const QLabel* note = control_page_remarks().lbl_LinkNote;
        return !note->isHidden() && note->text().toStdString() == "reconnecting to tcp://" + endpoint;
    })) << control_page_remarks().lbl_LinkNote->text().toStdString();
    EXPECT_GT(poller_progress().starts, starts);
    EXPECT_EQ(current_client()->state(), LinkState::Reconnecting);
    // Long enough for an attempt to open it again (the first comes after 1 s).
    const uint64_t cycles = poller_progress().cycles;
    ASSERT_TRUE(eventually([&] { return poller_progress().cycles >= cycles + 3; }));
    EXPECT_EQ(capture.count_logs_containing("Cannot connect"), 1u);
    EXPECT_EQ(capture.count_logs_containing(endpoint), 1u);
    EXPECT_FALSE(current_client()->is_open());
    forget_recent_entries();
    choose_first_port();
}

TEST(PortDialogTcp, WindowPollsAndControlsTheDriveOverTcp)
{
    ensure_windows();
    forget_recent_entries();
    SimulatorOptions options = over_tcp({});
    options.slave = 2;
    SimulatedDrive drive(options, SimulatedDrive::Master::Other);  // the window connects to it
    ASSERT_TRUE(drive.ok());
    DriveSimulator& sim = drive.sim();
    const QString port_name = QString::fromStdString(drive.port_name());

    mainForm->show();
    Gui_page_SetVisitble(1);
    show_port_settings();
    setform_selectors.slave->setCurrentIndex(1);  // 02#Inverter: the unit id
    type_port(port_name);
    const std::shared_ptr<ModbusConnection> before = current_client();
    btn_setform_OK->click();
    ASSERT_TRUE(wait_for_switch(before));
    {
        std::lock_guard lock(shared_state_lock());
        EXPECT_EQ(Modbusini.Address, port_name.toStdString());
        EXPECT_EQ(Modbusini.InverterAddress, 2);
    }
    ASSERT_TRUE(eventually([] { return current_client()->is_open(); }));

    // The poller puts the drive under communication control and the lamps follow it.
    ASSERT_TRUE(eventually([&] { return !written_values(sim, ZOLT_data_EVRO().ZOLT_RUN_command_source).empty(); }, 20s));
    ASSERT_TRUE(eventually([] { return shown(img_COM) && shown(img_STOP) && !shown(img_RUN); }, 20s));
    QTest::mouseClick(pnlControl->findChild<ImageButton*>(QStringLiteral("btn_RUN_FWD")), Qt::LeftButton);
    EXPECT_TRUE(eventually([] { return shown(img_RUN) && !shown(img_F_R) && !shown(img_STOP); }, 20s));
    EXPECT_EQ(written_values(sim, reg::Command), std::vector<uint16_t> {cmd::RunForward});
    for (const SimRequest& r : sim.request_log())
        ASSERT_EQ(r.slave, 2);

    // The entry is remembered and listed after the serial ports, and stays chosen.
    EXPECT_EQ(load_recent_tcp_ports(), std::vector<std::string> {port_name.toStdString()});
    EXPECT_EQ(items_from(setform_selectors.port, serial_items()), QStringList {port_name});
    EXPECT_EQ(setform_selectors.port->currentText(), port_name);

    QTest::mouseClick(pnlControl->findChild<ImageButton*>(QStringLiteral("btn_STOP")), Qt::LeftButton);
    EXPECT_TRUE(eventually([] { return shown(img_STOP) && !shown(img_RUN); }, 30s));

    // The drive goes away: the link lamp goes out.
    sim.drop_line();
    EXPECT_TRUE(eventually([] { return !shown(img_COM); }, 20s));
    forget_recent_entries();
    choose_first_port();
}

} // namespace
