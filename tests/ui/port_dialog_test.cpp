// The port settings dialog: layout, items and defaults, the apply action, keys.
#include "base/diag.h"
#include "catalog/model_registry.h"
#include "link/gui_setform.h"
#include "link/port_list.h"
#include "ui/gui_control.h"
#include "ui_fixture.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

// Reads the texts in index order, so one comparison with a literal list checks content, order and
// count together.
QStringList items(const QComboBox* selector)
{
    QStringList list;
    for (int i = 0; i < selector->count(); ++i)
        list << selector->itemText(i);
    return list;
}

// Runs the apply through the OK button and waits until the connection has been replaced,
// so that no switch is still pending when the next test starts.
void apply_and_wait()
{
    // Noted before the click, because wait_for_switch takes it as the connection to be replaced.
    // Holding the shared_ptr also keeps the old object alive, so a new connection cannot appear at
    // the same address and look unchanged.
    const std::shared_ptr<ModbusConnection> before = current_client();
    btn_setform_OK->click();
    // A failed ASSERT returns from this helper only; the calling test goes on with its own checks.
    ASSERT_TRUE(wait_for_switch(before));
}

// Puts the shared selectors back to the first port, 9600, 8 data bits, no parity, 1 stop bit, no
// flow control, address 1 and EVRO. It moves only the selectors: Modbusini and the open connection
// keep what was last applied until OK or Enter is pressed.
void restore_defaults()
{
    PortSetSelectors& s = setform_selectors;
    s.port->setCurrentIndex(0);
    s.baud->setCurrentIndex(1);
    s.data_bits->setCurrentIndex(3);
    s.parity->setCurrentIndex(0);
    s.stop_bits->setCurrentIndex(0);
    s.flow_control->setCurrentIndex(0);
    s.slave->setCurrentIndex(0);
    s.model->setCurrentIndex(0);
}

