// The value editor on real widgets (offscreen): layouts, live test, OK, clean up, keys.
#include "test_catalogue.h"
#include "page_fixture.h"

#include "base/diag.h"
#include "editor/gui_setValue.h"
#include "params/gui_list.h"
#include "params/list_rows.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);

// The dialog and its widgets are globals shared by all tests, so SetUp puts the page back to a
// known state each time. open() stores the index that row() and item() use; until it has been
// called they refer to row 0.
class Editor : public ::testing::Test {
protected:
    void SetUp() override { reset_page_to_fixture(); }

    // Opens the editor on the row as the list does, with the row's list item.
    void open(uint16_t group, uint16_t serial)
    {
        index = size_t(row_index(group, serial));
        // tempData runs parallel to ZOLT_code, so one index selects both the row and its list
        // item. Pending events are then processed so that positions and visibility are settled
        // before a test reads them.
        SetValue(ZOLT_data_main.ZOLT_code[index], tempData[index]);
        QCoreApplication::processEvents();
    }
    ZOLT_code& row() { return ZOLT_data_main.ZOLT_code[index]; }
    TTempItem& item() { return tempData[index]; }
    int outer_height() const { return ValueSetForm->frameGeometry().height(); }
    // Returns the y position of each list in use, in slot order. isVisibleTo() asks whether a list
    // would show if the dialog did, so the answer does not depend on the dialog itself being on
    // screen.
    std::vector<int> visible_lists() const
    {
        std::vector<int> tops;
        for (const setValue_display& slot : setValue_display_s)
            if (slot.set->isVisibleTo(ValueSetForm))
                tops.push_back(slot.set->y());
        return tops;
    }
    size_t index = 0;
};

TEST_F(Editor, NumericLayoutShowsValueLimitsAndHeight)
{
    set_row_value(0xF0, 0x0A, 5000);
    open(0xF0, 0x0A);
    EXPECT_TRUE(ValueSetForm->isVisible());
    EXPECT_FALSE(ValueSetForm->isModal());
    EXPECT_EQ(ValueSetForm->windowTitle(), "├─◆ P0.10 Max. frequency");
    EXPECT_EQ(edit_text->text(), "50.00");
    // The caption joins both limits, the step and the unit, with limits written in the row's
    // decimals: a raw 32000 reads 320.00.
    EXPECT_EQ(setValue_display_s[0].test->text(), "Min:50.00,Max:320.00。0.01Hz");
    EXPECT_EQ(setValue_display_s[0].test->y(), 50);
    EXPECT_EQ(err_text->y(), 20);
    EXPECT_EQ(edit_text->y(), 80);
    EXPECT_EQ(btn_OK->y(), 110);
    EXPECT_EQ(btn_Cancel->y(), 110);
    EXPECT_EQ(btn_clean_up->y(), 110);
    EXPECT_EQ(outer_height(), 170);
    EXPECT_TRUE(visible_lists().empty());
    EXPECT_EQ(err_text->text(), "OK");  // filling in the entry ran the live test
}

