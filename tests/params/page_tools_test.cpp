// The parameter page's search box, compare dialog, Fast DownLoad and UpLoad, and changed-only
// UpLoad on real widgets (offscreen), against the drive simulator where the drive takes part.
#include "test_catalogue.h"
#include "page_fixture.h"
#include "download_reads.h"
#include "simulated_drive.h"

#include "editor/gui_setValue.h"
#include "params/gui_compare_dialog.h"
#include "params/gui_list.h"
#include "params/gui_list_pictures.h"
#include "params/gui_list_search.h"
#include "params/list_rows.h"
#include "params/session.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Reads through the model, so a row inside a closed group is not in the result.
std::vector<QString> first_column()
{
    std::vector<QString> out;
    for (int r = 0; r < lv1->model()->rowCount(); ++r)
        out.push_back(list_cell(r, 0));
    return out;
}

// Every cell of the list, row by row.
std::vector<QString> all_cells()
{
    std::vector<QString> out;
    for (int r = 0; r < lv1->model()->rowCount(); ++r)
        for (int c = 0; c < 5; ++c)
            out.push_back(list_cell(r, c));
    return out;
}

// Opens the groups by setting their state directly, with no clicks that depend on row positions.
// Rows without FirstMenu are left alone.
void expand_all_groups()
{
    for (TTempItem& item : tempData)
        if (item.FirstMenu)
            item.Checked = true;
    // Checked is only data until the redraw: the model's row count follows from here.
    Gui_list_redraw();
}

// Presses the named button of the next message box that shows.
void answer_next_message_box(QMessageBox::StandardButton button)
{
    // Must be called before the code that opens the box, because a modal box holds up the test
    // until it closes. The timer fires inside the box's own event loop and presses the button from
    // there. It polls until a box appears, so call this only when one is sure to come.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, button] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            // Stopping before the click limits each call to one box; a test that expects two boxes
            // calls the function twice.
            timer->stop();
            timer->deleteLater();
            box->button(button)->click();
        }
    });
    timer->start(20);
}

// The page and its controls outlive each test, so the fixture puts the search text and the check
// boxes back on both sides of a test. The list itself is rebuilt in SetUp().
class PageTools : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes first because it builds the page on the first run; the controls set below belong
        // to that page.
        reset_page_to_fixture();
        list_page_tools().chk_Fast->setChecked(false);
        list_page_tools().chk_ChangedOnly->setChecked(false);
        chk->setChecked(false);
    }
    void TearDown() override
    {
        // An active filter would otherwise stay on the shared page after this test.
        list_page_tools().edit_Search->clear();
        list_page_tools().chk_Fast->setChecked(false);
        list_page_tools().chk_ChangedOnly->setChecked(false);
        chk->setChecked(false);
    }
    // Returns void because ASSERT_TRUE can only be used in a void function. Only tests that need a
    // drive call it, and they do so before any transfer.
    void start_drive()
    {
        drive = std::make_unique<SimulatedDrive>(serving_active_catalogue());
        ASSERT_TRUE(drive->ok());
        drive->install_as_client();
        // One value for each of the eleven parameters that the transfer summaries count. 0xFFF6 is
        // -10 in signed 16 bits, which gives the signed P0.16 a negative value to carry.
        const std::pair<uint16_t, uint16_t> values[] = {
            {0xF001, 1}, {0xF002, 2}, {0xF00A, 6001}, {0xF00C, 5002}, {0xF00F, 43}, {0xF010, 0xFFF6},
            {0x1F00, 4321}, {0x1F01, 1}, {0xA500, 1207}, {0xF705, 0x00A5}, {0xF706, 11}};
        for (auto [address, value] : values)
            drive->sim().set_reg(address, value);
        // Request counts in a test start from zero after this, whatever the setup caused.
        drive->sim().clear_request_log();
    }
    // Each test gets its own fixture object, so the simulator ends with the test that started it.
    std::unique_ptr<SimulatedDrive> drive;
};

