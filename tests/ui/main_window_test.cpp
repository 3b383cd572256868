// The main window's caption, size, header, menu, page switching and close query.
#include "base/diag.h"
#include "link/gui_setform.h"
#include "ui/gui.h"
#include "trend/gui_trend.h"
#include "ui/maker_settings.h"
#include "app/gui_window_display.h"
#include "widgets/window_placement.h"
#include "ui_fixture.h"

#include <QAction>
#include <QLabel>
#include <QTextCursor>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Drives the main window through shared globals such as mainForm, pnlControl and pnlList, checking
// its fixed size, header, menu, page shortcuts and close question. The tests that touch the window
// call ensure_windows() first; the placement table works on plain rectangles and needs no window.
// Pages are checked with isHidden(), which reads the widget's own flag and so does not depend on
// the window being on screen. The window is shared, so a test that switches pages has to leave the
// control page current for those that expect it.
TEST(MainWindow, CaptionSizeAndHeader)
{
    ensure_windows();
    EXPECT_EQ(mainForm->windowTitle(), QStringLiteral("ZOLT V2.24     测试版"));
    mainForm->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mainForm));
    EXPECT_EQ(mainForm->centralWidget()->size(), QSize(1280, 700));
    // Equal minimum and maximum sizes are what fix the window: Qt clamps the later resize(1600,
    // 900) to them, so the central widget keeps its 1280 by 700.
    EXPECT_EQ(mainForm->minimumSize(), mainForm->maximumSize());
    EXPECT_FALSE(mainForm->windowFlags() & Qt::WindowMaximizeButtonHint);
    mainForm->resize(1600, 900);
    EXPECT_EQ(mainForm->centralWidget()->size(), QSize(1280, 700));
    EXPECT_EQ(mainForm->size(), mainForm->minimumSize());

    // The logo is shrunk into its box with its aspect kept, from the top-left corner.
    const auto* logo = mainForm->findChild<QLabel*>(QStringLiteral("logo"));
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->geometry(), QRect(10, 10, 1000, 40));
    // The height is the limit here: the picture fills the 40 pixels and its width follows as 226.
    // Starting at x = 10 it ends at 236, short of the company line at 250, although the label
    // itself is 1000 wide.
    EXPECT_EQ(logo->pixmap().size(), QSize(226, 40));
    const auto* company = mainForm->findChild<QTextEdit*>(QStringLiteral("companyLine"));
    ASSERT_NE(company, nullptr);
    EXPECT_EQ(company->geometry(), QRect(250, 10, 650, 40));
    EXPECT_EQ(company->toPlainText(), QString::fromUtf8(maker::kCompanyLine));
    QTextCursor cursor(company->document());
    // charFormat() reports the character before the cursor, so position 1 reads the format of the
    // first one.
    cursor.setPosition(1);
    EXPECT_EQ(cursor.charFormat().fontPointSize(), 24);

    ASSERT_NE(RichEdit2_t, nullptr);
    EXPECT_EQ(RichEdit2_t->geometry(), QRect(900, 20, 350, 30));
    EXPECT_FALSE(pnlControl->isHidden());
    EXPECT_TRUE(pnlList->isHidden());
    EXPECT_EQ(pnlControl->geometry(), QRect(0, 60, 1280, 700));
}

// Only the size of the frame counts, not where it stood before. The available area need not start
// at (0, 0), and the expected point is in the same coordinates as that area.
struct Placement {
    QRect frame;
    QRect available;
    QPoint expected;
};

// Centred where the window fits; where it is taller or wider than the screen, its top-left corner
// (and with it the title bar) stays on the screen.
TEST(WindowPlacement, CentredButTheTitleBarStaysOnTheScreen)
{
    // First row: (1400 - 1282) / 2 = 59 and (900 - 755) / 2 = 72 after rounding down. In the
    // second, both differences are negative, so each coordinate falls back to the area's own edge.
    // The second screen adds its offset: 1920 + (1280 - 400) / 2 = 2360. The last row shows the
    // axes handled apart: centred across at 500, held at 0 down.
    const Placement cases[] = {
        {QRect(0, 0, 1282, 755), QRect(0, 0, 1400, 900), QPoint(59, 72)},
        {QRect(0, 0, 1282, 755), QRect(0, 0, 1280, 720), QPoint(0, 0)},
        {QRect(0, 0, 1282, 755), QRect(0, 28, 1280, 692), QPoint(0, 28)},      // a panel along the top
        {QRect(500, 500, 400, 300), QRect(1920, 0, 1280, 720), QPoint(2360, 210)},  // a second screen
        {QRect(0, 0, 400, 1100), QRect(0, 0, 1400, 900), QPoint(500, 0)},
    };
    for (const Placement& c : cases)
        EXPECT_EQ(placed_on_screen(c.frame, c.available), c.expected) << c.available.height();
}