TEST_F(Editor, LiveTestStatusesAndColours)
{
    set_row_value(0xF0, 0x0A, 5000);
    open(0xF0, 0x0A);
    // Out of range, the range it was tested against follows the status word on its line.
    const std::tuple<const char*, const char*, const char*, QColor> cases[] = {
        {"320.01", "Big data!", "allowed 50.00 … 320.00", kRed},
        {"49.99", "Data small!", "allowed 50.00 … 320.00", kRed},
        {"", "Null", "", kRed},
        {"1.2.3", "err", "", kRed},
        {"100", "OK", "", kGreen},
        {"320", "OK", "", kGreen},
        {"50", "OK", "", kGreen},
        {"abc", "err", "", kRed},
        // 70000 raw: no value of the register, so OK cannot store it; the line says so.
        {"700", "Big data!", "over 655.35: cannot be stored", kRed},
    };
    // Each text is set without reopening the dialog, so a status, colour or range left over from
    // the previous case would show up as a failure. 320.01 is raw 32001, above the limit of 32000
    // but within the register, so the row's limits are quoted; 700 is raw 70000, so the register's
    // bound is quoted instead.
    for (const auto& [typed, status, range, colour] : cases) {
        edit_text->setText(typed);
        EXPECT_EQ(err_text->text(), status) << typed;
        EXPECT_EQ(err_text->palette().color(QPalette::WindowText), colour) << typed;
        EXPECT_TRUE(err_text->isVisibleTo(ValueSetForm));
        EXPECT_EQ(err_range->text(), range) << typed;
        // An empty expected range means the range label must be hidden, not just blank.
        EXPECT_EQ(err_range->isVisibleTo(ValueSetForm), *range != 0) << typed;
        if (*range) {
            EXPECT_EQ(err_range->palette().color(QPalette::WindowText), colour) << typed;
            EXPECT_EQ(err_range->y(), err_text->y());
            // The range has to start to the right of the painted status word, otherwise the two
            // texts would overlap on their shared line.
            EXPECT_GT(err_range->x(), err_text->x() + err_text->fontMetrics().horizontalAdvance(status)) << typed;
        }
    }
    EXPECT_EQ(row().CurrentValue, 5000);  // the live test never touches the row
}

TEST_F(Editor, ReferenceAndSignedLimitsFallBackToSixteenBits)
{
    open(0xF0, 0x0C);  // limits are references P0-14 and P0-10
    // The limits name other parameters, so there are no numbers to test against and the caption
    // shows the references as they are. What remains is the unsigned register, 0 to 65535, which
    // two decimals turn into 0.00 to 655.35.
    EXPECT_EQ(setValue_display_s[0].test->text(), "Min:P0-14,Max:P0-10。0.01Hz");
    for (const char* typed : {"0", "655.35"}) {
        edit_text->setText(typed);
        EXPECT_EQ(err_text->text(), "OK") << typed;
    }
    edit_text->setText("655.36");
    EXPECT_EQ(err_text->text(), "Big data!");
    EXPECT_EQ(err_range->text(), "over 655.35: cannot be stored");
    edit_text->setText("-0.01");
    EXPECT_EQ(err_text->text(), "Data small!");
    EXPECT_EQ(err_range->text(), "under 0.00: cannot be stored");

    open(0xF0, 0x10);  // signed, -100.0 to 100.0
    edit_text->setText("-100.0");
    EXPECT_EQ(err_text->text(), "OK");
    // -100.1 is raw -1001, one below the limit of -1000 but still a signed 16-bit value. That is
    // why the message gives the allowed range and does not say the entry cannot be stored.
    edit_text->setText("-100.1");
    EXPECT_EQ(err_text->text(), "Data small!");
    EXPECT_EQ(err_range->text(), "allowed -100.0 … 100.0");
}

TEST_F(Editor, OkStoresTheTypedValueEvenOutsideTheLimits)
{
    set_row_value(0xF0, 0x0A, 5000);
    open(0xF0, 0x0A);
    diag::Capture capture;
    edit_text->setText("320.01");
    btn_OK->click();
    // The limits only warn: 32001 is above 32000 but fits the register, so OK stores it, marks the
    // row valid and closes the dialog.
    EXPECT_EQ(row().CurrentValue, 32001);
    EXPECT_TRUE(row().CurrentValueValid);
    EXPECT_EQ(item().CurrentString, "320.01");
    EXPECT_FALSE(ValueSetForm->isVisible());
    EXPECT_FALSE(capture.traces().empty());  // the diagnostic line of the reading

    open(0xF0, 0x10);  // signed: -1.5 is stored as its 16 bits
    edit_text->setText("-1.5");
    btn_OK->click();
    // -1.5 is raw -15, and 65536 - 15 = 65521 = 0xFFF1. The list text is made from the signed
    // reading again.
    EXPECT_EQ(row().CurrentValue, 0xFFF1);
    EXPECT_EQ(item().CurrentString, "-1.5");
}

