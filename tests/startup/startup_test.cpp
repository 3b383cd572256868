// Start-up: the first trace line of the tool, and the state the three forms start in.
// A program of its own, so that the windows are fresh when these tests look at them.
#include "eventually.h"
#include "base/diag.h"
#include "editor/gui_setValue.h"
#include "link/gui_setform.h"
#include "params/gui_list.h"
#include "params/list_rows.h"
#include "catalog/model_registry.h"
#include "trend/gui_trend.h"
#include "app/gui_windows.h"
#include "ui/gui.h"
#include "link/exchange_monitor.h"
#include "ui/gauges.h"
#include "ui/gui_control.h"
#include "ui_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTextEdit>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

TEST(StartUp, OkIsTheFirstLineOnStandardOutput)
{
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral(ZOLT_BINARY_DIR "/zolt"), {});
    ASSERT_TRUE(tool.waitForStarted(10000));
    QByteArray out;
    eventually([&] {
        out += tool.readAllStandardOutput();
        return out.contains('\n') || tool.state() != QProcess::Running;
    }, 20s);
    // Still running: the message loop waits for the user.
    EXPECT_EQ(tool.state(), QProcess::Running);
    tool.kill();
    tool.waitForFinished(10000);
    out += tool.readAllStandardOutput();
    EXPECT_EQ(out.left(out.indexOf('\n')), QByteArray("ok"));
}

TEST(StartUp, PortDialogIsUpAndOnTopBeforeTheMainWindowShows)
{
    ensure_windows();
    ASSERT_NE(mainForm, nullptr);
    ASSERT_NE(PortSetForm, nullptr);
    EXPECT_FALSE(PortSetForm->isHidden());
    EXPECT_TRUE(PortSetForm->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(mainForm->isHidden());  // shown when the message loop starts
    // Nothing talks to a drive until the settings are applied: no connection, empty
    // selectors, hidden lamps, "0" in the monitor boxes.
    {
        std::lock_guard lock(shared_state_lock());
        EXPECT_EQ(client, nullptr);
        EXPECT_TRUE(Modbusini.Address.empty());
    }
    for (const data_display& slot : data_display_s) {
        EXPECT_EQ((*slot.set)->count(), 0);
        EXPECT_EQ((*slot.out)->toPlainText(), QStringLiteral("0"));
    }
    for (QLabel* lamp : {img_RUN, img_F_R, img_ERR, img_STOP, img_COM})
        EXPECT_TRUE(lamp->isHidden());
    EXPECT_EQ(RichEdit2_t->toPlainText(), QStringLiteral(" SERIES RS485 SOFTWARE"));
    // Neither dial shows a value, also once the window has been shown and drawn: a needle or a
    // readout at 0 would say that a motor stands.
    EXPECT_FALSE(paintbox2->shows_value());
    EXPECT_FALSE(paintbox_zz->shows_value());
    mainForm->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mainForm));
    QCoreApplication::processEvents();
    EXPECT_FALSE(paintbox2->shows_value());
    EXPECT_FALSE(paintbox_zz->shows_value());
    mainForm->hide();
    EXPECT_TRUE(editSpeed->text().isEmpty()) << editSpeed->text().toStdString();
    EXPECT_NE(editSpeed->placeholderText(), QStringLiteral("0"));
    EXPECT_FALSE(mainImg_3000->isHidden()) << "the dial shows the ring of the chosen range";
    // The traffic is recorded from start-up, before the COMMUNICATION window is first opened.
    EXPECT_TRUE(exchange_listener_attached());
}

TEST(StartUp, TheFileDialogsAreBuiltOnFirstUseNotAtStartUp)
{
    ensure_windows();
    EXPECT_EQ(dlSave, nullptr);
    EXPECT_EQ(dlgOpen, nullptr);
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<QFileDialog*>(window), nullptr);
}

