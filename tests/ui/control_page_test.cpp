// The control page: command buttons and the speed entry against the simulated drive,
// nothing sent without a client, and the refill of the monitor selectors.
#include "app/diag.h"
#include "catalog/model_registry.h"
#include "catalog/register_map.h"
#include "ui/gui_ImageButton.h"
#include "ui/gui_control.h"
#include "ui_fixture.h"
#include "message_box_catcher.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QWheelEvent>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

ImageButton* command_button(const char* name)
{
    return pnlControl->findChild<ImageButton*>(QString::fromLatin1(name));
}

TEST(CommandButtons, BuiltAtTheirPlaces)
{
    ensure_windows();
    struct Case { const char* name; QPoint at; };
    const Case cases[] = {
        {"btn_RUN_FWD", {40, 475}}, {"btn_RUN_REV", {290, 475}}, {"btn_JOG_FWD", {540, 475}},
        {"btn_JOG_REV", {790, 475}}, {"btn_STOP", {40, 540}}, {"btn_COAST_STOP", {290, 540}},
        {"btn_RESET", {540, 540}},
    };
    for (const Case& c : cases) {
        ImageButton* button = command_button(c.name);
        ASSERT_NE(button, nullptr) << c.name;
        EXPECT_EQ(button->geometry(), QRect(c.at, QSize(133, 34))) << c.name;
    }
}

TEST(CommandButtons, WithoutAClientNothingHappens)
{
    ensure_windows();
    {
        std::lock_guard lock(shared_state_lock());
        client.reset();
    }
    canvas_QC = false;
    QTest::mouseClick(command_button("btn_RUN_FWD"), Qt::LeftButton);
    QTest::mouseClick(command_button("btn_RESET"), Qt::LeftButton);
    EXPECT_FALSE(canvas_QC);
}

TEST(CommandButtons, EachClickWritesItsWordOnceAndAsksForARepaint)
{
    ensure_windows();
    SimulatedLink link;
    link.sim().clear_request_log();
    struct Case { const char* name; uint16_t word; };
    const Case cases[] = {
        {"btn_RUN_FWD", 1}, {"btn_RUN_REV", 2}, {"btn_JOG_FWD", 3}, {"btn_JOG_REV", 4},
        {"btn_STOP", 5}, {"btn_COAST_STOP", 6}, {"btn_RESET", 7},
    };
    std::vector<uint16_t> expected;
    for (const Case& c : cases) {
        canvas_QC = false;
        QTest::mouseClick(command_button(c.name), Qt::LeftButton);
        EXPECT_TRUE(canvas_QC) << c.name;
        expected.push_back(c.word);
        // The write runs off the window thread, in click order.
        ASSERT_TRUE(page_writes_done());
        EXPECT_EQ(written_values(link.sim(), reg::Command), expected) << c.name;
    }
}

// A write the drive does not answer is said on the page; an unanswered STOP also in a box.
TEST(CommandButtons, AnUnconfirmedCommandIsSaidUntilALaterOneIsConfirmed)
{
    ensure_windows();
    MessageBoxCatcher boxes;
    SimulatedLink link;
    ASSERT_TRUE(page_writes_done());
    lbl_CommandStatus->clear();
    link.sim().set_silent(true);

    QTest::mouseClick(command_button("btn_RESET"), Qt::LeftButton);
    ASSERT_TRUE(page_writes_done());
    EXPECT_EQ(lbl_CommandStatus->text(), QStringLiteral("RESET not confirmed by the drive"));
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.shown().join("|").toStdString();

    QTest::mouseClick(command_button("btn_STOP"), Qt::LeftButton);
    ASSERT_TRUE(page_writes_done());
    EXPECT_EQ(lbl_CommandStatus->text(), QStringLiteral("STOP not confirmed by the drive"));
    EXPECT_TRUE(lbl_CommandStatus->isVisibleTo(pnlControl));
    ASSERT_TRUE(wait_until([&] { return !boxes.shown().isEmpty(); }));
    EXPECT_TRUE(boxes.shown()[0].startsWith("STOP: STOP was not confirmed by the drive"))
        << boxes.shown()[0].toStdString();

    // A set-point the drive confirms does not clear what a command left unconfirmed.
    link.sim().set_silent(false);
    edit_speed_entry->setText(QStringLiteral("200"));
    QTest::keyClick(edit_speed_entry, Qt::Key_Return);
    ASSERT_TRUE(page_writes_done());
    EXPECT_EQ(lbl_CommandStatus->text(), QStringLiteral("STOP not confirmed by the drive"));

    link.sim().clear_request_log();
    QTest::mouseClick(command_button("btn_STOP"), Qt::LeftButton);
    ASSERT_TRUE(page_writes_done());
    EXPECT_EQ(lbl_CommandStatus->text(), QString());
    EXPECT_EQ(written_values(link.sim(), reg::Command), std::vector<uint16_t> {cmd::Stop});
    EXPECT_EQ(boxes.shown().size(), 1);
}

