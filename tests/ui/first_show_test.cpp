// Work put off until a widget is first shown or first painted: not done while the window is
// built, done once when the moment comes, never again.
#include "widgets/first_show.h"
#include "ui_fixture.h"

#include <QLabel>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Counts how often a callback given to when_first_shown or when_first_painted runs, checking the
// count around each show, hide and repaint. A show callback must have run by the time show()
// returns, while the paint callback is waited for through the event loop.
TEST(FirstShow, RunsWhenTheHiddenPageHoldingTheWidgetIsShownAndOnlyOnce)
{
    QWidget window;
    window.resize(200, 100);
    // The page is hidden explicitly, so showing the window leaves it hidden; the label has no
    // hidden flag of its own and appears together with the page.
    auto* page = new QWidget(&window);
    page->hide();
    auto* picture = new QLabel(page);
    int runs = 0;
    when_first_shown(picture, [&] { ++runs; });

    window.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 0) << "the page is still hidden";

    page->show();
    EXPECT_EQ(runs, 1);
    page->hide();
    page->show();
    EXPECT_EQ(runs, 1);
}

TEST(FirstShow, RunsWhenShowIsCalledEvenBeforeItsWindowIsOnScreen)
{
    QWidget window;
    auto* ring = new QLabel(&window);
    ring->hide();
    int runs = 0;
    when_first_shown(ring, [&] { ++runs; });
    EXPECT_EQ(runs, 0);
    ring->show();  // the window itself was never shown
    EXPECT_EQ(runs, 1);
}

TEST(FirstPaint, RunsFromTheEventLoopAfterTheFirstPaintOnly)
{
    QWidget window;
    window.resize(200, 100);
    int runs = 0;
    bool painted_before = false;
    // Returns false so that the paint event still reaches the window; the flag is therefore set
    // before the callback reads it only if a paint event came first.
    class PaintSeen : public QObject {
    public:
        explicit PaintSeen(bool& seen) : seen_(seen) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                seen_ = true;
            return false;
        }
        bool& seen_;
    } paint_seen(painted_before);
    window.installEventFilter(&paint_seen);
    when_first_painted(&window, [&] {
        ++runs;
        EXPECT_TRUE(painted_before);
    });
    EXPECT_EQ(runs, 0);
    window.show();
    EXPECT_EQ(runs, 0) << "show() alone paints nothing yet";
    ASSERT_TRUE(eventually([&] { return runs > 0; }));
    // repaint() paints a visible window at once; processing events then gives a wrongly queued
    // second run the chance to be counted.
    window.repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);
}

} // namespace
