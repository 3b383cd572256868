// The control page: command buttons and the speed entry against the simulated drive,
// nothing sent without a client, and the refill of the monitor selectors.
#include "base/diag.h"
#include "catalog/model_registry.h"
#include "catalog/register_map.h"
#include "ui/gui_ImageButton.h"
#include "ui/gui_control.h"
#include "ui/gauges.h"
#include "app/gui_window_display.h"
#include "ui_fixture.h"
#include "message_box_catcher.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QWheelEvent>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

// Looks the button up by object name under pnlControl, so the windows must exist before it is
// called. findChild gives null for a name it does not find, and the click tests use the result
// unchecked: a button renamed on the page must be renamed here as well.
ImageButton* command_button(const char* name)
{
    return pnlControl->findChild<ImageButton*>(QString::fromLatin1(name));
}

TEST(CommandButtons, BuiltAtTheirPlaces)
{
    ensure_windows();
    struct Case { const char* name; QPoint at; };
    // Places are relative to the button's parent. Columns stand 250 apart and the two rows 65
    // apart, so with a width of 133 a button in the first column ends at x 172 and the next begins
    // at 290.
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
        // The inner block gives the lock back before the clicks, because the click handlers run on
        // this same thread inside mouseClick.
        std::lock_guard lock(shared_state_lock());
        client.reset();
    }
    // There is no simulated drive here whose log could be read, so the repaint flag is the
    // evidence: a click with a client sets it on release, as the next test shows, and it must stay
    // false here.
    canvas_QC = false;
    QTest::mouseClick(command_button("btn_RUN_FWD"), Qt::LeftButton);
    QTest::mouseClick(command_button("btn_RESET"), Qt::LeftButton);
    EXPECT_FALSE(canvas_QC);
}