// OK on an entry whose integer is no value of the row's 16-bit register would store its low 16
// bits, another value, and one with more decimals than the row holds would be stored cut short:
// both are refused and the dialog stays open with the live test's status.
struct SixteenBitCase {
    const char* name;
    uint16_t group, serial;
    const char* typed;
    // When false, raw is not looked at: the row must still hold the value it had before, and the
    // dialog must stay open.
    bool stored;
    uint16_t raw;        // the value stored
    const char* status;  // the status line after OK
    const char* range;   // and the range beside it
};

// GoogleTest finds this overload by the argument's type and prints the case name in failure
// messages instead of the bytes of the struct.
void PrintTo(const SixteenBitCase& c, std::ostream* os) { *os << c.name; }

// Editor already derives from ::testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class EditorSixteenBits : public Editor, public ::testing::WithParamInterface<SixteenBitCase> {};

TEST_P(EditorSixteenBits, OkRefusesAnEntryBeyondTheRegister)
{
    const SixteenBitCase& c = GetParam();
    // 1234 is not the raw value of any case, so a row that still holds it was not written.
    set_row_value(c.group, c.serial, 1234);
    open(c.group, c.serial);
    edit_text->setText(c.typed);
    btn_OK->click();
    // The labels keep their texts after the dialog closes, so the stored cases can be checked here
    // too. 6553.5 is stored although its status stays "Big data!".
    EXPECT_EQ(err_text->text(), c.status);
    EXPECT_EQ(err_range->text(), c.range);
    EXPECT_EQ(ValueSetForm->isVisible(), !c.stored);
    EXPECT_TRUE(row().CurrentValueValid);
    EXPECT_EQ(row().CurrentValue, c.stored ? c.raw : 1234);
    // A refused entry leaves the shared dialog open, so it is hidden here before the next case.
    ValueSetForm->hide();
}

// The cases sit on both sides of each register bound. 6553.6 is raw 65536, the first value too
// large, and its low 16 bits would be 0. For signed rows -3276.8 is raw -32768, stored as 0x8000,
// and -3276.9 is the first one below. An entry with too many decimals is answered with its two
// neighbours, the lower one first, so -1.55 gives -1.6 or -1.5.
INSTANTIATE_TEST_SUITE_P(Table, EditorSixteenBits, ::testing::Values(
    // P0.15: unsigned 0.1 KHz, limits 5..160
    SixteenBitCase{"unsigned70000", 0xF0, 0x0F, "7000.0", false, 0, "Big data!", "over 6553.5: cannot be stored"},
    SixteenBitCase{"unsigned65536", 0xF0, 0x0F, "6553.6", false, 0, "Big data!", "over 6553.5: cannot be stored"},
    SixteenBitCase{"unsigned65535StoredAboveTheLimit", 0xF0, 0x0F, "6553.5", true, 65535, "Big data!",
                   "allowed 0.5 … 16.0"},
    SixteenBitCase{"unsignedNegative", 0xF0, 0x0F, "-0.1", false, 0, "Data small!", "under 0.0: cannot be stored"},
    // P0.16: signed 0.1 %, limits -1000..1000
    SixteenBitCase{"signedBelow", 0xF0, 0x10, "-3276.9", false, 0, "Data small!", "under -3276.8: cannot be stored"},
    SixteenBitCase{"signedLowest", 0xF0, 0x10, "-3276.8", true, 0x8000, "Data small!", "allowed -100.0 … 100.0"},
    SixteenBitCase{"signedAbove", 0xF0, 0x10, "3276.8", false, 0, "Big data!", "over 3276.7: cannot be stored"},
    SixteenBitCase{"signedWithinLimits", 0xF0, 0x10, "-1.0", true, 0xFFF6, "OK", ""},
    SixteenBitCase{"unsignedTooManyDecimals", 0xF0, 0x0F, "12.36", false, 0, "Too fine!", "0.1 steps: 12.3 or 12.4"},
    SixteenBitCase{"signedTooManyDecimals", 0xF0, 0x10, "-1.55", false, 0, "Too fine!", "0.1 steps: -1.6 or -1.5"}),
    [](const auto& info) { return std::string(info.param.name); });