TEST(StartUp, TheTrendPageIsBuiltWhenFirstShownAndThenShowsItsPlot)
{
    ensure_windows();
    mainForm->show();
    EXPECT_EQ(trend_page(), nullptr);
    Gui_page_SetVisitble(3);
    TrendPage* page = trend_page();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(page->parentWidget(), window_pages().trend);
    Gui_page_SetVisitble(1);
    Gui_page_SetVisitble(3);
    EXPECT_EQ(trend_page(), page);  // built once
}

TEST(StartUp, TheValueEditorIsNotBuiltBeforeAValueIsEdited)
{
    ensure_windows();
    EXPECT_EQ(ValueSetForm, nullptr);
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_NE(window->windowTitle(), QStringLiteral("ValueSet"));
}

TEST(StartUp, TheValueEditorIsBuiltWhenAValueIsFirstEdited)
{
    ensure_windows();
    ASSERT_EQ(ValueSetForm, nullptr);
    {
        std::lock_guard lock(shared_state_lock());
        ASSERT_TRUE(activate_model("EVRO"));
    }
    Gui_list_update();
    size_t row = 0;
    while (row < ZOLT_data_main.ZOLT_code.size() && ZOLT_data_main.ZOLT_code[row].FirstMenu)
        ++row;
    ASSERT_LT(row, tempData.size());
    SetValue(ZOLT_data_main.ZOLT_code[row], tempData[row]);
    ASSERT_NE(ValueSetForm, nullptr);
    EXPECT_TRUE(ValueSetForm->isVisible());
    EXPECT_EQ(ValueSetForm->windowTitle(), QString::fromStdString(tempData[row].Code));
    QDialog* const built = ValueSetForm;
    SetValue_release();
    SetValue(ZOLT_data_main.ZOLT_code[row], tempData[row]);
    EXPECT_EQ(ValueSetForm, built);  // built once
    SetValue_release();
}

// As the tool starts: the port list waits for the main window's first paint, and comes anyway
// when that paint does not (here the main window is never shown).
TEST(StartUp, ThePortListComesAfterStartUpEvenWithoutAPaint)
{
    if (mainForm)
        GTEST_SKIP() << "the windows of this test program were built already";
    ZOLT_version = kZoltVersionText;
    Gui_forms(PortListing::AfterFirstPaint);
    QComboBox* port = setform_selectors.port;
    EXPECT_EQ(port->count(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(port->count(), 0);
    ASSERT_TRUE(eventually([&] { return port->count() > 0; }, 5s));
    // The tool's own simulated drive is listed after the system's ports.
    EXPECT_GE(port->findText(QStringLiteral("Simulated drive"), Qt::MatchStartsWith), 0);
    EXPECT_EQ(port->currentIndex(), 0);
}

TEST(StartUp, TheToolStillLogsTheSaveDialogsInitialFolder)
{
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    tool.setProcessEnvironment(env);
    tool.setReadChannel(QProcess::StandardError);
    tool.start(QStringLiteral(ZOLT_BINARY_DIR "/zolt"), {});
    ASSERT_TRUE(tool.waitForStarted(10000));
    QByteArray err;
    eventually([&] {
        err += tool.readAllStandardError();
        return err.contains("dlSave InitialDir:") || tool.state() != QProcess::Running;
    }, 20s);
    tool.kill();
    tool.waitForFinished(10000);
    EXPECT_TRUE(err.contains("dlSave InitialDir:")) << err.toStdString();
}

// Last in this program: the window is gone afterwards.
TEST(StartUp, AnsweringYesClosesTheMainWindow)
{
    ensure_windows();
    mainForm->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mainForm));
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->button(QMessageBox::Yes)->click();
    });
    answer.start(20);
    diag::Capture capture;
    EXPECT_TRUE(mainForm->close());
    EXPECT_FALSE(mainForm->isVisible());
    EXPECT_EQ(capture.traces(), std::vector<std::string> {"OnCloseQuery"});
}

} // namespace