TEST_F(PageTools, NewControlsSitBelowSaveAndStartClear)
{
    // The list is typed as QWidget* because the controls are of different classes and share only
    // that base.
    for (QWidget* w : std::initializer_list<QWidget*> {list_page_tools().edit_Search, list_page_tools().chk_Fast, list_page_tools().chk_ChangedOnly, list_page_tools().btn_Compare}) {
        EXPECT_GE(w->y(), 372 + 29) << w->metaObject()->className();
        // QRect::bottom() is top + height - 1, so 562 is the last pixel row a control may cover.
        EXPECT_LE(w->geometry().bottom(), 562);
        // isVisible() is true only if every parent is shown too, so this relies on the fixture
        // having shown the main window.
        EXPECT_TRUE(w->isVisible());
    }
    EXPECT_FALSE(list_page_tools().chk_Fast->isChecked());
    EXPECT_FALSE(list_page_tools().chk_ChangedOnly->isChecked());
    EXPECT_EQ(list_page_tools().chk_Fast->text(), "Fast");
    EXPECT_EQ(list_page_tools().chk_ChangedOnly->text(), "Changed only");
    EXPECT_EQ(list_page_tools().btn_Compare->text(), "Compare…");
}

TEST_F(PageTools, SearchShowsMatchesUnderTheirHeadersAndEscapeRestoresTheGroups)
{
    // Of the four closed headers, row 2 is A5. Its single parameter takes the list from four rows
    // to five.
    double_click_row(2, 50);  // expand A5 before searching
    QTRY_COMPARE(lv1->model()->rowCount(), 5);
    // Taken with A5 open, so the check at the end can tell the restored groups from a list with
    // everything closed.
    const std::vector<QString> before = first_column();

    // Typed in lower case and with a dash, this still finds P0.15. The match brings its group
    // header along, which makes two rows although P0 was closed.
    QTest::keyClicks(list_page_tools().edit_Search, "p0-15");
    QTRY_COMPARE(lv1->model()->rowCount(), 2);
    EXPECT_EQ(first_column(), (std::vector<QString> {"◆ P0 Basic function group", "├─◆ P0.15 Carrier frequency"}));
    // Compared as images because QPixmap has no equality operator.
    EXPECT_EQ(lv1->model()->index(0, 0).data(Qt::DecorationRole).value<QPixmap>().toImage(),
              state_images()[1].toImage());  // shown open

    // A header double-click changes nothing while searching; the value zone opens the editor.
    double_click_row(0, 50);
    EXPECT_EQ(lv1->model()->rowCount(), 2);
    double_click_row(1, 500);
    ASSERT_TRUE(ValueSetForm->isVisible());
    EXPECT_EQ(ValueSetForm->windowTitle(), "├─◆ P0.15 Carrier frequency");
    ValueSetForm->hide();

    // Case is ignored in names as well. Three matches in P0 and one in A5, each group under its
    // own header, make 3 + 1 + 2 = 6 rows.
    list_page_tools().edit_Search->setText("FREQUENCY");
    QTRY_COMPARE(lv1->model()->rowCount(), 6);
    EXPECT_EQ(first_column(), (std::vector<QString> {"◆ P0 Basic function group", "├─◆ P0.10 Max. frequency",
                                                     "├─◆ P0.12 Upper limit frequency", "├─◆ P0.15 Carrier frequency",
                                                     "◆ A5 Control optimisation",
                                                     "├─◆ A5.00 DPWM switchover frequency upper limit"}));
    // A full register address works as a search text too: 0xF706 is the address of P7.06.
    list_page_tools().edit_Search->setText("0xF706");
    QTRY_COMPARE(lv1->model()->rowCount(), 2);
    EXPECT_EQ(list_cell(1, 0), "├─◆ P7.06 Memory selection");
    list_page_tools().edit_Search->setText("no such thing");
    // A group without a match loses its header too, so the list is quite empty.
    QTRY_COMPARE(lv1->model()->rowCount(), 0);

    // Escape is sent to the search box itself, so the box gets the focus first, as it would have
    // while typing.
    list_page_tools().edit_Search->setFocus();
    QTest::keyClick(list_page_tools().edit_Search, Qt::Key_Escape);
    EXPECT_TRUE(list_page_tools().edit_Search->text().isEmpty());
    QTRY_COMPARE(lv1->model()->rowCount(), 5);
    EXPECT_EQ(first_column(), before);
}