TEST(CommandButtons, EachClickWritesItsWordOnceAndAsksForARepaint)
{
    ensure_windows();
    SimulatedDrive link {SimulatorOptions {}};  // an EVRO drive, the tool's connection
    link.install_as_client();
    link.sim().clear_request_log();
    // The jog buttons run while held: the jog word on the press, STOP on the release.
    struct Case { const char* name; uint16_t word; bool held; };
    const Case cases[] = {
        {"btn_RUN_FWD", 1, false}, {"btn_RUN_REV", 2, false}, {"btn_JOG_FWD", 3, true}, {"btn_JOG_REV", 4, true},
        {"btn_STOP", 5, false}, {"btn_COAST_STOP", 6, false}, {"btn_RESET", 7, false},
    };
    // Grows over the whole loop while the log is cleared just once, so each comparison also proves
    // that no earlier button wrote again later. After the press of JOG_FWD it is 1, 2, 3; after
    // its release 1, 2, 3, 5.
    std::vector<uint16_t> expected;
    for (const Case& c : cases) {
        // Cleared for each button, or the flag left by the previous one would satisfy the check
        // after the release.
        canvas_QC = false;
        QTest::mousePress(command_button(c.name), Qt::LeftButton);
        if (c.held) {
            expected.push_back(c.word);
            // Wait before releasing: the jog word has to be in the log on its own, which shows
            // that the press sent it and not the release.
            ASSERT_TRUE(page_writes_done());
            EXPECT_EQ(written_values(link.sim(), reg::Command), expected) << c.name << " held";
        }
        QTest::mouseRelease(command_button(c.name), Qt::LeftButton);
        EXPECT_TRUE(canvas_QC) << c.name;
        // A held button ends with STOP in place of its own word, so JOG_REV adds 4 on the press
        // and 5 on the release; the others add one word for the full click.
        expected.push_back(c.held ? cmd::Stop : c.word);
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
    SimulatedDrive link {SimulatorOptions {}};  // an EVRO drive, the tool's connection
    link.install_as_client();
    // Writes still queued from an earlier test must finish before the label is cleared, or their
    // outcome could put text back into it.
    ASSERT_TRUE(page_writes_done());
    control_page_remarks().lbl_CommandStatus->clear();
    link.sim().set_silent(true);

    QTest::mouseClick(command_button("btn_RESET"), Qt::LeftButton);
    ASSERT_TRUE(page_writes_done());
    EXPECT_EQ(control_page_remarks().lbl_CommandStatus->text(), QStringLiteral("RESET not confirmed by the drive"));
    // A RESET without an answer stays a remark on the page. This must be checked before the STOP
    // below, which does raise a box.
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.shown().join("|").toStdString();

    QTest::mouseClick(command_button("btn_STOP"), Qt::LeftButton);
    ASSERT_TRUE(page_writes_done());
    EXPECT_EQ(control_page_remarks().lbl_CommandStatus->text(), QStringLiteral("STOP not confirmed by the drive"));
    // isVisibleTo asks whether the label would show if pnlControl did, so the check does not
    // depend on the main window being on screen.
    EXPECT_TRUE(control_page_remarks().lbl_CommandStatus->isVisibleTo(pnlControl));
    // The end of the write does not promise that the box is already up, so the box is polled for.
    ASSERT_TRUE(eventually([&] { return !boxes.shown().isEmpty(); }));
    EXPECT_TRUE(boxes.shown()[0].startsWith("STOP: STOP was not confirmed by the drive"))
        << boxes.shown()[0].toStdString();

    // A STOP the drive refuses (an exception answer) is said while the drive answers other
    // requests, and a set-point the drive confirms does not clear what a command left unconfirmed.
    link.sim().set_silent(false);
    link.sim().set_exception(4);
    QTest::mouseClick(command_button("btn_STOP"), Qt::LeftButton);
    ASSERT_TRUE(page_writes_done());
    // The second box belongs to the refused STOP; the first came from the silent drive. Waiting
    // for it here also keeps it from being counted against the later steps.
    ASSERT_TRUE(eventually([&] { return boxes.shown().size() == 2; }));
    link.sim().set_exception(std::nullopt);
    // The set-point goes to another register and is confirmed, yet the label must keep the STOP
    // text: a later confirmed command clears it, not just any successful write.
    edit_speed_entry->setText(QStringLiteral("200"));
    QTest::keyClick(edit_speed_entry, Qt::Key_Return);
    ASSERT_TRUE(page_writes_done());
    EXPECT_EQ(control_page_remarks().lbl_CommandStatus->text(), QStringLiteral("STOP not confirmed by the drive"));

    // Leaves the earlier STOP attempts out of the comparison, which is to hold this click's single
    // write.
    link.sim().clear_request_log();
    QTest::mouseClick(command_button("btn_STOP"), Qt::LeftButton);
    ASSERT_TRUE(page_writes_done());
    EXPECT_EQ(control_page_remarks().lbl_CommandStatus->text(), QString());
    EXPECT_EQ(written_values(link.sim(), reg::Command), std::vector<uint16_t> {cmd::Stop});
    EXPECT_EQ(boxes.shown().size(), 2);
}

// Shows the main window with the control page and gives it the keyboard.
void show_control_page()
{
    PortSetForm->hide();
    // Page 1 is the control page; the Escape test uses 2 for the parameter page.
    Gui_page_SetVisitble(1);
    mainForm->show();
    mainForm->activateWindow();
    // Keyboard focus needs an active window. Until the main window is active,
    // QApplication::focusWidget() can be null, and the Tab and Escape tests work from that value.
    ASSERT_TRUE(QTest::qWaitForWindowActive(mainForm));
}

// The order matters: the Tab test compares by index and takes its expected count from here. The
// tooltip test uses the same list just for the names.
const char* const kButtonsInOrder[] = {"btn_RUN_FWD", "btn_RUN_REV", "btn_JOG_FWD", "btn_JOG_REV",
                                       "btn_STOP", "btn_COAST_STOP", "btn_RESET"};

TEST(Keyboard, TabReachesEveryCommandButtonInTheOrderOfThePage)
{
    ensure_windows();
    show_control_page();
    edit_speed_entry->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), edit_speed_entry);
    std::vector<QWidget*> chain;
    // The focus starts on the speed entry, so the empty chain lets the first round run; after
    // that, coming back to the entry ends the loop. The limit of 60 ends it when Tab gets stuck or
    // never comes round.
    for (int i = 0; i < 60 && (chain.empty() || QApplication::focusWidget() != edit_speed_entry); ++i) {
        chain.push_back(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    ASSERT_EQ(QApplication::focusWidget(), edit_speed_entry) << "Tab comes round to the speed entry";
    std::vector<QWidget*> buttons;
    // Widgets of other kinds may stand between the buttons; filtering keeps the order in which Tab
    // reached them.
    for (QWidget* w : chain)
        if (qobject_cast<ImageButton*>(w))
            buttons.push_back(w);
    // Must hold before the loop below, which uses the position in buttons as an index into
    // kButtonsInOrder.
    ASSERT_EQ(buttons.size(), std::size(kButtonsInOrder));
    for (size_t i = 0; i < buttons.size(); ++i)
        EXPECT_EQ(buttons[i]->objectName().toStdString(), kButtonsInOrder[i]);
    for (QWidget* w : {static_cast<QWidget*>(RangeSet), static_cast<QWidget*>(data_display_set1),
                       static_cast<QWidget*>(data_display_set6)})
        EXPECT_NE(std::find(chain.begin(), chain.end(), w), chain.end()) << w->metaObject()->className();
    // Display boxes show values; Tab passes them by.
    for (QWidget* w : chain)
        EXPECT_EQ(qobject_cast<QTextEdit*>(w), nullptr) << w->objectName().toStdString();
}

TEST(Keyboard, SpaceAndEnterOnAFocusedButtonSendItsCommand)
{
    ensure_windows();
    show_control_page();
    SimulatedDrive link {SimulatorOptions {}};  // an EVRO drive, the tool's connection
    link.install_as_client();
    link.sim().clear_request_log();
    ImageButton* reset = command_button("btn_RESET");
    reset->setFocus(Qt::TabFocusReason);
    QTest::keyClick(reset, Qt::Key_Space);
    ASSERT_TRUE(eventually([&] { return written_values(link.sim(), reg::Command).size() == 1; }));
    QTest::keyClick(reset, Qt::Key_Return);  // pressed for a moment, then released
    // Enter releases the button a moment later, so the write may not be queued yet when keyClick
    // returns. Waiting for the queue alone could end too early; waiting for the second logged word
    // cannot.
    ASSERT_TRUE(eventually([&] { return written_values(link.sim(), reg::Command).size() == 2; }));
    // The polls above stop as soon as the count is reached. Draining the queue before the exact
    // comparison lets a surplus third write show up.
    ASSERT_TRUE(page_writes_done());
    EXPECT_EQ(written_values(link.sim(), reg::Command), (std::vector<uint16_t> {cmd::FaultReset, cmd::FaultReset}));
}

// Escape is STOP wherever the keyboard is on the control page; on another page it is not.
TEST(Keyboard, EscapeStopsTheDriveFromAnywhereOnTheControlPage)
{
    ensure_windows();
    show_control_page();
    SimulatedDrive link {SimulatorOptions {}};  // an EVRO drive, the tool's connection
    link.install_as_client();
    link.sim().clear_request_log();
    // One widget of each sort that could treat Escape in its own way: an entry, the read-only
    // speed, the range control, a selector, a button and an output box.
    QWidget* places[] = {edit_speed_entry, editSpeed, RangeSet, data_display_set4, command_button("btn_RUN_FWD"),
                         data_display_out2};
    std::vector<uint16_t> expected;
    for (QWidget* place : places) {
        place->setFocus(Qt::OtherFocusReason);
        // The key goes to whatever holds the focus after setFocus, which need not be the place
        // itself, and to the main window when nothing does.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : mainForm, Qt::Key_Escape);
        expected.push_back(cmd::Stop);
        ASSERT_TRUE(page_writes_done());
        EXPECT_EQ(written_values(link.sim(), reg::Command), expected) << place->metaObject()->className();
    }

    Gui_page_SetVisitble(2);
    QTest::keyClick(mainForm, Qt::Key_Escape);
    ASSERT_TRUE(page_writes_done());
    EXPECT_EQ(written_values(link.sim(), reg::Command), expected) << "Escape on the parameter page sends nothing";
    // Later tests share these windows and expect the control page to be in front.
    Gui_page_SetVisitble(1);
}

TEST(Tooltips, EveryControlOfTheControlPageHasOne)
{
    ensure_windows();
    std::vector<QWidget*> controls {edit_speed_entry, editSpeed, RangeSet, img_RUN, img_F_R, img_ERR, img_STOP, img_COM};
    // The slots hold pointers to the widget pointers, hence the single dereference to get the
    // widget.
    for (const data_display& slot : data_display_s) {
        controls.push_back(*slot.set);
        controls.push_back(*slot.out);
    }
    for (const char* name : kButtonsInOrder)
        controls.push_back(command_button(name));
    for (QWidget* control : controls) {
        // Stops before the dereference below, also for a command button whose name was not found.
        ASSERT_NE(control, nullptr);
        EXPECT_FALSE(control->toolTip().isEmpty()) << control->metaObject()->className() << " "
                                                   << control->objectName().toStdString();
    }
    EXPECT_TRUE(command_button("btn_STOP")->toolTip().contains(QStringLiteral("Esc")));
}

// The FREQUENCY card shows the running frequency as a number beside the knob while the drive
// answers, and nothing (no bare unit) while it does not.
TEST(FrequencyReadout, ShowsTheRunningFrequencyOrNothing)
{
    ensure_windows();
    ASSERT_NE(control_page_remarks().lbl_Frequency, nullptr);
    EXPECT_TRUE(control_page_remarks().lbl_Frequency->text().isEmpty()) << "nothing is known before the drive answers";
    WindowDisplay* display = window_display();
    ASSERT_NE(display, nullptr);
    // This path reaches the label later, so its result is polled for; show_running_frequency
    // further down sets the text at once and is checked directly.
    display->set_frequency_readout(25.0);
    ASSERT_TRUE(eventually([] { return !control_page_remarks().lbl_Frequency->text().isEmpty(); }));
    EXPECT_EQ(control_page_remarks().lbl_Frequency->text(), QStringLiteral("25.00 Hz"));
    display->set_frequency_readout(std::nullopt);
    ASSERT_TRUE(eventually([] { return control_page_remarks().lbl_Frequency->text().isEmpty(); }));
    show_running_frequency(49.99);
    EXPECT_EQ(control_page_remarks().lbl_Frequency->text(), QStringLiteral("49.99 Hz"));
    // The widest reading ends before the knob's "10", which the background draws at about x 1085.
    show_running_frequency(655.35);
    // Measures where the text ends, not the label, which may be wider than its text. The limit of
    // 1080 leaves about 5 pixels before the knob's number.
    EXPECT_LE(control_page_remarks().lbl_Frequency->geometry().left() + control_page_remarks().lbl_Frequency->fontMetrics().horizontalAdvance(control_page_remarks().lbl_Frequency->text()),
              1080);
    Gui_control_show_unknown();
    EXPECT_TRUE(control_page_remarks().lbl_Frequency->text().isEmpty());
}

TEST(SpeedEntry, EnterWritesTheSetPointAsTwosComplement)
{
    ensure_windows();
    SimulatedDrive link {SimulatorOptions {}};  // an EVRO drive, the tool's connection
    link.install_as_client();
    // An empty written means the entry is refused and nothing is sent; shown is the text left in
    // the entry after Enter.
    struct Case { const char* typed; std::optional<uint16_t> written; const char* shown; };
    // Values outside the signed 16-bit range are clamped and the entry shows the clamped value:
    // 40000 becomes 32767, and -40000 becomes -32768, sent as 0x8000. +200 keeps its sign on
    // screen. 99999999999, beyond a 32-bit integer, is refused and not clamped.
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
        // The trace carries the text as typed, before clamping, and is written for refused entries
        // too: 40000 is traced although the entry then shows 32767.
        EXPECT_EQ(capture.traces(), std::vector<std::string> {std::string(c.typed) + " 13 0"}) << c.typed;
        EXPECT_EQ(edit_speed_entry->text(), QString::fromLatin1(c.shown)) << c.typed;
        if (!c.written) {
            // A valid entry afterwards is the only write that reaches the drive.
            edit_speed_entry->setText(QStringLiteral("7"));
            QTest::keyClick(edit_speed_entry, Qt::Key_Return);
        }
        ASSERT_TRUE(page_writes_done());
        // A refused entry must leave exactly the 7 typed after it. Had it written anything, the
        // log would hold two values.
        EXPECT_EQ(written_values(link.sim(), reg::SpeedSetpoint), std::vector<uint16_t> {c.written.value_or(7)})
            << c.typed;
    }
}

