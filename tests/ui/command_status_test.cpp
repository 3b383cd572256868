// The words beside the command buttons and in the set-point box are never left over from an
// earlier state: an unanswered command is no longer said once the drive answers again, Apply
// clears what was said of the old connection and a set-point typed for another drive, and RUN
// on a faulted drive says why the drive does not run.
#include "catalog/register_map.h"
#include "link/gui_setform.h"
#include "link/poller_display.h"
#include "ui/gui_ImageButton.h"
#include "ui/gui_control.h"
#include "app/gui_window_display.h"
#include "message_box_catcher.h"
#include "ui_fixture.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

ImageButton* status_page_button(const char* name) { return pnlControl->findChild<ImageButton*>(QString::fromLatin1(name)); }

void click_and_wait(const char* name)
{
    QTest::mouseClick(status_page_button(name), Qt::LeftButton);
    ASSERT_TRUE(page_writes_done());
}

QLabel* command_remark() { return control_page_remarks().lbl_CommandStatus; }

// The tool's connection goes to `link` (an EVRO drive), which falls silent; STOP goes unanswered
// and the page says so.
void leave_stop_unconfirmed(SimulatedDrive& link)
{
    link.install_as_client();
    link.sim().set_silent(true);
    click_and_wait("btn_STOP");
    ASSERT_EQ(command_remark()->text(), QStringLiteral("STOP not confirmed by the drive"));
}

TEST(CommandStatus, AnUnansweredStopIsNoLongerSaidOnceTheDriveAnswersAgain)
{
    ensure_windows();
    MessageBoxCatcher boxes;
    SimulatedDrive link {SimulatorOptions {}};
    ASSERT_NO_FATAL_FAILURE(leave_stop_unconfirmed(link));

    // The drive answers a request again (the poller lights COM for it).
    link.sim().set_silent(false);
    window_display()->set_lamp(Lamp::COM, true);
    EXPECT_TRUE(eventually([] { return command_remark()->text().isEmpty(); })) << command_remark()->text().toStdString();
    EXPECT_TRUE(command_remark()->toolTip().isEmpty());
}

TEST(CommandStatus, ApplyClearsTheRemarkAndASetPointTypedForAnotherDrive)
{
    ensure_windows();
    MessageBoxCatcher boxes;
    {
        SimulatedDrive link {SimulatorOptions {}};
        ASSERT_NO_FATAL_FAILURE(leave_stop_unconfirmed(link));
    }
    ASSERT_TRUE(connect_to_simulated_evro(0));
    EXPECT_TRUE(command_remark()->text().isEmpty()) << command_remark()->text().toStdString();

    struct Case {
        int slave_index;
        const char* left_in_box;
    };
    const Case cases[] = {
        {0, "2000"},  // the same drive again: the number stays
        {1, ""},      // slave 2: another drive
        {1, "2000"},
        {0, ""},
    };
    for (const Case& c : cases) {
        edit_speed_entry->setText(QStringLiteral("2000"));
        ASSERT_TRUE(connect_to_simulated_evro(c.slave_index)) << c.slave_index;
        EXPECT_EQ(edit_speed_entry->text(), QString::fromLatin1(c.left_in_box)) << "slave index " << c.slave_index;
        if (edit_speed_entry->text().isEmpty()) {
            EXPECT_TRUE(control_page_remarks().lbl_SetpointMeaning->text().isEmpty()) << "no frequency is said for an empty box";
        }
    }
    setform_selectors.port->setCurrentIndex(0);
    edit_speed_entry->setText(QStringLiteral("0"));
}

TEST(CommandStatus, RunOnAFaultedDriveSaysTheFaultAndThatResetClearsIt)
{
    ensure_windows();
    SimulatedDrive link {SimulatorOptions {}};  // an EVRO drive, the tool's connection
    link.install_as_client();
    link.sim().raise_fault(14);
    WindowDisplay* display = window_display();
    ASSERT_NE(display, nullptr);
    display->set_fault_code(14);  // as the poller reports it
    ASSERT_TRUE(eventually([] { return control_page_remarks().lbl_FaultCode->text() == QStringLiteral("Fault 14"); }));

    click_and_wait("btn_RUN_FWD");
    const QString said = command_remark()->text();
    EXPECT_EQ(said, QStringLiteral("RUN FWD: the drive reports fault 14 and does not run. RESET clears the fault."));
    // The whole text fits its place beside the buttons.
    const QRect needed = command_remark()->fontMetrics().boundingRect(
        QRect(QPoint(), command_remark()->size()), Qt::TextWordWrap, said);
    EXPECT_LE(needed.height(), command_remark()->height()) << needed.height();

    click_and_wait("btn_RESET");
    link.sim().raise_fault(0);
    display->set_fault_code(0);
    EXPECT_TRUE(eventually([] { return command_remark()->text().isEmpty(); }));

    // Said until the fault is gone, also when the command that came after was RUN again.
    link.sim().raise_fault(9);
    display->set_fault_code(9);
    ASSERT_TRUE(eventually([] { return control_page_remarks().lbl_FaultCode->text() == QStringLiteral("Fault 9"); }));
    click_and_wait("btn_RUN_REV");
    EXPECT_TRUE(command_remark()->text().startsWith(QStringLiteral("RUN REV: the drive reports fault 9")));
    link.sim().raise_fault(0);
    display->set_fault_code(0);
    EXPECT_TRUE(eventually([] { return command_remark()->text().isEmpty(); }));
}

} // namespace