// Applying the port settings rebuilds the list: a search in progress ends with it.
TEST_F(PageTools, ARebuildEndsTheSearch)
{
    // P0.10, P0.12, P0.15 and P0.16 contain the text, P0.01 and P0.02 do not: four matches and one
    // header.
    list_page_tools().edit_Search->setText("P0.1");
    QTRY_COMPARE(lv1->model()->rowCount(), 5);
    Gui_list_update();
    // Checked without waiting: the text must be gone by the time Gui_list_update() returns. The
    // row count below is given time to follow.
    EXPECT_TRUE(list_page_tools().edit_Search->text().isEmpty());
    QTRY_COMPARE(lv1->model()->rowCount(), 4);  // the four headers, closed
    EXPECT_EQ(list_cell(0, 0), "◆ P0 Basic function group");
}

TEST_F(PageTools, CompareListsDifferencesAndTakesOnlyTickedFileValuesWithoutTouchingTheDrive)
{
    // The drive is there only to prove a negative: its request log must still be empty after
    // values were taken.
    start_drive();
    // The three rows set up three cases against the file: P0.10 differs, P0.15 is equal, and P0.16
    // has no entry there. PP.01 and A5.00 get no value here but do have one in the file.
    set_row_value(0xF0, 0x0A, 5000);
    set_row_value(0xF0, 0x0F, 80);
    set_row_value(0xF0, 0x10, 10);
    // The values were set directly on the rows, so the texts in tempData have to be brought into
    // line with them.
    refresh_current_strings(ZOLT_data_main.ZOLT_code, tempData);
    QTemporaryDir dir;
    const QString path = dir.filePath("other.txt");
    {
        // The inner block closes the file, and so flushes it, before the dialog reads it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("model=ARVO\r\n0xF00A=6000\r\n0xF00F=80\r\n0x1F01=1\r\n0xA500=700\r\n");
    }
    CompareDialog dialog(process_session(), parameter_page_window(), path, Gui_list_redraw);
    ASSERT_TRUE(dialog.loaded());
    QTableWidget* t = dialog.table();
    // QTableWidget::item() returns null for a cell that was never filled, so this is only for rows
    // and columns known to hold an item.
    auto text = [t](int r, int c) { return t->item(r, c)->text(); };
    // P0.10 (5000 against 6000), P0.16 (not in the file), PP.01 and A5.00 (no value here) make
    // four. P0.15 is 80 on both sides and gets no row.
    ASSERT_EQ(t->rowCount(), 4);
    EXPECT_EQ(text(0, CompareDialog::CodeColumn), "P0.10");
    EXPECT_EQ(text(0, CompareDialog::NameColumn), "Max. frequency");
    EXPECT_EQ(text(0, CompareDialog::CurrentColumn), "50.00");
    EXPECT_EQ(text(0, CompareDialog::FileColumn), "60.00");
    EXPECT_EQ(text(1, CompareDialog::CodeColumn), "P0.16");
    EXPECT_EQ(text(1, CompareDialog::FileColumn), "(not in file)");
    // With no file value there is nothing to take, so this row must not offer a tick.
    EXPECT_FALSE(t->item(1, CompareDialog::TickColumn)->flags() & Qt::ItemIsUserCheckable);
    EXPECT_EQ(text(2, CompareDialog::CodeColumn), "PP.01");
    EXPECT_EQ(text(2, CompareDialog::CurrentColumn), "(no value)");
    EXPECT_EQ(text(3, CompareDialog::CodeColumn), "A5.00");
    EXPECT_EQ(text(3, CompareDialog::FileColumn), "7.00");
    EXPECT_TRUE(dialog.status()->text().startsWith("4 parameters differ. Tick")) << dialog.status()->text().toStdString();

    // Rows 0 and 2 are P0.10 and PP.01. A5.00 in row 3 stays unticked and serves as the
    // counter-check.
    t->item(0, CompareDialog::TickColumn)->setCheckState(Qt::Checked);
    t->item(2, CompareDialog::TickColumn)->setCheckState(Qt::Checked);
    dialog.takeButton()->click();

    EXPECT_EQ(row_at(0xF0, 0x0A).CurrentValue, 6000);
    EXPECT_TRUE(row_at(0x1F, 0x01).CurrentValueValid);
    EXPECT_EQ(row_at(0x1F, 0x01).CurrentValue, 1);
    EXPECT_FALSE(row_at(0xA5, 0x00).CurrentValueValid);  // not ticked: not taken
    // Taking a value also renews the text in the list; 6000 reads as 60.00 with two decimals.
    EXPECT_EQ(tempData[size_t(row_index(0xF0, 0x0A))].CurrentString, "60.00");
    // The two taken rows now equal the file and drop out, so the remaining ones move up: A5.00
    // goes from row 3 to row 1. P0.16 stays, as the file still has no value for it.
    ASSERT_EQ(t->rowCount(), 2);  // what still differs
    EXPECT_EQ(text(0, CompareDialog::CodeColumn), "P0.16");
    EXPECT_EQ(text(1, CompareDialog::CodeColumn), "A5.00");
    EXPECT_TRUE(drive->sim().request_log().empty());
    // Row 1 is A5.00 by now. Once it is taken only P0.16 remains, which also brings the singular
    // wording of the status.
    t->item(1, CompareDialog::TickColumn)->setCheckState(Qt::Checked);
    dialog.takeButton()->click();
    ASSERT_EQ(t->rowCount(), 1);
    EXPECT_TRUE(dialog.status()->text().startsWith("1 parameter differs. Tick")) << dialog.status()->text().toStdString();

    // A file that cannot be read still gives a usable dialog object, with an empty table and a
    // button that is off.
    CompareDialog missing(process_session(), parameter_page_window(), dir.filePath("missing.txt"), Gui_list_redraw);
    EXPECT_FALSE(missing.loaded());
    EXPECT_EQ(missing.table()->rowCount(), 0);
    EXPECT_FALSE(missing.takeButton()->isEnabled());
}