TEST(SpeedEntry, DigitsWithoutEnterWriteNothing)
{
    ensure_windows();
    SimulatedDrive link {SimulatorOptions {}};  // an EVRO drive, the tool's connection
    link.install_as_client();
    edit_speed_entry->clear();
    link.sim().clear_request_log();
    QTest::keyClicks(edit_speed_entry, QStringLiteral("1234"));
    EXPECT_EQ(edit_speed_entry->text(), QStringLiteral("1234"));
    QTest::keyClick(edit_speed_entry, Qt::Key_Return);
    ASSERT_TRUE(page_writes_done());
    // A write per keystroke would have left 1, 12 and 123 in the log ahead of this value.
    EXPECT_EQ(written_values(link.sim(), reg::SpeedSetpoint), std::vector<uint16_t> {1234});
}

TEST(MonitorSelectors, RefillFromTheActiveCatalogue)
{
    ensure_windows();
    // The catalogue is global and shared with the other tests, so a copy is put back at the end.
    const ZOLT_data saved = ZOLT_data_main;
    {
        std::lock_guard lock(shared_state_lock());
        ZOLT_data_main = ZOLT_data {};
    }
    diag::Capture empty_capture;
    Gui_control_update();
    for (const data_display& slot : data_display_s) {
        // With an empty catalogue the refill must leave no stale items and no selection, not an
        // index 0 that points at nothing.
        EXPECT_EQ((*slot.set)->count(), 0);
        EXPECT_EQ((*slot.set)->currentIndex(), -1);
    }

    // A reading placed here before the refill; the check further down shows that refilling the
    // selectors leaves the output boxes' text alone.
    data_display_out3->setPlainText(QStringLiteral("12.5"));
    {
        std::lock_guard lock(shared_state_lock());
        // activate_model replaces the shared catalogue, so the caller holds the lock around it and
        // releases it before the refill.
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
        // Compares with the plain catalogue name, which holds for an item whose name is not
        // repeated; repeated names get their register added.
        EXPECT_EQ((*slot.set)->itemText(2).toStdString(), ZOLT_data_main.ZOLT_display[2].Name);
        // The selector and its box name the first item, which the refill chose.
        EXPECT_TRUE((*slot.set)->toolTip().contains(QStringLiteral("Register 0x"))) << (*slot.set)->toolTip().toStdString();
        EXPECT_EQ((*slot.out)->toolTip(), (*slot.set)->toolTip());
    }
    EXPECT_EQ(data_display_out3->toPlainText(), QStringLiteral("12.5"));

    diag::Capture again;
    Gui_control_update();
    // The trace tells the length shown before this refill, while the expected length is read after
    // it. They agree because both refills select the first item.
    EXPECT_EQ(again.traces(), std::vector<std::string> {
                                   std::to_string(data_display_set1->currentText().size())});

    {
        std::lock_guard lock(shared_state_lock());
        ZOLT_data_main = saved;
    }
    // Brings the selectors back in line with the restored catalogue; restoring the data alone
    // would leave them listing EVRO items.
    Gui_control_update();
}

} // namespace

