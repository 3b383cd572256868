// The window's side of the poller display: posts land on the window thread in order,
// questions are answered while the window thread is busy.
#include "ui/gui_control.h"
#include "app/gui_window_display.h"
#include "ui_fixture.h"

#include <QComboBox>
#include <QLabel>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace {

TEST(WindowDisplay, PostsFromAnotherThreadTakeEffectOnTheWindowThreadInOrder)
{
    ensure_windows();
    WindowDisplay* display = window_display();
    ASSERT_NE(display, nullptr);
    img_ERR->hide();
    std::thread poller([&] {
        display->set_lamp(Lamp::ERR, true);
        display->set_lamp(Lamp::ERR, false);
        display->set_lamp(Lamp::ERR, true);
        display->set_monitor_text(4, "12.34");
        display->set_lamp(Lamp::Connect, true);  // a lamp of a page that may not exist: no effect
        display->set_monitor_text(6, "ignored");
    });
    poller.join();
    // Nothing happens before the window thread gets to the queued calls.
    EXPECT_TRUE(img_ERR->isHidden());
    EXPECT_TRUE(eventually([] { return !img_ERR->isHidden() && data_display_out5->toPlainText() == "12.34"; }));
    img_ERR->hide();
}

TEST(WindowDisplay, AnswersWithoutWaitingForTheWindowThread)
{
    ensure_windows();
    WindowDisplay* display = window_display();
    Gui_page_SetVisitble(1);
    data_display_set2->clear();
    data_display_set2->addItems({QStringLiteral("Null"), QStringLiteral("A"), QStringLiteral("B")});
    data_display_set2->setCurrentIndex(2);
    data_display_set3->clear();

    // The window thread is blocked in get() while the answers are given.
    auto answers = std::async(std::launch::async, [display] {
        return std::tuple(display->control_page_visible(), display->monitor_choice(1), display->monitor_choice(2),
                          display->monitor_choice(7));
    });
    ASSERT_EQ(answers.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    const auto [visible, second, third, beyond] = answers.get();
    EXPECT_TRUE(visible);
    EXPECT_TRUE(second.has_selector);
    EXPECT_EQ(second.position, 2);
    EXPECT_TRUE(third.has_selector);
    EXPECT_FALSE(third.position.has_value());
    EXPECT_FALSE(beyond.has_selector);

    Gui_page_SetVisitble(2);
    EXPECT_FALSE(display->control_page_visible());
    Gui_page_SetVisitble(1);
    EXPECT_TRUE(display->control_page_visible());
    Gui_control_update();
}

} // namespace