// A file that names another model is compared all the same, but a red note above the table
// says that its addresses may mean other parameters here; a file of this model, or naming none,
// gets no note.
TEST_F(PageTools, CompareSaysWhenTheFileNamesAnotherModel)
{
    struct Case {
        const char* first_line;
        const char* note;  // the start of the note, or empty for none
    };
    // FIXTURE is the active model. ARVO gets a wording of its own because param_file_text() also
    // writes ARVO for rows of no model, so that name says less about where a file comes from than
    // DELMA does.
    const Case cases[] = {
        {"model=FIXTURE\r\n", ""},
        {"", ""},
        {"model=DELMA\r\n", "The file is a parameter file of the model DELMA, but the active model is FIXTURE. 1 of its 2 values has"},
        {"model=ARVO\r\n", "The file names the model ARVO, but the active model is FIXTURE. Files saved by older tools"},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        const QString path = dir.filePath("file.txt");
        {
            QFile f(path);
            // Every case writes to the same path, so the text of the case before has to go.
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // Two entries follow each first line. 0xF00A has a row in the fixture and 0x9999 has
            // none, hence the "1 of its 2 values" in the DELMA note.
            f.write(QByteArray(c.first_line) + "0xF00A=6000\r\n0x9999=1\r\n");
        }
        CompareDialog dialog(process_session(), parameter_page_window(), path, Gui_list_redraw);
        ASSERT_TRUE(dialog.loaded());
        const QString note = dialog.modelNote()->text();
        // The dialog is never shown here, so isVisible() would be false in every case;
        // isVisibleTo() tells whether the note would show together with the dialog. An empty
        // expected note starts with the terminating zero and so means hidden.
        EXPECT_EQ(dialog.modelNote()->isVisibleTo(&dialog), *c.note != 0) << c.first_line << note.toStdString();
        if (*c.note) {
            EXPECT_TRUE(note.startsWith(c.note)) << note.toStdString();
            // The note does not hide the table's first row.
            EXPECT_GE(dialog.table()->geometry().top(), dialog.modelNote()->geometry().bottom());
        }
        EXPECT_EQ(dialog.table()->rowCount(), 1);  // P0.10 differs either way
    }
}

TEST_F(PageTools, FastDownLoadShowsTheSameListAsANormalOne)
{
    start_drive();
    // all_cells() sees only visible rows, so the groups are opened before each of the two pictures
    // that are compared.
    expand_all_groups();
    Gui_list_download(process_session());
    const std::vector<QString> normal = all_cells();
    // The normal DownLoad has to ask for every parameter row, or it would be a poor yardstick for
    // the fast one.
    EXPECT_EQ(first_reads(drive->sim().request_log()).size(), kTestParameterRows);

    answer_next_message_box(QMessageBox::Yes);  // the values read are not saved: Reset asks first
    Gui_list_reset(process_session());
    expand_all_groups();
    // Proves that Reset emptied the list. Without this, a fast DownLoad that did nothing would
    // pass the comparison below.
    ASSERT_NE(all_cells(), normal);
    drive->sim().clear_request_log();
    list_page_tools().chk_Fast->setChecked(true);
    Gui_list_download(process_session());
    EXPECT_EQ(all_cells(), normal);
    // Seven blocks, and each run read once more to prove it.
    EXPECT_EQ(drive->sim().request_log().size(), 14u);
    EXPECT_EQ(list_page_tools().lbl_TransferSummary->text(), "DownLoad: 11 parameters read in 14 requests.");
}