// The longest ranges still fit the status line beside their word.
TEST_F(Editor, StatusesWithTheirRangeFitTheStatusLine)
{
    open(0xF0, 0x10);
    for (const char* typed : {"-3276.9", "3276.8", "-100.1", "-3276.75"}) {
        edit_text->setText(typed);
        // The width is measured from the text itself, because a label's own geometry does not tell
        // whether its text is cut off. The right edge of err_text serves as the end of the status
        // line.
        EXPECT_LE(err_range->geometry().left() + err_range->fontMetrics().horizontalAdvance(err_range->text()),
                  err_text->geometry().right())
            << err_range->text().toStdString();
    }
}

TEST_F(Editor, OkWithNoNumberKeepsTheRowAndWithAnEmptyEntryClearsIt)
{
    set_row_value(0xF0, 0x0A, 5000);
    item().CurrentString = "50.00";
    open(0xF0, 0x0A);
    edit_text->setText("1.2.3");
    btn_OK->click();
    // Text that is no number closes the dialog and changes nothing, unlike an entry beyond the
    // register or with too many decimals, which keeps it open.
    EXPECT_EQ(row().CurrentValue, 5000);
    EXPECT_TRUE(row().CurrentValueValid);
    EXPECT_FALSE(ValueSetForm->isVisible());

    open(0xF0, 0x0A);
    edit_text->setText("");
    // An empty entry is a request to clear: the valid flag goes, the value becomes 0 and the list
    // text becomes empty, the same result as the clean up button gives.
    btn_OK->click();
    EXPECT_FALSE(row().CurrentValueValid);
    EXPECT_EQ(row().CurrentValue, 0);
    EXPECT_EQ(item().CurrentString, "");
}

TEST_F(Editor, OptionLayoutForAHexRow)
{
    set_row_value(0xF0, 0x02, 2);
    open(0xF0, 0x02);
    QComboBox* list = setValue_display_s[0].set;
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->itemText(0), "0:Panel command channel (LED off)");
    EXPECT_EQ(list->itemText(1), "1:Terminal command channel (LED on)");
    EXPECT_EQ(list->itemText(2), "2:Communication command channel (LED flashing)");
    EXPECT_EQ(list->currentIndex(), 2);
    EXPECT_EQ(visible_lists(), std::vector<int> {50});
    EXPECT_TRUE(setValue_display_s[0].test->isVisibleTo(ValueSetForm));
    EXPECT_EQ(setValue_display_s[0].test->text(), "");  // the field has no caption
    // The caption line keeps its place even when it is empty, so the list still starts at 50 and
    // the buttons follow at 80.
    EXPECT_EQ(setValue_display_s[0].test->y(), 20);
    EXPECT_FALSE(edit_text->isVisibleTo(ValueSetForm));
    EXPECT_EQ(btn_OK->y(), 80);
    EXPECT_EQ(outer_height(), 140);

    list->setCurrentIndex(1);
    btn_OK->click();
    EXPECT_EQ(row().CurrentValue, 1);
    EXPECT_EQ(item().CurrentString, "1:Terminal command channel (LED on)。");
}