namespace {

// A list of over a hundred monitor items drops down below the box, many rows high but not the
// whole list, and wide enough for its longest name; the box keeps its width.
TEST(MonitorSelectors, DropDownManyRowsHighAndWideEnoughForWholeNames)
{
    ensure_windows();
    {
        std::lock_guard lock(shared_state_lock());
        ASSERT_TRUE(activate_model("EVRO"));
    }
    Gui_control_update();
    QComboBox* selector = data_display_set1;
    ASSERT_GT(selector->count(), 100);
    int widest = 0;
    for (int i = 0; i < selector->count(); ++i)
        widest = std::max(widest, selector->view()->fontMetrics().horizontalAdvance(selector->itemText(i)));
    // The box is 200 wide. If no name were longer, a list as narrow as the box would pass the
    // width check below and prove nothing.
    ASSERT_GT(widest, 200) << "some names are longer than the box";
    selector->showPopup();
    QAbstractItemView* list = selector->view();
    QWidget* popup = list->window();
    ASSERT_TRUE(popup->isVisible());
    const int row = list->sizeHintForRow(0);
    EXPECT_GE(list->viewport()->height(), 15 * row) << "rows shown at once";
    // Less than half of all rows: with 120 items of 20 pixels the popup must stay under 1200.
    // Together with the 15 rows above, this bounds the height from both sides.
    EXPECT_LT(popup->height(), selector->count() * row / 2);
    EXPECT_GE(list->viewport()->width(), widest) << "the longest name is shown whole";
    EXPECT_EQ(selector->width(), 200);
    selector->hidePopup();
}

// EVRO has two "Output torque" items: they are told apart by their registers, and the selector
// and its output box name the chosen item in full.
TEST(MonitorSelectors, RepeatedNamesShowTheirRegistersAndTooltipsNameTheChoice)
{
    ensure_windows();
    {
        std::lock_guard lock(shared_state_lock());
        ASSERT_TRUE(activate_model("EVRO"));
    }
    Gui_control_update();
    const auto& list = ZOLT_data_main.ZOLT_display;
    std::vector<int> torque;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].Name == "Output torque")
            torque.push_back(int(i));
    ASSERT_EQ(torque.size(), 2u);
    QComboBox* selector = data_display_set5;
    for (int i : torque) {
        // Only the digits are put in upper case, not the prefix: an address of 26 gives 0x1A and
        // the item text "Output torque (0x1A)".
        const QString address = QStringLiteral("0x%1").arg(QString::number(list[size_t(i)].Addr, 16).toUpper());
        EXPECT_EQ(selector->itemText(i), QStringLiteral("Output torque (%1)").arg(address));
        // Choosing the item must update both tooltips at once; they are read right after it
        // without another refill.
        selector->setCurrentIndex(i);
        EXPECT_TRUE(selector->toolTip().contains(QStringLiteral("Register ") + address)) << selector->toolTip().toStdString();
        EXPECT_EQ(data_display_out5->toolTip(), selector->toolTip());
    }
    // A name no other item has stays as the catalogue gives it.
    EXPECT_EQ(selector->itemText(0).toStdString(), list[0].Name);
    selector->setCurrentIndex(0);
}

