// The whole path: apply the port settings for the simulated drive (EVRO), the poller's start
// writes, lamps following the commands, a monitor slot following the ramp, and a silent drive.
#include "catalog/model_registry.h"
#include "link/gui_setform.h"
#include "catalog/register_map.h"
#include "ui/gauges.h"
#include "ui/gui_ImageButton.h"
#include "ui/gui_control.h"
#include "ui_fixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include "simulated_port_watch.h"

#include <gtest/gtest.h>

#include <set>

using namespace std::chrono_literals;

namespace {

void click(const char* button)
{
    QTest::mouseClick(pnlControl->findChild<ImageButton*>(QString::fromLatin1(button)), Qt::LeftButton);
}

TEST(EndToEnd, SimulatedDriveFollowsTheControlPage)
{
    SimulatedPortWatch simulated_port;
    ensure_windows();
    mainForm->show();
    Gui_page_SetVisitble(1);

    ASSERT_TRUE(connect_to_simulated_evro());
    const std::shared_ptr<ModbusConnection> link = current_client();
    ASSERT_TRUE(link->is_open());
    ASSERT_NE(simulated_port.sim(), nullptr);
    DriveSimulator& sim = *simulated_port.sim();  // lives as long as the connection stays open

    // The poller's start writes put the drive under communication control.
    ASSERT_TRUE(eventually([&] {
        return !written_values(sim, ZOLT_data_EVRO().ZOLT_RUN_command_source).empty()
               && !written_values(sim, ZOLT_data_EVRO().ZOLT_Frequency_source).empty();
    }, 20s));
    EXPECT_EQ(written_values(sim, ZOLT_data_EVRO().ZOLT_RUN_command_source).front(), 2);
    EXPECT_EQ(written_values(sim, ZOLT_data_EVRO().ZOLT_Frequency_source).front(),
              ZOLT_data_EVRO().ZOLT_Frequency_source_value);
    ASSERT_TRUE(eventually([] { return shown(img_COM) && shown(img_STOP) && !shown(img_RUN); }, 20s));

    // Slot 1 watches the running frequency.
    const int running_frequency = data_display_set1->findText(QStringLiteral("Runing frequency"));
    ASSERT_GE(running_frequency, 0);
    data_display_set1->setCurrentIndex(running_frequency);
    edit_speed_entry->setText(QStringLiteral("10000"));  // 50 Hz on this drive's scale: a 5 s ramp
    QTest::keyClick(edit_speed_entry, Qt::Key_Return);

    click("btn_RUN_FWD");
    // The lamps show forward running, and slot 1 shows the frequency as it ramps: several
    // different values with two decimals.
    std::set<QString> seen;
    const ::testing::AssertionResult ramping = eventually([&] {
        const QString text = data_display_out1->toPlainText();
        if (text != QStringLiteral("0") && !text.isEmpty())  // empty: not read yet
            seen.insert(text);
        return seen.size() >= 3 && shown(img_RUN) && !shown(img_F_R) && !shown(img_STOP);
    }, 20s);
    EXPECT_TRUE(ramping) << seen.size() << " values";
    EXPECT_TRUE(shown(img_RUN) && !shown(img_F_R) && !shown(img_STOP));
    for (const QString& text : seen)
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d\\d Hz$")).match(text).hasMatch())
            << text.toStdString();
    // The gauges follow the frequency.
    EXPECT_TRUE(eventually([] { return paintbox2->last_angle() > 132 && paintbox_zz->last_angle() > 111; }));

    click("btn_RUN_REV");
    EXPECT_TRUE(eventually([] { return shown(img_RUN) && shown(img_F_R) && !shown(img_STOP); }, 20s));

    click("btn_STOP");
    EXPECT_TRUE(eventually([] { return shown(img_STOP) && !shown(img_RUN) && !shown(img_F_R); }, 30s));

    // Answering No to the close query leaves the poller asking the drive.
    {
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->button(QMessageBox::No)->click();
        });
        answer.start(20);
        mainForm->close();
    }
    const uint64_t requests = sim.requests_received();
    EXPECT_TRUE(eventually([&] { return sim.requests_received() > requests + 2; }));

    // A silent drive: the link lamp goes out and neither dial shows a value (no needle, no
    // readout): a needle at 0 would say the motor stands.
    sim.set_silent(true);
    EXPECT_TRUE(eventually([] { return !shown(img_COM); }, 20s));
    EXPECT_TRUE(eventually([] { return !paintbox2->shows_value() && !paintbox_zz->shows_value(); }));
    EXPECT_TRUE(editSpeed->text().isEmpty()) << editSpeed->text().toStdString();
    EXPECT_NE(editSpeed->placeholderText(), QStringLiteral("0"));

    setform_selectors.port->setCurrentIndex(0);
}

} // namespace