TEST_F(Editor, UnreadRowSelectsTheOptionOfValueZero)
{
    open(0xF7, 0x06);  // "Dec", two captioned fields
    // Each field takes 60 pixels, a caption and the list 30 below it, so the second list lies at
    // 50 + 60 = 110 and the buttons at 140.
    ASSERT_EQ(visible_lists(), (std::vector<int> {50, 110}));
    EXPECT_EQ(setValue_display_s[0].test->text(), "Dec0:power-down memory");
    EXPECT_EQ(setValue_display_s[1].test->text(), "Dec1:shutdown memory");
    EXPECT_EQ(setValue_display_s[1].test->y(), 80);
    EXPECT_EQ(setValue_display_s[0].set->currentIndex(), 0);
    EXPECT_EQ(btn_OK->y(), 140);
    EXPECT_EQ(outer_height(), 200);
    setValue_display_s[0].set->setCurrentIndex(0);
    setValue_display_s[1].set->setCurrentIndex(1);
    btn_OK->click();
    // The fields of this row are decimal digits, the first being the units: choices 0 and 1 give 0
    // + 1 * 10 = 10. The list text then holds one part per field, each ended by a bar.
    EXPECT_EQ(row().CurrentValue, 10);
    EXPECT_EQ(item().CurrentString, "Dec0,0:No memory after power failure|Dec1,1:Shutdown memory|");
}

