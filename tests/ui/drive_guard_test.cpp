// What keeps the drive in the technician's hands: jog runs only while held, STOP is one key
// away from every page and from the transfer window, closing says what would be lost, and the
// set-point says what it means and is not sent above the drive's maximum frequency.
#include "catalog/max_frequency.h"
#include "diagnostics/gui_communication.h"
#include "catalog/model_registry.h"
#include "catalog/register_map.h"
#include "link/setpoint_entry.h"
#include "link/poller_display.h"
#include "params/gui_transfer_progress.h"
#include "ui/gui_ImageButton.h"
#include "ui/gui_control.h"
#include "ui/stop_key_everywhere.h"
#include "app/gui_window_display.h"
#include "message_box_catcher.h"
#include "ui_fixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace {

ImageButton* page_button(const char* name)
{
    return pnlControl->findChild<ImageButton*>(QString::fromLatin1(name));
}

void show_active_control_page()
{
    PortSetForm->hide();
    Gui_page_SetVisitble(1);
    mainForm->show();
    mainForm->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(mainForm));
}

std::vector<uint16_t> commands_sent(SimulatedDrive& link)
{
    EXPECT_TRUE(page_writes_done());
    return written_values(link.sim(), reg::Command);
}

// Every way a held jog ends sends exactly one STOP, and letting go afterwards sends nothing more.
struct JogCase {
    const char* name;
    const char* button;
    uint16_t word;
    std::function<void(ImageButton*)> hold;
    std::function<void(ImageButton*)> end;
};

void press_mouse(ImageButton* b) { QTest::mousePress(b, Qt::LeftButton, {}, QPoint(20, 10)); }
void release_mouse(ImageButton* b) { QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(20, 10)); }

TEST(JogHoldToRun, EveryEndOfTheHoldSendsStop)
{
    ensure_windows();
    show_active_control_page();
    SimulatedDrive link {SimulatorOptions {}};  // an EVRO drive, the tool's connection
    link.install_as_client();
    MessageBoxCatcher boxes;
    QWidget elsewhere;  // another window that takes the keyboard
    elsewhere.resize(200, 100);
    const JogCase cases[] = {
        {"mouse released", "btn_JOG_FWD", cmd::JogForward, press_mouse, release_mouse},
        {"Space released", "btn_JOG_REV", cmd::JogReverse,
         [](ImageButton* b) {
             b->setFocus(Qt::TabFocusReason);
             QTest::keyPress(b, Qt::Key_Space);
         },
         [](ImageButton* b) { QTest::keyRelease(b, Qt::Key_Space); }},
        {"window lost the keyboard", "btn_JOG_FWD", cmd::JogForward, press_mouse,
         [&](ImageButton* b) {
             elsewhere.show();
             elsewhere.activateWindow();
             ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
             release_mouse(b);
             elsewhere.hide();
         }},
        {"page left", "btn_JOG_REV", cmd::JogReverse, press_mouse,
         [](ImageButton* b) {
             Gui_page_SetVisitble(2);
             release_mouse(b);
             Gui_page_SetVisitble(1);
         }},
        {"link failed", "btn_JOG_FWD", cmd::JogForward,
         [](ImageButton* b) {
             img_COM->show();  // the drive answers
             press_mouse(b);
         },
         [](ImageButton* b) {
             // The poller's failed status read darkens the COM lamp.
             window_display()->set_lamp(Lamp::COM, false);
             ASSERT_TRUE(eventually([] { return img_COM->isHidden(); }));
             release_mouse(b);
         }},
    };
    for (const JogCase& c : cases) {
        show_active_control_page();
        ASSERT_TRUE(page_writes_done());
        link.sim().clear_request_log();
        ImageButton* b = page_button(c.button);
        c.hold(b);
        EXPECT_EQ(commands_sent(link), std::vector<uint16_t> {c.word}) << c.name << ": the jog word while held";
        c.end(b);
        EXPECT_EQ(commands_sent(link), (std::vector<uint16_t> {c.word, cmd::Stop})) << c.name;
        EXPECT_FALSE(b->isDown()) << c.name;
    }
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.shown().join("|").toStdString();
}