TEST_F(PageTools, FastUpLoadWritesRunsInOneRequestEachAndReadsThemBack)
{
    start_drive();
    // Gives all rows a value first, so that the UpLoad has eleven parameters to write.
    Gui_list_download(process_session());
    set_row_value(0xF0, 0x0A, 5500);
    chk->setChecked(true);
    list_page_tools().chk_Fast->setChecked(true);
    drive->sim().clear_request_log();
    answer_next_message_box(QMessageBox::Yes);  // UpLoad asks before it writes
    Gui_list_upload(process_session(), chk);
    std::vector<std::pair<uint8_t, uint16_t>> asked;
    for (const SimRequest& r : drive->sim().request_log())
        asked.emplace_back(r.function, r.address);
    // Function 16 writes several registers, 6 writes one, and 3 reads. The four runs of two
    // addresses take a write and a read back each, and the three lone addresses take one write
    // without a read back: 4 * 2 + 3 = 11 requests. "Changed only" is off, so unchanged parameters
    // are written too.
    EXPECT_EQ(asked, (std::vector<std::pair<uint8_t, uint16_t>> {
                         {16, 0xF001}, {3, 0xF001}, {6, 0xF00A}, {6, 0xF00C}, {16, 0xF00F}, {3, 0xF00F}, {16, 0x1F00},
                         {3, 0x1F00}, {6, 0xA500}, {16, 0xF705}, {3, 0xF705}}));
    EXPECT_EQ(drive->sim().reg(0xF00A), 5500);
    EXPECT_EQ(list_page_tools().lbl_TransferSummary->text(), "UpLoad: 11 parameters written.");
}

TEST_F(PageTools, ChangedOnlyUpLoadAsksAboutUnknownDriveValuesAndSaysWhatItSkipped)
{
    start_drive();
    // After this the value the drive holds is known for every row, and it is what "Changed only"
    // compares with.
    Gui_list_download(process_session());
    set_row_value(0xF0, 0x0A, 5500);                 // changed
    // Sets up the third kind of row: neither changed nor unchanged, since there is nothing to
    // compare with. The other nine rows stay unchanged.
    row_at(0xF0, 0x0F).DriveValueKnown = false;  // unknown
    chk->setChecked(true);
    list_page_tools().chk_ChangedOnly->setChecked(true);

    drive->sim().clear_request_log();
    answer_next_message_box(QMessageBox::Cancel);
    Gui_list_upload(process_session(), chk);
    // Cancel gives up the whole UpLoad, including the row that is known to have changed.
    EXPECT_TRUE(drive->sim().request_log().empty());

    answer_next_message_box(QMessageBox::No);  // "Skip them"
    Gui_list_upload(process_session(), chk);
    auto log = drive->sim().request_log();
    // Only P0.10 goes out. The eleven rows split into 1 written, 9 unchanged and 1 unknown.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].address, 0xF00A);
    EXPECT_EQ(log[0].value_or_quantity, 5500);
    EXPECT_EQ(list_page_tools().lbl_TransferSummary->text(),
              "UpLoad: 1 parameter written, 9 skipped as unchanged, 1 skipped with unknown drive value.");

    // The log still holds the write of the run before, so it is emptied to count this one alone.
    drive->sim().clear_request_log();
    answer_next_message_box(QMessageBox::Yes);  // "Write them"
    Gui_list_upload(process_session(), chk);
    log = drive->sim().request_log();
    // P0.10 is not sent again: the last run left the drive holding 5500, so it now counts as
    // unchanged and takes that number from 9 to 10.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].address, 0xF00F);
    EXPECT_EQ(list_page_tools().lbl_TransferSummary->text(), "UpLoad: 1 parameter written, 10 skipped as unchanged.");
}

} // namespace