TEST_F(Editor, SixteenBitFieldsPutTheButtonsAt980)
{
    set_row_value(0xF7, 0x05, 5);
    open(0xF7, 0x05);
    EXPECT_EQ(visible_lists().size(), 16u);
    // With 60 pixels per field the last of 16 lists lies at 50 + 15 * 60 = 950.
    EXPECT_EQ(setValue_display_s[15].set->y(), 950);
    // Each list stands for one bit, the lowest first. 5 is binary 101, so the first list shows 1
    // and the second 0.
    EXPECT_EQ(setValue_display_s[0].set->currentIndex(), 1);
    EXPECT_EQ(setValue_display_s[1].set->currentIndex(), 0);
    EXPECT_EQ(btn_OK->y(), 980);
    // On a screen of 1040 pixels or more the dialog is 1040 high; on a shorter one it takes the
    // screen's height and scrolls down to the buttons. Either way it lies on the screen.
    const QRect screen = ValueSetForm->screen()->availableGeometry();
    const QRect frame = ValueSetForm->frameGeometry();
    EXPECT_TRUE(screen.contains(frame)) << frame.y() << "+" << frame.height() << " on " << screen.height();
    auto* scroll = ValueSetForm->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    if (screen.height() >= 1040) {
        EXPECT_EQ(outer_height(), 1040);
        EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
    } else {
        EXPECT_EQ(outer_height(), screen.height());
        EXPECT_TRUE(scroll->verticalScrollBar()->isVisible());
        // The vertical scroll bar takes width away from the viewport, and the lists must still fit
        // beside it.
        EXPECT_LE(setValue_display_s[15].set->geometry().right(), scroll->viewport()->width()) << "lists cut";
        // The wheel over a list scrolls the dialog and leaves the list's choice alone.
        QComboBox* list = setValue_display_s[2].set;
        list->clearFocus();
        const int choice = list->currentIndex();
        const QPoint at = list->rect().center();
        // An angle delta of -120 is one notch downwards, so the scroll bar's value has to rise
        // above 0. A plain QComboBox would take the wheel for itself as a change of choice.
        QWheelEvent wheel(at, list->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(list, &wheel);
        EXPECT_EQ(list->currentIndex(), choice);
        EXPECT_GT(scroll->verticalScrollBar()->value(), 0);
        scroll->ensureWidgetVisible(btn_OK);
        // The button's rectangle is moved into viewport coordinates, so the check covers the whole
        // button and not just its top left corner.
        const QRect ok(btn_OK->mapTo(scroll->viewport(), QPoint(0, 0)), btn_OK->size());
        EXPECT_TRUE(scroll->viewport()->rect().contains(ok)) << "OK out of reach";
    }
    for (const setValue_display& slot : setValue_display_s)
        slot.set->setCurrentIndex(1);
    btn_OK->click();
    // Choice 1 in all 16 lists sets all 16 bits, which gives 65535.
    EXPECT_EQ(row().CurrentValue, 65535);
}

TEST_F(Editor, CleanUpClearsTheRowAndCancelKeepsIt)
{
    set_row_value(0xF0, 0x0A, 5000);
    open(0xF0, 0x0A);
    edit_text->setText("100");
    btn_Cancel->click();
    EXPECT_FALSE(ValueSetForm->isVisible());
    // The typed 100 is dropped: Cancel hides the dialog without storing the entry.
    EXPECT_EQ(row().CurrentValue, 5000);

    open(0xF0, 0x0A);
    // The item gets a text first, so that the empty text expected below has to come from the clean
    // up.
    item().CurrentString = "50.00";
    btn_clean_up->click();
    EXPECT_FALSE(ValueSetForm->isVisible());
    EXPECT_FALSE(row().CurrentValueValid);
    EXPECT_EQ(row().CurrentValue, 0);
    EXPECT_EQ(item().CurrentString, "");
}

TEST_F(Editor, EnterActsAsOkAndEscapeHides)
{
    set_row_value(0xF0, 0x0A, 5000);
    open(0xF0, 0x0A);
    edit_text->setText("60");
    // Starts after the entry is filled in, so the first trace is that of the Enter key: code 13
    // with no modifiers.
    diag::Capture capture;
    QTest::keyClick(edit_text, Qt::Key_Return);
    EXPECT_EQ(row().CurrentValue, 6000);
    EXPECT_FALSE(ValueSetForm->isVisible());
    ASSERT_FALSE(capture.traces().empty());
    EXPECT_EQ(capture.traces().front(), "13 0 ValueSetForm快捷键触发");

    open(0xF0, 0x0A);
    edit_text->setText("70");
    QTest::keyClick(edit_text, Qt::Key_Escape);
    EXPECT_FALSE(ValueSetForm->isVisible());
    EXPECT_EQ(row().CurrentValue, 6000);

    open(0xF0, 0x0A);
    diag::Capture typed;
    QTest::keyClick(edit_text, Qt::Key_5, Qt::ShiftModifier);  // Shift goes down first, then 5
    QTest::keyClick(edit_text, Qt::Key_F5);  // the entry ignores F5: it travels on to the parents
    QTest::keyClick(edit_text, Qt::Key_F5);
    // Key codes and modifier sets as the port dialog prints them: Shift 16, '5' 53, F5 116; Shift = 1.
    const std::string f5 = "116 0 ValueSetForm快捷键触发";
    // The exact comparison also proves that a press is traced once, even when the key passes from
    // the entry up through its parents, and that releases leave no trace.
    EXPECT_EQ(typed.traces(), (std::vector<std::string> {"16 1 ValueSetForm快捷键触发", "53 1 ValueSetForm快捷键触发",
                                                         f5, f5}));
    ValueSetForm->hide();
}

// The widget that gets what the user types into the editor.
QWidget* keyboard_target()
{
    // Offscreen, the application may have no focus widget, or one in another window. The dialog's
    // own focusWidget() then names the child that would get the keys, and the dialog itself is the
    // last resort.
    QWidget* focused = QApplication::focusWidget();
    if (!focused || focused->window() != ValueSetForm)
        focused = ValueSetForm->focusWidget();
    return focused ? focused : ValueSetForm;
}

TEST_F(Editor, TypingAfterADoubleClickReplacesTheValue)
{
    double_click_row(0, 50);
    // The list may fill in only after events have run, so this waits for its 10 rows. The row
    // positions used below count on them.
    QTRY_COMPARE(lv1->model()->rowCount(), 10);
    set_row_value(0xF0, 0x0A, 5000);
    double_click_row(3, 500);  // P0.10, "50.00"
    ASSERT_TRUE(ValueSetForm->isVisible());
    EXPECT_EQ(keyboard_target(), edit_text);
    // The whole text must be selected, or the typed digits would be inserted into the old value
    // instead of replacing it.
    EXPECT_EQ(edit_text->selectedText(), "50.00");
    QTest::keyClicks(keyboard_target(), "60");
    QTest::keyClick(keyboard_target(), Qt::Key_Return);
    EXPECT_FALSE(ValueSetForm->isVisible());
    EXPECT_EQ(row_at(0xF0, 0x0A).CurrentValue, 6000);
    EXPECT_EQ(row_at(0xF0, 0x0A).Origin, ValueOrigin::Typed);
    EXPECT_EQ(lv1->model()->index(3, 1).data().toString(), "60.00");

    // An option row starts on its list: the arrow key picks the next option.
    set_row_value(0xF0, 0x02, 0);
    double_click_row(2, 500);  // P0.02
    ASSERT_TRUE(ValueSetForm->isVisible());
    EXPECT_EQ(keyboard_target(), setValue_display_s[0].set);
    // The list starts on option 0, so one Down selects option 1 and Return stores it without the
    // mouse.
    QTest::keyClick(keyboard_target(), Qt::Key_Down);
    QTest::keyClick(keyboard_target(), Qt::Key_Return);
    EXPECT_FALSE(ValueSetForm->isVisible());
    EXPECT_EQ(row_at(0xF0, 0x02).CurrentValue, 1);
}

TEST_F(Editor, OkRepaintsTheListWithTheNewText)
{
    double_click_row(0, 50);
    QTRY_COMPARE(lv1->model()->rowCount(), 10);
    set_row_value(0xF0, 0x0A, 5000);
    double_click_row(3, 500);
    ASSERT_TRUE(ValueSetForm->isVisible());
    edit_text->setText("320.01");
    btn_OK->click();
    // Read through the model, so this checks what the list shows and not only the value stored in
    // the row.
    EXPECT_EQ(lv1->model()->index(3, 1).data().toString(), "320.01");
}

TEST(RealCatalogueEditor, ArvoP010AndP002)
{
    // This test has no fixture and sets the page up itself: window, then model, then list update.
    // Only after that are rows and tempData used, and the references to rows are taken once the
    // model is active.
    parameter_page_window();
    ASSERT_TRUE(activate_real_model("ARVO"));
    Gui_list_update();
    ZOLT_code& p010 = row_at(0xF0, 10);
    p010.CurrentValue = 5000;
    p010.CurrentValueValid = true;
    const size_t i010 = size_t(row_index(0xF0, 10));
    SetValue(p010, tempData[i010]);
    EXPECT_EQ(edit_text->text(), "50.00");
    EXPECT_EQ(setValue_display_s[0].test->text(), "Min:50.00,Max:320.00。0.01Hz");
    EXPECT_EQ(edit_text->y(), 80);
    EXPECT_EQ(ValueSetForm->frameGeometry().height(), 170);
    for (const auto& [typed, status] : {std::pair {"320.01", "Big data!"}, {"49.99", "Data small!"}, {"", "Null"},
                                        {"1.2.3", "err"}, {"100", "OK"}}) {
        edit_text->setText(typed);
        EXPECT_EQ(err_text->text(), status) << typed;
    }
    // The loop above leaves 100 in the entry, so the value to store is typed again.
    edit_text->setText("320.01");
    btn_OK->click();
    EXPECT_EQ(p010.CurrentValue, 32001);
    EXPECT_EQ(tempData[i010].CurrentString, "320.01");

    ZOLT_code& p002 = row_at(0xF0, 2);
    p002.CurrentValue = 2;
    p002.CurrentValueValid = true;
    SetValue(p002, tempData[size_t(row_index(0xF0, 2))]);
    ASSERT_EQ(setValue_display_s[0].set->count(), 3);
    EXPECT_EQ(setValue_display_s[0].set->itemText(2), "2:Communication command channel (LED flashing)");
    EXPECT_EQ(setValue_display_s[0].set->currentIndex(), 2);
    // The real P0.02 has a single option field, so it gets the short layout, with buttons at 80
    // and a height of 80 + 60 = 140.
    EXPECT_EQ(btn_OK->y(), 80);
    EXPECT_EQ(ValueSetForm->frameGeometry().height(), 140);
    ValueSetForm->hide();
}

} // namespace