// F12 sends STOP from every page and from the tool's other windows; Escape stays the control
// page's own.
TEST(StopKey, F12StopsTheDriveFromEveryPageAndWindow)
{
    ensure_windows();
    show_active_control_page();
    SimulatedDrive link {SimulatorOptions {}};  // an EVRO drive, the tool's connection
    link.install_as_client();
    link.sim().clear_request_log();
    QPointer<QMessageBox> question;
    struct Place { const char* name; std::function<QWidget*()> go; };
    const Place places[] = {
        {"control page", [] { Gui_page_SetVisitble(1); edit_speed_entry->setFocus(); return static_cast<QWidget*>(edit_speed_entry); }},
        {"parameter page", [] { Gui_page_SetVisitble(2); return static_cast<QWidget*>(mainForm); }},
        {"trend page", [] { Gui_page_SetVisitble(3); return static_cast<QWidget*>(mainForm); }},
        {"port dialog", [] {
             Gui_page_SetVisitble(1);
             show_port_settings();
             PortSetForm->activateWindow();
             EXPECT_TRUE(QTest::qWaitForWindowActive(PortSetForm));
             return static_cast<QWidget*>(PortSetForm);
         }},
        {"COMMUNICATION window", [] {
             PortSetForm->hide();
             show_communication_window();
             QWidget* window = communication_window();
             window->activateWindow();
             EXPECT_TRUE(QTest::qWaitForWindowActive(window));
             return window;
         }},
        // A modal question keeps every other window of the tool out of reach, but not STOP.
        {"modal question", [&question] {
             communication_window()->hide();
             question = new QMessageBox(QMessageBox::Question, "Reset", "Reset anyway?",
                                        QMessageBox::Yes | QMessageBox::Cancel, mainForm);
             question->setWindowModality(Qt::ApplicationModal);
             question->show();
             EXPECT_TRUE(QTest::qWaitForWindowActive(question));
             return static_cast<QWidget*>(question);
         }},
    };
    std::vector<uint16_t> expected;
    for (const Place& place : places) {
        QWidget* target = place.go();
        QTest::keyClick(target, kStopEverywhereKey);
        expected.push_back(cmd::Stop);
        EXPECT_EQ(commands_sent(link), expected) << place.name;
    }
    delete question;
    // Held down, the key sends one STOP: its auto-repeats send nothing more.
    QTest::keyPress(mainForm, kStopEverywhereKey);
    QKeyEvent repeat(QEvent::KeyPress, kStopEverywhereKey, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(mainForm, &repeat);
    QTest::keyRelease(mainForm, kStopEverywhereKey);
    expected.push_back(cmd::Stop);
    EXPECT_EQ(commands_sent(link), expected) << "held down";
    show_active_control_page();
    EXPECT_TRUE(page_button("btn_STOP")->toolTip().contains(QStringLiteral("F12")));
}

// The transfer window keeps the rest of the tool out of reach, so it carries STOP: its button
// and F12 stop the drive and the transfer goes on; Cancel (Escape) ends the transfer and sends
// nothing to the drive.
TEST(TransferWindow, StopsTheDriveWithoutEndingTheTransferAndCancelIsNoStop)
{
    ensure_windows();
    show_active_control_page();
    SimulatedDrive link {SimulatorOptions {}};  // an EVRO drive, the tool's connection
    link.install_as_client();
    ASSERT_TRUE(page_writes_done());
    struct Case { const char* name; std::function<void(QWidget*)> act; std::vector<uint16_t> sent; bool cancelled; };
    const Case cases[] = {
        {"STOP drive and F12",
         [](QWidget* dialog) {
             auto* stop = dialog->findChild<QPushButton*>(QStringLiteral("stopDrive"));
             ASSERT_NE(stop, nullptr);
             EXPECT_EQ(stop->text(), QStringLiteral("STOP drive"));
             stop->click();
             QTest::keyClick(dialog, kStopEverywhereKey);
         },
         {cmd::Stop, cmd::Stop}, false},
        {"Escape", [](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); }, {}, true},
    };
    for (const Case& c : cases) {
        link.sim().clear_request_log();
        std::atomic<bool> finish {false};
        bool cancelled = false;
        QTimer::singleShot(0, mainForm, [&] {
            QWidget* dialog = active_transfer_dialog();
            if (dialog) {
                EXPECT_TRUE(eventually([dialog] {
                    dialog->activateWindow();
                    return QApplication::activeWindow() == dialog;
                }));
                c.act(dialog);
                EXPECT_TRUE(page_writes_done());
            }
            finish = true;
        });
        run_transfer_with_progress(mainForm, QStringLiteral("DownLoad"), 10, [&](const TransferControl& control) {
            // The transfer's body: busy until the dialog has been acted on, or cancelled.
            eventually([&] { return finish || control.cancel->load(); });
            cancelled = control.cancel->load();
            return TransferSummary {};
        });
        EXPECT_EQ(commands_sent(link), c.sent) << c.name;
        EXPECT_EQ(cancelled, c.cancelled) << c.name;
    }
}