TEST(SpeedEntry, ParsesAndClamps)
{
    struct Case { const char* typed; std::optional<int16_t> value; const char* shown; };
    const Case cases[] = {
        {"40000", 32767, "32767"},
        {"-40000", -32768, "-32768"},
        {"-1", -1, "-1"},
        {"+200", 200, "+200"},
        {"2147483647", 32767, "32767"},
        {"12a", std::nullopt, ""},
        {"", std::nullopt, ""},
        {"2147483648", std::nullopt, ""},
        {"-2147483649", std::nullopt, ""},
        {"1.5", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        const std::optional<SpeedEntry> entry = parse_speed_entry(QString::fromLatin1(c.typed));
        ASSERT_EQ(entry.has_value(), c.value.has_value()) << c.typed;
        if (!entry)
            continue;
        EXPECT_EQ(entry->value, *c.value) << c.typed;
        EXPECT_EQ(entry->text, QString::fromLatin1(c.shown)) << c.typed;
    }
}

TEST(SpeedEntry, EnterWritesTheSetPointAsTwosComplement)
{
    ensure_windows();
    SimulatedLink link;
    struct Case { const char* typed; std::optional<uint16_t> written; const char* shown; };
    const Case cases[] = {
        {"40000", 32767, "32767"},
        {"-40000", 0x8000, "-32768"},
        {"-1", 0xFFFF, "-1"},
        {"+200", 200, "+200"},
        {"12a", std::nullopt, "12a"},
        {"", std::nullopt, ""},
        {"99999999999", std::nullopt, "99999999999"},
    };
    for (const Case& c : cases) {
        link.sim().clear_request_log();
        edit_speed_entry->setText(QString::fromLatin1(c.typed));
        diag::Capture capture;
        QTest::keyClick(edit_speed_entry, Qt::Key_Return);
        EXPECT_EQ(capture.traces(), std::vector<std::string> {std::string(c.typed) + " 13 0"}) << c.typed;
        EXPECT_EQ(edit_speed_entry->text(), QString::fromLatin1(c.shown)) << c.typed;
        if (!c.written) {
            // A valid entry afterwards is the only write that reaches the drive.
            edit_speed_entry->setText(QStringLiteral("7"));
            QTest::keyClick(edit_speed_entry, Qt::Key_Return);
        }
        ASSERT_TRUE(page_writes_done());
        EXPECT_EQ(written_values(link.sim(), reg::SpeedSetpoint), std::vector<uint16_t> {c.written.value_or(7)})
            << c.typed;
    }
}

TEST(SpeedEntry, DigitsWithoutEnterWriteNothing)
{
    ensure_windows();
    SimulatedLink link;
    edit_speed_entry->clear();
    link.sim().clear_request_log();
    QTest::keyClicks(edit_speed_entry, QStringLiteral("1234"));
    EXPECT_EQ(edit_speed_entry->text(), QStringLiteral("1234"));
    QTest::keyClick(edit_speed_entry, Qt::Key_Return);
    ASSERT_TRUE(page_writes_done());
    EXPECT_EQ(written_values(link.sim(), reg::SpeedSetpoint), std::vector<uint16_t> {1234});
}

TEST(MonitorSelectors, RefillFromTheActiveCatalogue)
{
    ensure_windows();
    const ZOLT_data saved = ZOLT_data_main;
    {
        std::lock_guard lock(shared_state_lock());
        ZOLT_data_main = ZOLT_data {};
    }
    diag::Capture empty_capture;
    Gui_control_update();
    for (const data_display& slot : data_display_s) {
        EXPECT_EQ((*slot.set)->count(), 0);
        EXPECT_EQ((*slot.set)->currentIndex(), -1);
    }

    data_display_out3->setPlainText(QStringLiteral("12.5"));
    {
        std::lock_guard lock(shared_state_lock());
        ASSERT_TRUE(activate_model("EVRO"));
    }
    ASSERT_FALSE(ZOLT_data_main.ZOLT_display.empty());
    diag::Capture capture;
    Gui_control_update();
    // The trace holds the length of what slot 1's selector showed before the refill: nothing.
    EXPECT_EQ(capture.traces(), std::vector<std::string> {"0"});
    for (const data_display& slot : data_display_s) {
        ASSERT_EQ((*slot.set)->count(), static_cast<int>(ZOLT_data_main.ZOLT_display.size()));
        EXPECT_EQ((*slot.set)->currentIndex(), 0);
        EXPECT_EQ((*slot.set)->itemText(2).toStdString(), ZOLT_data_main.ZOLT_display[2].Name);
    }
    EXPECT_EQ(data_display_out3->toPlainText(), QStringLiteral("12.5"));

    diag::Capture again;
    Gui_control_update();
    EXPECT_EQ(again.traces(), std::vector<std::string> {
                                   std::to_string(data_display_set1->currentText().size())});

    {
        std::lock_guard lock(shared_state_lock());
        ZOLT_data_main = saved;
    }
    Gui_control_update();
}

} // namespace