// Checks the selectors as it finds them, without calling restore_defaults. Tests that run earlier
// in the same process must therefore leave the defaults behind, or the currentText checks fail
// here.
TEST(PortDialog, LayoutItemsAndDefaults)
{
    ensure_windows();
    EXPECT_EQ(PortSetForm->windowTitle(), QStringLiteral("Set"));
    EXPECT_EQ(PortSetForm->size(), QSize(210, 460));
    // Equal minimum and maximum sizes are what keep the user from resizing the dialog.
    EXPECT_EQ(PortSetForm->minimumSize(), PortSetForm->maximumSize());
    EXPECT_FALSE(PortSetForm->windowFlags() & (Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(PortSetForm->isModal());

    const PortSetSelectors& s = setform_selectors;
    const std::vector<SerialPortEntry> ports = comlist2();
    ASSERT_EQ(s.port->count(), static_cast<int>(ports.size()));
    for (size_t i = 0; i < ports.size(); ++i)
        EXPECT_EQ(s.port->itemText(static_cast<int>(i)).toStdString(), ports[i].friendly_name + "=" + ports[i].port_name);
    EXPECT_TRUE(items(s.port).contains(QStringLiteral("Simulated drive=SIM")));
    EXPECT_EQ(s.port->currentIndex(), 0);

    EXPECT_EQ(items(s.baud), QStringList({"4800", "9600", "14400", "19200", "28800", "38400", "57600", "115200"}));
    EXPECT_EQ(s.baud->currentText(), QStringLiteral("9600"));
    EXPECT_EQ(items(s.data_bits), QStringList({"5", "6", "7", "8"}));
    EXPECT_EQ(s.data_bits->currentText(), QStringLiteral("8"));
    EXPECT_EQ(items(s.parity), QStringList({"None", "Odd", "Even"}));
    EXPECT_EQ(s.parity->currentText(), QStringLiteral("None"));
    EXPECT_EQ(items(s.stop_bits), QStringList({"1", "2"}));
    EXPECT_EQ(s.stop_bits->currentText(), QStringLiteral("1"));
    EXPECT_EQ(items(s.flow_control), QStringList({"None", "XON/XOFF", "RTS/CTS", "DTR/DSR"}));
    // The item at index i stands for address i + 1, from index 0 for 01 to index 31 for 32. The
    // later tests rely on this offset when they choose a slave by index.
    ASSERT_EQ(s.slave->count(), 32);
    EXPECT_EQ(s.slave->itemText(0), QStringLiteral("01#Inverter"));
    EXPECT_EQ(s.slave->itemText(31), QStringLiteral("32#Inverter"));
    EXPECT_EQ(s.slave->currentIndex(), 0);
    EXPECT_EQ(items(s.model), QStringList({"EVRO"}));

    // Rows are 50 pixels apart and each selector starts 20 below its label. Slave Address, the
    // seventh row, has its label at 5 + 6 * 50 = 305 and its selector at 325.
    struct Row { const char* caption; int label_top; QComboBox* selector; int selector_top; };
    const Row rows[] = {
        {"COM", 5, s.port, 25}, {"Baud Rate", 55, s.baud, 75}, {"Byte", 105, s.data_bits, 125},
        {"Odd-even", 155, s.parity, 175}, {"Stop Bit", 205, s.stop_bits, 225},
        {"Flow Control", 255, s.flow_control, 275}, {"Slave Address", 305, s.slave, 325},
        {"VFD model", 355, s.model, 375},
    };
    const QList<QLabel*> labels = PortSetForm->findChildren<QLabel*>();
    for (const Row& r : rows) {
        EXPECT_EQ(r.selector->geometry(), QRect(10, r.selector_top, 190, 30)) << r.caption;
        // Labels are found by caption, so a changed caption fails the ASSERT below before the end
        // iterator could be dereferenced.
        const auto label = std::find_if(labels.begin(), labels.end(),
                                        [&](QLabel* l) { return l->text() == QLatin1String(r.caption); });
        ASSERT_NE(label, labels.end()) << r.caption;
        EXPECT_EQ((*label)->geometry(), QRect(10, r.label_top, 190, 30)) << r.caption;
    }
    EXPECT_EQ(btn_setform_OK->geometry(), QRect(60, 420, 88, 28));
}

TEST(PortDialog, ApplyWithDefaultsFillsTheSettingsAndTheHeader)
{
    ensure_windows();
    restore_defaults();
    show_port_settings();
    setform_selectors.flow_control->setCurrentIndex(2);  // never read
    apply_and_wait();
    EXPECT_TRUE(PortSetForm->isHidden());
    {
        // Modbusini and ZOLT_data_main are shared between threads, so they are read under the
        // lock. The block ends before the widget checks, which do not need it.
        std::lock_guard lock(shared_state_lock());
        EXPECT_EQ(Modbusini.Address, comlist2().front().port_name);
        EXPECT_EQ(Modbusini.BaudRate, 9600);
        EXPECT_EQ(Modbusini.DataBits, 8);
        // The setting holds the letter N, not the item text "None".
        EXPECT_EQ(Modbusini.Parity, "N");
        EXPECT_EQ(Modbusini.StopBits, 1);
        EXPECT_EQ(Modbusini.InverterAddress, 1);
        EXPECT_EQ(ZOLT_data_main.ZOLT_model_name, "EVRO");
        // Compares addresses, not contents: the active model has to refer to the catalogue's own
        // storage, and an equal copy would fail.
        EXPECT_EQ(ZOLT_data_main.ZOLT_code.data(), ZOLT_data_EVRO().ZOLT_code.data());
    }
    EXPECT_EQ(RichEdit2_t->toPlainText(), QStringLiteral("EVRO SERIES RS485 SOFTWARE"));
    QTextCursor cursor(RichEdit2_t->document());
    // charFormat describes the character before the cursor, so position 3 looks at the "R" of
    // "EVRO".
    cursor.setPosition(3);
    EXPECT_EQ(cursor.charFormat().fontFamilies().toStringList(), QStringList {QStringLiteral("黑体")});
    EXPECT_EQ(cursor.charFormat().fontPointSize(), 14);
    // The cursor moved above is a separate one on the same document; the widget's own cursor must
    // still be at the start.
    EXPECT_EQ(RichEdit2_t->textCursor().position(), 0);
    // The monitor selectors were refilled from the new catalogue.
    EXPECT_EQ(data_display_set1->count(), static_cast<int>(ZOLT_data_EVRO().ZOLT_display.size()));
    restore_defaults();
}

TEST(PortDialog, ApplyReturnsAtOnceAndTheLaterOfTwoAppliesWins)
{
    ensure_windows();
    restore_defaults();
    apply_and_wait();  // a connection exists now, so the next switch waits before it opens
    const std::shared_ptr<ModbusConnection> before = current_client();

    // Index 2 is address 3, while the second apply below chooses address 1. The final
    // InverterAddress therefore tells which of the two applies won.
    setform_selectors.slave->setCurrentIndex(2);
    // click() runs its handler before it returns, so the check below sees the state right after
    // the first apply was requested.
    btn_setform_OK->click();
    // The window thread is back while the switch still waits to open the new connection.
    EXPECT_EQ(current_client(), before);

    setform_selectors.port->setCurrentIndex(setform_selectors.port->findText(QStringLiteral("Simulated drive=SIM")));
    setform_selectors.slave->setCurrentIndex(0);
    btn_setform_OK->click();
    // The switch is over only when every run it was given has finished, the superseded one
    // included: an open of the earlier settings cannot come after this.
    ASSERT_TRUE(wait_for_switch(before));
    const std::shared_ptr<ModbusConnection> now = current_client();
    EXPECT_EQ(now->settings().Address, "SIM");
    EXPECT_EQ(now->settings().InverterAddress, 1);
    EXPECT_TRUE(now->is_open());
    restore_defaults();
}

TEST(PortDialog, EnterOnAFocusedSelectorApplies)
{
    ensure_windows();
    restore_defaults();
    show_port_settings();
    // Keyboard focus takes effect only in an active window, so the test waits for activation
    // before it sets focus and sends keys.
    ASSERT_TRUE(QTest::qWaitForWindowActive(PortSetForm));
    // Both choices differ from the defaults: index 3 is 19200 and slave index 4 is address 5.
    // Finding them in Modbusini shows that Enter applied the dialog's current choices.
    setform_selectors.baud->setCurrentIndex(3);
    setform_selectors.slave->setCurrentIndex(4);
    setform_selectors.baud->setFocus();
    const std::shared_ptr<ModbusConnection> before = current_client();
    diag::Capture capture;
    QTest::keyClick(setform_selectors.baud, Qt::Key_Return);
    EXPECT_TRUE(PortSetForm->isHidden());
    const std::vector<std::string> traces = capture.traces();
    // Counts the one expected line instead of comparing the whole list, so other traces written
    // during the apply do not matter.
    EXPECT_EQ(std::count(traces.begin(), traces.end(), "13 0 PortSetForm快捷键触发"), 1);
    ASSERT_TRUE(wait_for_switch(before));
    {
        std::lock_guard lock(shared_state_lock());
        EXPECT_EQ(Modbusini.BaudRate, 19200);
        EXPECT_EQ(Modbusini.InverterAddress, 5);
    }
    restore_defaults();
}

TEST(PortDialog, EscapeHidesWithoutApplying)
{
    ensure_windows();
    restore_defaults();
    show_port_settings();
    ASSERT_TRUE(QTest::qWaitForWindowActive(PortSetForm));
    // Copies the settings inside a lambda so that the lock is released before the key events are
    // handled.
    const Modbusinis before = [] {
        std::lock_guard lock(shared_state_lock());
        return Modbusini;
    }();
    // Index 0 is 4800, a rate that no test in this file applies, so an unwanted apply would show
    // in BaudRate.
    setform_selectors.baud->setCurrentIndex(0);
    setform_selectors.baud->setFocus();
    diag::Capture capture;
    QTest::keyClick(setform_selectors.baud, Qt::Key_Escape);
    EXPECT_TRUE(PortSetForm->isHidden());
    // The whole capture has to be this single line, so Escape may neither be traced twice nor set
    // off anything else that writes a trace.
    EXPECT_EQ(capture.traces(), std::vector<std::string> {"27 0 PortSetForm快捷键触发"});
    std::lock_guard lock(shared_state_lock());
    EXPECT_EQ(Modbusini.BaudRate, before.BaudRate);
    // The choice stays in the hidden dialog until the user changes it.
    EXPECT_EQ(setform_selectors.baud->currentIndex(), 0);
    restore_defaults();
}

TEST(PortDialog, EveryKeyWritesOneTraceLine)
{
    ensure_windows();
    show_port_settings();
    ASSERT_TRUE(QTest::qWaitForWindowActive(PortSetForm));
    setform_selectors.model->setFocus();
    diag::Capture capture;
    // A trace line starts with the key code and the modifier sum, where Shift counts 1, Alt 2 and
    // Ctrl 4. Shift+A gives "16 1" for the Shift key and then "65 1" for the letter.
    QTest::keyClick(setform_selectors.model, Qt::Key_A, Qt::ShiftModifier);
    // Ctrl goes down first and gives "17 4"; Alt joins it for "18 6", since 4 + 2 = 6, and F5
    // follows as "116 6".
    QTest::keyClick(setform_selectors.model, Qt::Key_F5, Qt::ControlModifier | Qt::AltModifier);
    // The modifier keys are key presses of their own.
    EXPECT_EQ(capture.traces(), (std::vector<std::string> {
                                    "16 1 PortSetForm快捷键触发", "65 1 PortSetForm快捷键触发",
                                    "17 4 PortSetForm快捷键触发", "18 6 PortSetForm快捷键触发",
                                    "116 6 PortSetForm快捷键触发"}));
    EXPECT_FALSE(PortSetForm->isHidden());
}

TEST(PortDialog, KeysInAnOpenListWriteTheTraceLineAndEnterPicksTheItem)
{
    ensure_windows();
    restore_defaults();
    show_port_settings();
    ASSERT_TRUE(QTest::qWaitForWindowActive(PortSetForm));
    QComboBox* baud = setform_selectors.baud;
    baud->setFocus();
    baud->showPopup();
    QAbstractItemView* list = baud->view();
    ASSERT_TRUE(list->isVisible());
    diag::Capture capture;
    // The keys go to the list's view, which is where they arrive while the list is open. Down
    // moves from 9600 at index 1 to 14400 at index 2.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    // Exactly one line for each key, in order: the dialog must not report a key a second time
    // after the list has handled it.
    EXPECT_EQ(capture.traces(), (std::vector<std::string> {"40 0 PortSetForm快捷键触发", "13 0 PortSetForm快捷键触发"}));
    // Enter in the open list picks "14400" and closes the list; the dialog stays, nothing applied.
    EXPECT_EQ(baud->currentText(), QStringLiteral("14400"));
    EXPECT_FALSE(list->isVisible());
    EXPECT_FALSE(PortSetForm->isHidden());
    restore_defaults();
    PortSetForm->hide();
}

// Escape in an open drop-down list closes only that list, on every selector alike (the port
// selector takes typed text, and its list once passed Escape on to the dialog, which then hid).
TEST(PortDialog, EscapeInAnOpenListClosesOnlyTheList)
{
    ensure_windows();
    restore_defaults();
    const PortSetSelectors& s = setform_selectors;
    // Shows the dialog again on every pass, and the checks after the key press are EXPECTs, so one
    // selector whose Escape hides the dialog does not stop the others from being tested.
    for (QComboBox* selector : {s.port, s.baud, s.data_bits, s.parity, s.stop_bits, s.flow_control, s.slave, s.model}) {
        if (selector->count() == 0)
            continue;  // no port listed on this machine: no list to open
        show_port_settings();
        ASSERT_TRUE(QTest::qWaitForWindowActive(PortSetForm));
        const int chosen = selector->currentIndex();
        selector->setFocus();
        selector->showPopup();
        QAbstractItemView* list = selector->view();
        ASSERT_TRUE(list->isVisible()) << selector->objectName().toStdString();
        // A new capture for each selector keeps the lines of earlier passes out of the exact
        // comparison below.
        diag::Capture capture;
        QTest::keyClick(list, Qt::Key_Escape);
        EXPECT_FALSE(list->isVisible()) << selector->objectName().toStdString();
        EXPECT_FALSE(PortSetForm->isHidden()) << "Escape in the list of " << selector->objectName().toStdString()
                                              << " hid the dialog";
        EXPECT_EQ(selector->currentIndex(), chosen) << selector->objectName().toStdString();
        EXPECT_EQ(capture.traces(), std::vector<std::string> {"27 0 PortSetForm快捷键触发"})
            << selector->objectName().toStdString();
    }
    restore_defaults();
    PortSetForm->hide();
}

TEST(PortDialog, ClosingTheWindowHidesIt)
{
    ensure_windows();
    show_port_settings();
    // Closing must leave the window object alive, because PortSetForm is used again right after
    // and has to come back when shown.
    PortSetForm->close();
    EXPECT_TRUE(PortSetForm->isHidden());
    show_port_settings();
    EXPECT_FALSE(PortSetForm->isHidden());
    PortSetForm->hide();
}

TEST(ItemValue, IsTheTextAfterTheFirstEquals)
{
    EXPECT_EQ(item_value(QStringLiteral("USB Serial=ttyUSB0")), QStringLiteral("ttyUSB0"));
    EXPECT_EQ(item_value(QStringLiteral("a=b=c")), QStringLiteral("b=c"));
    EXPECT_EQ(item_value(QStringLiteral("EVRO")), QStringLiteral("EVRO"));
    EXPECT_EQ(item_value(QStringLiteral("=ttyS0")), QStringLiteral("ttyS0"));
}

} // namespace