// The close question keeps its words and adds what would be lost; Enter and Escape both keep
// the tool open.
TEST(CloseQuestion, SaysWhatIsLostAndEnterOrEscapeKeepTheToolOpen)
{
    ensure_windows();
    show_active_control_page();
    {
        std::lock_guard lock(shared_state_lock());
        ASSERT_TRUE(activate_model("EVRO"));
    }
    std::span<ZOLT_code> rows = ZOLT_data_main.ZOLT_code;
    const std::vector<ZOLT_code> saved(rows.begin(), rows.end());
    for (ZOLT_code& row : rows)
        row.CurrentValueValid = false;
    auto hold_values = [&](int count) {
        for (ZOLT_code& row : rows)
            if (!row.FirstMenu && count-- > 0) {
                row.CurrentValueValid = true;
                row.SavedValueKnown = false;
            }
    };
    struct Case {
        const char* name;
        int unsaved;
        bool running;
        Qt::Key key;
        const char* values_line;
        const char* drive_line;
    };
    const Case cases[] = {
        {"running, Enter", 3, true, Qt::Key_Return, "3 parameter values have not been saved and will be lost.",
         "The drive reports running: exiting does not stop it."},
        {"stopped, Escape", 1, false, Qt::Key_Escape, "1 parameter value has not been saved and will be lost.",
         "The drive reports stopped."},
    };
    for (const Case& c : cases) {
        for (ZOLT_code& row : rows)
            row.CurrentValueValid = false;
        hold_values(c.unsaved);
        img_RUN->setVisible(c.running);
        img_STOP->setVisible(!c.running);
        img_COM->show();
        QString asked, facts;
        bool no_is_default = false;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !asked.isEmpty())
                return;
            asked = box->text();
            facts = box->informativeText();
            no_is_default = box->defaultButton() == box->button(QMessageBox::No);
            QTest::keyClick(box, c.key);
        });
        answer.start(20);
        EXPECT_FALSE(mainForm->close()) << c.name;
        answer.stop();
        EXPECT_EQ(asked, QStringLiteral("Exit or not?")) << c.name;
        EXPECT_TRUE(no_is_default) << c.name;
        EXPECT_EQ(facts, QString::fromLatin1(c.values_line) + "\n" + QString::fromLatin1(c.drive_line)) << c.name;
        EXPECT_TRUE(mainForm->isVisible()) << c.name;
    }
    std::copy(saved.begin(), saved.end(), rows.begin());
    for (QLabel* lamp : {img_RUN, img_STOP, img_COM})
        lamp->hide();
}

