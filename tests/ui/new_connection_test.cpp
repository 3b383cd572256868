// Applying the port dialog to another drive starts a new connection: nothing read from the
// first drive passes for the second's. Two simulated EVRO drives on two loopback TCP ports,
// with different values in a few parameters.
#include "catalog/limits.h"
#include "catalog/model_registry.h"
#include "link/gui_setform.h"
#include "catalog/register_map.h"
#include "message_box_catcher.h"
#include "params/gui_list.h"
#include "ui/gui_control.h"
#include "ui_fixture.h"
#include "params/session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <algorithm>

using namespace std::chrono_literals;

namespace {

// Types the drive's endpoint into the COM box, picks slave 1 and EVRO, and presses OK.
void apply_port(const SimulatedDrive& drive)
{
    show_port_settings();
    setform_selectors.slave->setCurrentIndex(0);
    QLineEdit* edit = setform_selectors.port->lineEdit();
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromStdString(drive.port_name()));
    btn_setform_OK->click();
}

// Parameters whose values differ between the two drives: plain-limit numbers of group P0.
struct Differing {
    uint16_t address;
    uint16_t on_first;
    uint16_t on_second;
};
std::vector<Differing> differing_rows()
{
    std::vector<Differing> rows;
    for (const ZOLT_code& row : ZOLT_data_EVRO().ZOLT_code) {
        if (row.FirstMenu || row.GroupAddr != 0xF0 || !row.Opt.empty() || row.Signed || min_reference(row.MinValue)
            || max_reference(row.MaxValue) || row.MaxValue - row.MinValue < 2 || row.MinValue < 0)
            continue;
        const uint16_t address = parameter_address(row.GroupAddr, row.SerialAddr);
        rows.push_back({address, uint16_t(row.MinValue + 1), uint16_t(row.MinValue + 2)});
        if (rows.size() == 3)
            break;
    }
    return rows;
}

bool lit(const QLabel* lamp) { return lamp && !lamp->isHidden(); }

TEST(NewConnection, ChangedOnlyUpLoadToASecondDriveWritesWhatDiffersFromTheFile)
{
    ensure_windows();
    forget_recent_entries();
    MessageBoxCatcher boxes;
    const std::vector<Differing> rows = differing_rows();
    ASSERT_EQ(rows.size(), 3u);
    // EVRO drives on loopback TCP ports; the tool connects through the port dialog.
    const SimulatedDrive first(over_tcp({}), SimulatedDrive::Master::Other);
    const SimulatedDrive second(over_tcp({}), SimulatedDrive::Master::Other);
    ASSERT_TRUE(first.ok());
    ASSERT_TRUE(second.ok());
    for (const Differing& row : rows) {
        first.sim().set_reg(row.address, row.on_first);
        second.sim().set_reg(row.address, row.on_second);
    }

    mainForm->show();
    Gui_page_SetVisitble(1);
    std::shared_ptr<ModbusConnection> before = current_client();
    apply_port(first);
    ASSERT_TRUE(wait_for_switch(before));
    ASSERT_TRUE(eventually([] { return lit(img_COM) && lit(img_STOP); }, 20s));
    const int bus_voltage = data_display_set1->findText(QStringLiteral("Bus voltage"));
    ASSERT_GE(bus_voltage, 0);
    data_display_set1->setCurrentIndex(bus_voltage);
    ASSERT_TRUE(eventually([] { return !data_display_out1->toPlainText().isEmpty(); }, 20s));

    // DownLoad from the first drive and save it.
    Gui_list_download(process_session());
    ASSERT_TRUE(boxes.shown().isEmpty()) << boxes.shown().join("|").toStdString();
    ASSERT_FALSE(list_page_tools().lbl_TransferSummary->text().isEmpty());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("first.txt"));
    ASSERT_TRUE(Gui_list_save_file(process_session(), path));
    ASSERT_TRUE(boxes.shown().isEmpty()) << "a complete DownLoad saves without a question";

    // Apply the dialog to the second drive: nothing of the first stays as if live.
    before = current_client();
    apply_port(second);
    EXPECT_EQ(data_display_set1->currentIndex(), bus_voltage) << "the same model keeps the monitor choices";
    EXPECT_EQ(data_display_out1->toPlainText(), QString());
    EXPECT_TRUE(list_page_tools().lbl_TransferSummary->text().isEmpty()) << list_page_tools().lbl_TransferSummary->text().toStdString();
    for (const QLabel* lamp : {img_RUN, img_F_R, img_STOP, img_ERR, img_COM})
        EXPECT_FALSE(lit(lamp));
    EXPECT_TRUE(std::none_of(ZOLT_data_main.ZOLT_code.begin(), ZOLT_data_main.ZOLT_code.end(),
                             [](const ZOLT_code& row) { return row.DriveValueKnown; }));
    ASSERT_TRUE(wait_for_switch(before));

    // Open the first drive's file and UpLoad only what changed: the drive values are unknown
    // now, so the tool asks, and writing them leaves the second drive as the file says.
    ASSERT_TRUE(Gui_list_open_file(process_session(), path, edit_FilePath));
    list_page_tools().chk_ChangedOnly->setChecked(true);
    chk->setChecked(true);  // EEPROM: the parameter addresses, which a later read shows
    boxes.answer_with(QMessageBox::Yes);  // "Write them"
    Gui_list_upload(process_session(), chk);
    list_page_tools().chk_ChangedOnly->setChecked(false);
    chk->setChecked(false);
    EXPECT_TRUE(!boxes.shown().isEmpty() && boxes.shown()[0].startsWith(QStringLiteral("UpLoad: "))
                && boxes.shown()[0].contains("not known"))
        << boxes.shown().join("|").toStdString();
    for (const Differing& row : rows)
        EXPECT_EQ(second.sim().reg(row.address), row.on_first) << std::hex << row.address;
    EXPECT_FALSE(list_page_tools().lbl_TransferSummary->text().contains(QStringLiteral("0 parameters written")))
        << list_page_tools().lbl_TransferSummary->text().toStdString();

    // The box shows the second drive's bus voltage once the poller has read it.
    EXPECT_TRUE(eventually([] { return !data_display_out1->toPlainText().isEmpty(); }, 20s));

    forget_recent_entries();
    setform_selectors.port->setCurrentIndex(0);
}

} // namespace