namespace {

TEST(MonitorSelectors, OpenAsAShortScrollingList)
{
    ensure_windows();
    {
        std::lock_guard lock(shared_state_lock());
        ASSERT_TRUE(activate_model("EVRO"));
    }
    Gui_control_update();
    QComboBox* selector = data_display_set1;
    ASSERT_GT(selector->count(), 100);
    selector->showPopup();
    QWidget* popup = selector->view()->window();
    ASSERT_TRUE(popup->isVisible());
    // A list of over a hundred monitor items drops down a few rows high below the box,
    // instead of a popup the size of the whole list.
    EXPECT_LT(popup->height(), 160);
    EXPECT_GE(popup->mapToGlobal(QPoint(0, 0)).y(), selector->mapToGlobal(QPoint(0, 0)).y());
    selector->hidePopup();
}

TEST(MonitorSlots, EachSelectorStandsWholeAboveItsOutputBox)
{
    ensure_windows();
    for (const data_display& slot : data_display_s) {
        QComboBox* selector = *slot.set;
        QWidget* holder = (*slot.out)->parentWidget();
        EXPECT_LE(selector->geometry().bottom(), holder->geometry().top() - 1) << selector->geometry().y();
        EXPECT_EQ(selector->width(), 200);
        EXPECT_EQ(holder->geometry().top(), selector->geometry().top() + 30);
    }
}

TEST(DisplayBoxes, TheWheelLeavesTheirTextInPlace)
{
    ensure_windows();
    pnlControl->show();
    QTextEdit* box = data_display_out1;
    set_styled_text(box, QStringLiteral("12345.67\nsecond line\nthird line"), 20);
    const QPoint centre = box->viewport()->rect().center();
    const int vertical = box->verticalScrollBar()->value(), horizontal = box->horizontalScrollBar()->value();
    ASSERT_GT(box->verticalScrollBar()->maximum(), vertical) << "the text must be able to scroll for this test";
    for (int delta : {-120, 120, -360}) {
        QWheelEvent wheel(centre, box->viewport()->mapToGlobal(centre), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(box->viewport(), &wheel);
        EXPECT_EQ(box->verticalScrollBar()->value(), vertical) << delta;
        EXPECT_EQ(box->horizontalScrollBar()->value(), horizontal) << delta;
    }
    set_styled_text(box, QStringLiteral("0"), 20);
}

TEST(SpeedReadout, IsReadOnly)
{
    ensure_windows();
    editSpeed->setText(QStringLiteral("750"));
    editSpeed->setFocus();
    QTest::keyClicks(editSpeed, QStringLiteral("99"));
    QTest::keyClick(editSpeed, Qt::Key_Backspace);
    EXPECT_EQ(editSpeed->text(), QStringLiteral("750"));
    EXPECT_TRUE(editSpeed->isReadOnly());
}

TEST(StatusLamps, ALitFaultLampIsRedTheOthersGreen)
{
    ensure_windows();
    auto centre = [](QLabel* lamp) {
        const QImage img = lamp->pixmap().toImage();
        return QColor(img.pixel(img.width() / 2, img.height() / 2));
    };
    const QColor err = centre(img_ERR);
    EXPECT_GT(err.red(), err.green() + 80) << err.name().toStdString();
    for (QLabel* lamp : {img_RUN, img_F_R, img_STOP, img_COM}) {
        const QColor c = centre(lamp);
        EXPECT_GT(c.green(), c.red() + 80) << c.name().toStdString();
    }
    EXPECT_EQ(img_ERR->size(), QSize(37, 36));
}

} // namespace