// Beside the entry: the frequency the number means; above the drive's maximum frequency, or no
// whole number, nothing is sent and the line says why.
TEST(SetpointLine, SaysTheFrequencyAndSendsNothingTheDriveWouldNotRunAt)
{
    ensure_windows();
    show_active_control_page();
    SimulatedDrive link {SimulatorOptions {}};  // an EVRO drive, the tool's connection
    link.install_as_client();
    {
        std::lock_guard lock(shared_state_lock());
        ASSERT_TRUE(activate_model("EVRO"));
    }
    auto* max_row = const_cast<ZOLT_code*>(maximum_frequency_row(ZOLT_data_main));
    ASSERT_NE(max_row, nullptr);
    const ZOLT_code saved = *max_row;
    max_row->DriveValue = 5000;  // as a DownLoad reads it: 50.00 Hz
    max_row->DriveValueKnown = true;

    struct Case {
        const char* typed;
        const char* frequency;
        const char* while_typing;
        const char* after_enter;
        std::vector<uint16_t> sent;
    };
    const Case cases[] = {
        {"5000", "= 25.00 Hz", "", "", {5000}},
        {"10000", "= 50.00 Hz", "", "", {10000}},
        {"123456789", "= 163.84 Hz", "Too high: above the maximum frequency 50.00 Hz (P0.14 of the drive)",
         "Not sent: 163.84 Hz is above the maximum frequency 50.00 Hz (P0.14 of the drive)", {}},
        {"25Hz", "", "\"25Hz\" is not a whole number (200 = 1 Hz)",
         "Not sent: \"25Hz\" is not a whole number (200 = 1 Hz)", {}},
        {"", "", "", "Not sent: type a whole number (200 = 1 Hz)", {}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(page_writes_done());
        link.sim().clear_request_log();
        edit_speed_entry->setText(QString::fromLatin1(c.typed));
        EXPECT_EQ(control_page_remarks().lbl_SetpointMeaning->text().toStdString(), c.frequency) << c.typed;
        EXPECT_EQ(control_page_remarks().lbl_SetpointRemark->text().toStdString(), c.while_typing) << c.typed;
        QTest::keyClick(edit_speed_entry, Qt::Key_Return);
        ASSERT_TRUE(page_writes_done());
        EXPECT_EQ(written_values(link.sim(), reg::SpeedSetpoint), c.sent) << c.typed;
        EXPECT_EQ(control_page_remarks().lbl_SetpointMeaning->text().toStdString(), c.frequency) << c.typed;
        EXPECT_EQ(control_page_remarks().lbl_SetpointRemark->text().toStdString(), c.after_enter) << c.typed;
        EXPECT_EQ(edit_speed_entry->text().toStdString(), c.typed) << "the box keeps what was typed";
        for (QLabel* line : {control_page_remarks().lbl_SetpointMeaning, control_page_remarks().lbl_SetpointRemark}) {
            // Each line shows whole in its place.
            const int needed = line->wordWrap() ? line->heightForWidth(line->width())
                                                : line->fontMetrics().horizontalAdvance(line->text());
            EXPECT_LE(needed, line->wordWrap() ? line->height() : line->width()) << c.typed;
        }
    }
    // The longest refusal there is (the catalogue's limit, clamped far negative) fits too.
    control_page_remarks().lbl_SetpointRemark->setText(QString::fromStdString(
        read_setpoint("-2147483648", FrequencyLimit {50.0, false, "P0.14"}).after_enter()));
    EXPECT_LE(control_page_remarks().lbl_SetpointRemark->heightForWidth(control_page_remarks().lbl_SetpointRemark->width()), control_page_remarks().lbl_SetpointRemark->height());
    control_page_remarks().lbl_SetpointMeaning->setText(QStringLiteral("= -163.84 Hz"));
    EXPECT_LE(control_page_remarks().lbl_SetpointMeaning->fontMetrics().horizontalAdvance(control_page_remarks().lbl_SetpointMeaning->text()), control_page_remarks().lbl_SetpointMeaning->width());

    // Not read from the drive: the catalogue's limit of P0.14 (320 Hz) stands, and the 16-bit
    // clamp still decides what is sent.
    max_row->DriveValueKnown = false;
    link.sim().clear_request_log();
    edit_speed_entry->setText(QStringLiteral("123456789"));
    QTest::keyClick(edit_speed_entry, Qt::Key_Return);
    ASSERT_TRUE(page_writes_done());
    EXPECT_EQ(written_values(link.sim(), reg::SpeedSetpoint), std::vector<uint16_t> {32767});
    EXPECT_EQ(edit_speed_entry->text(), QStringLiteral("32767"));
    EXPECT_EQ(control_page_remarks().lbl_SetpointMeaning->text(), QStringLiteral("= 163.84 Hz"));
    EXPECT_EQ(control_page_remarks().lbl_SetpointRemark->text(), QStringLiteral("Goes out as 32767, the most 16 bits hold"));
    *max_row = saved;
    edit_speed_entry->setText(QStringLiteral("0"));
}

} // namespace