TEST(MainWindow, MenuCaptionsAndShortcuts)
{
    ensure_windows();
    const QList<QAction*> top = mainForm->menuBar()->actions();
    // An ASSERT, since the indexes below would run past the list if entries were missing.
    ASSERT_EQ(top.size(), 3);
    EXPECT_EQ(top[0]->text(), QStringLiteral("PORT SET(&p)"));
    EXPECT_EQ(top[0]->shortcut(), QKeySequence(QStringLiteral("Ctrl+3")));
    // The divider is a disabled action of its own, so it takes index 1 and counts among the three.
    EXPECT_EQ(top[1]->text(), QStringLiteral("|"));
    EXPECT_FALSE(top[1]->isEnabled());
    EXPECT_EQ(top[2]->text(), QStringLiteral("FUNCTION INTERFACE(&f)"));
    ASSERT_NE(top[2]->menu(), nullptr);
    const QList<QAction*> pages = top[2]->menu()->actions();
    ASSERT_EQ(pages.size(), 5);
    EXPECT_EQ(pages[0]->text(), QStringLiteral("CONTROL PANEL)"));
    EXPECT_EQ(pages[0]->shortcut(), QKeySequence(QStringLiteral("Ctrl+1")));
    EXPECT_EQ(pages[1]->text(), QStringLiteral("PARAMETERS"));
    EXPECT_EQ(pages[1]->shortcut(), QKeySequence(QStringLiteral("Ctrl+2")));
    EXPECT_EQ(pages[2]->text(), QStringLiteral("TREND"));
    EXPECT_EQ(pages[2]->shortcut(), QKeySequence(QStringLiteral("Ctrl+4")));
    EXPECT_EQ(pages[3]->text(), QStringLiteral("COMMUNICATION"));
    EXPECT_EQ(pages[3]->shortcut(), QKeySequence(QStringLiteral("Ctrl+5")));
    EXPECT_EQ(pages[4]->text(), QStringLiteral("Find drive\u2026"));
}

TEST(MainWindow, ShortcutsSwitchPagesAndShowThePortDialog)
{
    ensure_windows();
    // Hidden first, so that finding it shown after Ctrl+3 proves the shortcut did it.
    PortSetForm->hide();
    mainForm->show();
    mainForm->activateWindow();
    // Qt delivers window shortcuts only in the active window, so the key clicks must wait for
    // activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(mainForm));
    WindowDisplay* display = window_display();
    ASSERT_NE(display, nullptr);

    QTest::keyClick(mainForm, Qt::Key_2, Qt::ControlModifier);
    EXPECT_FALSE(pnlList->isHidden());
    EXPECT_TRUE(pnlControl->isHidden());
    EXPECT_FALSE(display->control_page_visible());

    QTest::keyClick(mainForm, Qt::Key_1, Qt::ControlModifier);
    EXPECT_FALSE(pnlControl->isHidden());
    EXPECT_TRUE(pnlList->isHidden());
    EXPECT_TRUE(display->control_page_visible());

    // Again: the control page stays.
    QTest::keyClick(mainForm, Qt::Key_1, Qt::ControlModifier);
    EXPECT_FALSE(pnlControl->isHidden());

    QTest::keyClick(mainForm, Qt::Key_3, Qt::ControlModifier);
    EXPECT_FALSE(PortSetForm->isHidden());
    PortSetForm->hide();

    // The trend page takes the place of the others, and asks the poller for samples.
    QTest::keyClick(mainForm, Qt::Key_4, Qt::ControlModifier);
    EXPECT_FALSE(window_pages().trend->isHidden());
    EXPECT_TRUE(pnlControl->isHidden());
    EXPECT_TRUE(pnlList->isHidden());
    EXPECT_FALSE(display->control_page_visible());
    // The wish for samples follows the trend page: on while it is shown, off again as soon as
    // Ctrl+2 leaves it.
    EXPECT_TRUE(display->samples_wanted());
    QTest::keyClick(mainForm, Qt::Key_2, Qt::ControlModifier);
    EXPECT_TRUE(window_pages().trend->isHidden());
    EXPECT_FALSE(display->samples_wanted());
    // Also puts the control page back for the tests that follow.
    QTest::keyClick(mainForm, Qt::Key_1, Qt::ControlModifier);
    EXPECT_TRUE(window_pages().trend->isHidden());
    EXPECT_FALSE(pnlControl->isHidden());
}

TEST(MainWindow, OtherPageNumbersChangeNothing)
{
    ensure_windows();
    // These are page arguments, not shortcut digits: Ctrl+4 opens the trend page, but passing 4
    // must leave the control page as it is.
    for (int page : {0, 4, -1}) {
        Gui_page_SetVisitble(page);
        EXPECT_FALSE(pnlControl->isHidden()) << page;
        EXPECT_TRUE(pnlList->isHidden()) << page;
        EXPECT_TRUE(window_pages().trend->isHidden()) << page;
    }
}

TEST(MainWindow, AnsweringNoKeepsTheWindowOpen)
{
    ensure_windows();
    mainForm->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(mainForm));
    QString asked, caption;
    bool on_top = false, caption_fits = false;
    QTimer answer;
    // close() blocks in the message box's own event loop, so the answer has to come from a timer.
    // It repeats every 20 ms because the box may not be up at the first tick; until then the
    // handler just returns.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Everything is copied out before the click, because the box is dismissed by it and the
        // checks run only after close() has returned.
        asked = box->text();
        on_top = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        caption_fits = box->width() > box->fontMetrics().horizontalAdvance(box->windowTitle()) + 100;
        caption = box->windowTitle();
        box->button(QMessageBox::No)->click();
    });
    answer.start(20);
    // Starts just before close(), so the single trace expected below belongs to this one query.
    diag::Capture capture;
    EXPECT_FALSE(mainForm->close());
    // Stopped at once, so that no later message box is answered by it.
    answer.stop();
    EXPECT_EQ(asked, QStringLiteral("Exit or not?"));
    // Above the port dialog, which stays on top, and wide enough for its whole caption.
    EXPECT_TRUE(on_top);
    EXPECT_TRUE(caption_fits) << caption.toStdString();
    EXPECT_TRUE(mainForm->isVisible());
    EXPECT_EQ(capture.traces(), std::vector<std::string> {"OnCloseQuery"});
}

} // namespace