TEST(MonitorSlots, EachSelectorStandsWholeAboveItsOutputBox)
{
    ensure_windows();
    for (const data_display& slot : data_display_s) {
        QComboBox* selector = *slot.set;
        // The output box sits inside a holder, and geometry is relative to the parent, so the
        // holder is what can be compared with the selector.
        QWidget* holder = (*slot.out)->parentWidget();
        // QRect::bottom() is the last row inside the rectangle. A selector at y 100 has its holder
        // at 130, so its bottom may be 129 at most, which allows a height of 30.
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
    // Taken after the text is set, since new text can change the scroll positions; the wheel must
    // bring back exactly these.
    const int vertical = box->verticalScrollBar()->value(), horizontal = box->horizontalScrollBar()->value();
    ASSERT_GT(box->verticalScrollBar()->maximum(), vertical) << "the text must be able to scroll for this test";
    // 120 is one notch of a common wheel and a negative delta scrolls down: one notch down, one
    // up, then three down in a single event.
    for (int delta : {-120, 120, -360}) {
        QWheelEvent wheel(centre, box->viewport()->mapToGlobal(centre), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        // sendEvent delivers before it returns, so the scroll bars can be checked straight away.
        QCoreApplication::sendEvent(box->viewport(), &wheel);
        EXPECT_EQ(box->verticalScrollBar()->value(), vertical) << delta;
        EXPECT_EQ(box->horizontalScrollBar()->value(), horizontal) << delta;
    }
    set_styled_text(box, QStringLiteral("0"), 20);
}

TEST(SpeedReadout, IsReadOnly)
{
    ensure_windows();
    // Read-only stops the user's keys, not setText, which is how the program can still show the
    // speed.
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
    // Reads the pixel in the middle of the picture, away from its edge. The margin of 80 used
    // below turns down grey and yellowish colours: red 200 with green 180 would not count as red.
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
