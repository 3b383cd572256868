// The parameter page on real widgets (offscreen): list rows, groups, mouse zones, Reset, files,
// and DownLoad through the progress dialog against the drive simulator.
#include "test_catalogue.h"
#include "page_fixture.h"
#include "download_reads.h"
#include "simulated_drive.h"
#include "message_box_catcher.h"
#include "fault_slave.h"

#include "base/diag.h"
#include "base/shared_state.h"
#include "catalog/model_registry.h"
#include "catalog/register_map.h"
#include "catalog/value_encoding.h"
#include "editor/gui_setValue.h"
#include "params/gui_compare_dialog.h"
#include "params/gui_list.h"
#include "params/gui_list_model.h"
#include "params/gui_list_pictures.h"
#include "params/gui_transfer_progress.h"
#include "params/list_rows.h"
#include "test_files.h"
#include "params/row_values.h"
#include "params/session.h"

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QMessageBox>
#include <QFile>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

QImage state_image_of(int row)
{
    return lv1->model()->index(row, 0).data(Qt::DecorationRole).value<QPixmap>().toImage();
}

class ListPage : public ::testing::Test {
protected:
    void SetUp() override { reset_page_to_fixture(); }
    MessageBoxCatcher boxes;
};

QColor cell_colour(int row, int column)
{
    return lv1->model()->index(row, column).data(Qt::ForegroundRole).value<QColor>();
}

TEST_F(ListPage, ColumnsAndOnlyHeadersAfterARebuild)
{
    const char* captions[] = {"Function Code", "Current Value", "Min", "Max", "Unit"};
    const int widths[] = {410, 290, 70, 70, 60};
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(lv1->model()->headerData(c, Qt::Horizontal).toString(), captions[c]);
        EXPECT_EQ(lv1->horizontalHeader()->sectionSize(c), widths[c]);
    }
    EXPECT_EQ(lv1->horizontalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    QTRY_COMPARE(lv1->model()->rowCount(), 4);
    EXPECT_EQ(list_cell(0, 0), "◆ P0 Basic function group");
    EXPECT_EQ(list_cell(1, 0), "◆ PP Para. No. Management");
    const QImage plus = state_images()[0].toImage();
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(state_image_of(k), plus) << k;
}

TEST_F(ListPage, DoubleClickOnAHeaderExpandsAndCollapsesItsGroup)
{
    diag::Capture capture;
    double_click_row(1, 50);  // PP group: two parameters
    QTRY_COMPARE(lv1->model()->rowCount(), 6);
    EXPECT_EQ(list_cell(2, 0), "├─◆ PP.00 User password ");
    EXPECT_EQ(list_cell(4, 0), "◆ A5 Control optimisation");
    EXPECT_EQ(state_image_of(1), state_images()[1].toImage());
    EXPECT_EQ(state_image_of(2), state_images()[2].toImage());
    EXPECT_FALSE(ValueSetForm->isVisible());
    ASSERT_FALSE(capture.traces().empty());
    EXPECT_EQ(capture.traces().back(), "双击ok 1");

    double_click_row(0, 600);  // anywhere on a header toggles it
    QTRY_COMPARE(lv1->model()->rowCount(), 12);
    EXPECT_EQ(list_cell(7, 0), "◆ PP Para. No. Management");  // second header at 1 + p
    double_click_row(0, 600);
    double_click_row(1, 10);
    QTRY_COMPARE(lv1->model()->rowCount(), 4);
    EXPECT_EQ(state_image_of(1), state_images()[0].toImage());
}

TEST_F(ListPage, OnlyTheCurrentValueZoneOpensTheEditor)
{
    double_click_row(0, 50);
    QTRY_COMPARE(lv1->model()->rowCount(), 10);
    const int p010 = 3;  // visible row of P0.10
    ASSERT_EQ(list_cell(p010, 0), "├─◆ P0.10 Max. frequency");
    for (int x : {410, 700, 100, 760}) {
        double_click_row(p010, x);
        EXPECT_FALSE(ValueSetForm->isVisible()) << x;
        EXPECT_EQ(lv1->model()->rowCount(), 10);
    }
    for (int x : {411, 699}) {
        double_click_row(p010, x);
        EXPECT_TRUE(ValueSetForm->isVisible()) << x;
        EXPECT_EQ(ValueSetForm->windowTitle(), "├─◆ P0.10 Max. frequency");
        ValueSetForm->hide();
    }
}

TEST_F(ListPage, DoubleClickBelowTheLastRowChangesNothing)
{
    diag::Capture capture;
    double_click_at(QPoint(500, 540));
    EXPECT_EQ(OnListView1tempData_Index, -1);
    EXPECT_EQ(lv1->model()->rowCount(), 4);
    EXPECT_FALSE(ValueSetForm->isVisible());
    for (const TTempItem& item : tempData)
        EXPECT_FALSE(item.Checked);
    ASSERT_FALSE(capture.traces().empty());
    EXPECT_TRUE(capture.traces().back().starts_with("双击ok "));
}

TEST_F(ListPage, ResetCollapsesEmptiesAndForgetsValues)
{
    for (ZOLT_code& row : ZOLT_data_main.ZOLT_code) {
        row.CurrentValue = 3;
        row.CurrentValueValid = true;
    }
    ASSERT_TRUE(Gui_list_open_file(process_session(), "/nonexistent/file.txt", edit_FilePath) == false);
    double_click_row(0, 50);
    QTRY_COMPARE(lv1->model()->rowCount(), 10);
    boxes.clear();
    boxes.answer_with(QMessageBox::Yes);  // the values were never saved: Reset asks first
    Gui_list_reset(process_session());
    ASSERT_EQ(boxes.shown().size(), 1);
    QTRY_COMPARE(lv1->model()->rowCount(), 4);
    for (const TTempItem& item : tempData)
        EXPECT_EQ(item.CurrentString, "");
    for (const ZOLT_code& row : ZOLT_data_main.ZOLT_code)
        EXPECT_FALSE(row.CurrentValueValid);
}

// Reset asks while some value has not been saved since it came in, and forgets nothing unless
// the answer is "Reset"; values a Save wrote (or the same values loaded again) need no question.
TEST_F(ListPage, ResetAsksFirstWhileValuesAreNotSaved)
{
    ZOLT_code& p010 = row_at(0xF0, 0x0A);
    ZOLT_code& p012 = row_at(0xF0, 0x0C);
    p010.CurrentValue = 5000;
    p010.CurrentValueValid = true;
    p012.CurrentValue = 4000;
    p012.CurrentValueValid = true;
    refresh_current_strings(ZOLT_data_main.ZOLT_code, tempData);

    boxes.answer_with(QMessageBox::Cancel);
    Gui_list_reset(process_session());
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().front(),
              "Reset: 2 parameter values have not been saved since they were read, loaded or typed. Reset forgets "
              "every value of the list. Reset anyway?");
    EXPECT_TRUE(p010.CurrentValueValid && p012.CurrentValueValid) << "Cancel keeps every value";

    QTemporaryDir dir;
    const QString path = dir.filePath("set.txt");
    ASSERT_TRUE(Gui_list_save_file(process_session(), path));
    p012.CurrentValue = 4100;  // typed after the Save
    boxes.clear();
    Gui_list_reset(process_session());
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.shown().front().startsWith("Reset: 1 parameter value has not been saved since it was read"))
        << boxes.shown().front().toStdString();
    EXPECT_TRUE(p012.CurrentValueValid);

    p012.CurrentValue = 4000;  // back to the value the Save wrote
    boxes.clear();
    Gui_list_reset(process_session());
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_FALSE(p010.CurrentValueValid || p012.CurrentValueValid);

    ASSERT_TRUE(Gui_list_open_file(process_session(), path, edit_FilePath));  // the saved values, loaded again
    ASSERT_TRUE(p010.CurrentValueValid);
    Gui_list_reset(process_session());
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_FALSE(p010.CurrentValueValid);

    Gui_list_reset(process_session());  // nothing left to lose
    EXPECT_TRUE(boxes.shown().isEmpty());
}

// A Save that succeeded says so in the side panel's status line, with the file's whole path in
// its tooltip.
TEST_F(ListPage, SaveSaysWhatItWroteInTheSideStatusLine)
{
    row_at(0xF0, 0x0A).CurrentValue = 5000;
    row_at(0xF0, 0x0A).CurrentValueValid = true;
    QTemporaryDir dir;
    const QString path = dir.filePath("one.txt");
    ASSERT_TRUE(Gui_list_save_file(process_session(), path));
    EXPECT_EQ(list_page_tools().lbl_TransferSummary->text(), "Saved 1 value to one.txt.");
    EXPECT_EQ(list_page_tools().lbl_TransferSummary->toolTip(), QDir::toNativeSeparators(path));
    row_at(0xF0, 0x0C).CurrentValue = 4000;
    row_at(0xF0, 0x0C).CurrentValueValid = true;
    ASSERT_TRUE(Gui_list_save_file(process_session(), dir.filePath("two.txt")));
    EXPECT_EQ(list_page_tools().lbl_TransferSummary->text(), "Saved 2 values to two.txt.");

    // A Save that fails says so in its box and leaves the line as it was.
    EXPECT_FALSE(Gui_list_save_file(process_session(), dir.filePath("missing/dir/three.txt")));
    EXPECT_EQ(list_page_tools().lbl_TransferSummary->text(), "Saved 2 values to two.txt.");
}

// The commands work on the session they are handed: Save, Reset and Open File of a session of
// its own take its rows and its model, and leave the window's session (the fixture) as it was.
TEST_F(ListPage, CommandsWorkOnTheSessionTheyAreHanded)
{
    Session other;
    ASSERT_TRUE(activate_model(other.catalogue, "ARVO"));
    // A catalogue's rows are the model's own: they keep what earlier tests of this process left
    // in them, as the window keeps a model's values from an earlier connection.
    for (ZOLT_code& row : other.catalogue.ZOLT_code)
        row_values::fresh(row);
    rebuild_list_rows(other.catalogue.ZOLT_code, other.rows);
    std::span<ZOLT_code> rows = other.catalogue.ZOLT_code;
    const auto p001 = std::find_if(rows.begin(), rows.end(), [](const ZOLT_code& row) {
        return !row.FirstMenu && parameter_address(row) == 0xF001;
    });
    ASSERT_NE(p001, rows.end());
    const size_t index = size_t(p001 - rows.begin());
    p001->CurrentValue = 1;
    p001->CurrentValueValid = true;
    row_at(0xF0, 0x0A).CurrentValue = 5000;
    row_at(0xF0, 0x0A).CurrentValueValid = true;

    QTemporaryDir dir;
    const QString path = dir.filePath("arvo.txt");
    ASSERT_TRUE(Gui_list_save_file(other, path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), "model=ARVO\r\n0xF001=1\r\n");

    Gui_list_reset(other);
    EXPECT_FALSE(p001->CurrentValueValid);
    EXPECT_TRUE(row_at(0xF0, 0x0A).CurrentValueValid);
    ASSERT_TRUE(Gui_list_open_file(other, path, nullptr));
    EXPECT_TRUE(p001->CurrentValueValid);
    EXPECT_EQ(other.rows[index].CurrentString, PrintValue(*p001));
    EXPECT_FALSE(other.rows[index].CurrentString.empty());
    EXPECT_EQ(row_at(0xF0, 0x0A).CurrentValue, 5000);
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(ListPage, OpenFileShowsThePathAsPlaceholderAndTheValues)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("set.txt");
    EXPECT_FALSE(Gui_list_open_file(process_session(), path, edit_FilePath));  // missing file: the path shows all the same
    EXPECT_EQ(edit_FilePath->placeholderText(), path);
    row_at(0xF0, 0x0A).CurrentValue = 5000;
    row_at(0xF0, 0x0A).CurrentValueValid = true;
    ASSERT_TRUE(Gui_list_save_file(process_session(), path));
    Gui_list_reset(process_session());
    ASSERT_TRUE(Gui_list_open_file(process_session(), path, edit_FilePath));
    double_click_row(0, 50);
    QTRY_COMPARE(lv1->model()->rowCount(), 10);
    EXPECT_EQ(list_cell(3, 1), "50.00");
    EXPECT_EQ(list_cell(3, 2), "50.00");
    EXPECT_EQ(list_cell(3, 3), "320.00");
    EXPECT_EQ(list_cell(3, 4), "0.01Hz");
}

TEST_F(ListPage, DownLoadShowsValuesAndUpLoadFollowsTheEepromBox)
{
    SimulatedDrive drive(serving_active_catalogue());
    ASSERT_TRUE(drive.ok());
    drive.install_as_client();
    drive.sim().set_reg(0xF00A, 6000);
    drive.sim().clear_request_log();
    Gui_list_download(process_session());
    EXPECT_EQ(first_reads(drive.sim().request_log()).size(), kTestParameterRows);
    EXPECT_EQ(active_transfer_dialog(), nullptr);
    EXPECT_EQ(tempData[3].CurrentString, "60.00");
    EXPECT_EQ(list_cell(0, 1), "");  // header rows show no value
    for (size_t i = 0; i < tempData.size(); ++i) {
        if (!tempData[i].FirstMenu) {
            EXPECT_TRUE(ZOLT_data_main.ZOLT_code[i].CurrentValueValid) << i;
        }
    }

    drive.sim().clear_request_log();
    chk->setChecked(false);
    boxes.answer_with(QMessageBox::Yes);  // UpLoad asks before it writes
    Gui_list_upload(process_session(), chk);
    EXPECT_EQ(drive.sim().request_log().size(), kTestParameterRows - 2);  // PP.00 and PP.01 skipped
    EXPECT_EQ(drive.sim().request_log().front().address, 0x0001);
    drive.sim().clear_request_log();
    chk->setChecked(true);
    Gui_list_upload(process_session(), chk);
    EXPECT_EQ(drive.sim().request_log().size(), kTestParameterRows);
    EXPECT_EQ(drive.sim().request_log().front().address, 0xF001);
    chk->setChecked(false);
}

TEST_F(ListPage, CancelDuringDownLoadKeepsTheRowsAlreadyRead)
{
    SimulatedDrive drive(serving_active_catalogue());
    ASSERT_TRUE(drive.ok());
    drive.install_as_client();
    drive.sim().set_reply_delay(std::chrono::milliseconds(100));
    drive.sim().clear_request_log();
    // Cancel as the user would, once a few reads have gone out; the window keeps running meanwhile.
    bool dialog_was_modal = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (active_transfer_dialog() && drive.sim().request_log().size() >= 3) {
            dialog_was_modal = active_transfer_dialog()->isModal() && active_transfer_dialog()->isVisible();
            cancel_active_transfer();
            poll.stop();
        }
    });
    poll.start(5);
    Gui_list_download(process_session());
    const size_t sent = first_reads(drive.sim().request_log()).size();
    EXPECT_TRUE(dialog_was_modal);
    EXPECT_GE(sent, 3u);
    EXPECT_LT(sent, kTestParameterRows);
    size_t valid = 0, shown = 0;
    for (size_t i = 0; i < tempData.size(); ++i) {
        valid += ZOLT_data_main.ZOLT_code[i].CurrentValueValid;
        shown += !tempData[i].CurrentString.empty();
    }
    EXPECT_EQ(valid, sent);
    EXPECT_EQ(shown, sent);  // the list is refreshed at the end with what was read
}

TEST(RealCatalogueList, HeadersVisibleAfterRebuild)
{
    parameter_page_window();
    const std::pair<const char*, int> cases[] = {{"ARVO", 16}, {"EVRO", 27}};
    for (const auto& [model, headers] : cases) {
        ASSERT_TRUE(activate_real_model(model));
        Gui_list_update();
        QTRY_COMPARE(lv1->model()->rowCount(), headers);
    }
}

} // namespace

TEST_F(ListPage, ARebuildShowsTheValueOfEveryValidRow)
{
    row_at(0xF0, 0x0A).CurrentValue = 5000;
    row_at(0xF0, 0x0A).CurrentValueValid = true;
    row_at(0xF0, 0x01).CurrentValue = 7;  // not valid: shown as nothing
    Gui_list_update();
    double_click_row(0, 50);
    QTRY_COMPARE(lv1->model()->rowCount(), 10);
    EXPECT_EQ(list_cell(3, 1), "50.00");
    EXPECT_EQ(list_cell(1, 1), "");
}

TEST_F(ListPage, AnOptionValueOfNoOptionShowsItsNumberInRed)
{
    QTemporaryDir dir;
    write_file(dir.filePath("p.txt"), "model=FIXTURE\r\n0xF002=99\r\n0xF00A=100\r\n0xF00F=50\r\n");
    ASSERT_TRUE(Gui_list_open_file(process_session(), dir.filePath("p.txt"), edit_FilePath));
    double_click_row(0, 50);
    QTRY_COMPARE(lv1->model()->rowCount(), 10);
    EXPECT_EQ(list_cell(2, 1), "99:?");
    EXPECT_EQ(cell_colour(2, 1), QColor(255, 0, 0));
    EXPECT_EQ(list_cell(3, 1), "1.00");  // P0.10 below its limit 50.00
    EXPECT_EQ(cell_colour(3, 1), QColor(255, 0, 0));
    EXPECT_EQ(list_cell(5, 1), "5.0");  // P0.15 within 0.5..16.0: not red, grey as loaded from a file
    EXPECT_EQ(cell_colour(5, 1), kNotReadColour);
    EXPECT_FALSE(cell_colour(5, 0).isValid());
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.shown().join("|").toStdString();
}

// Save and Open File tell the user in one message box when they did not do everything.
struct FileCommandCase {
    const char* name;
    QByteArray content;  // the file Open File reads; empty: no file at all
    const char* box;     // the start of what the box says; empty: no box
};

void PrintTo(const FileCommandCase& c, std::ostream* os) { *os << c.name; }

class FileCommandBoxes : public ListPage, public ::testing::WithParamInterface<FileCommandCase> {};

TEST_P(FileCommandBoxes, OpenFileShowsOneBoxWhenItLoadedNothingOrOnlyPart)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("p.txt");
    if (!GetParam().content.isEmpty())
        write_file(path, GetParam().content);
    Gui_list_open_file(process_session(), path, edit_FilePath);
    if (QByteArray(GetParam().box).isEmpty()) {
        EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.shown().join("|").toStdString();
    } else {
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_TRUE(boxes.shown()[0].startsWith(GetParam().box)) << boxes.shown()[0].toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FileCommandBoxes, ::testing::Values(
    FileCommandCase{"complete", "model=FIXTURE\r\n0xF001=2\r\n0xF00A=5000\r\n", ""},
    FileCommandCase{"missing", "", "Open File: Open File loaded nothing"},
    FileCommandCase{"lfOnly", "model=ARVO\n0xF001=2\n0xF00A=5000\n", "Open File: Open File loaded nothing"},
    FileCommandCase{"garbage", "\x01\x02garbage\xff\r\nmore", "Open File: Open File loaded nothing"},
    FileCommandCase{"oneBadValue", "model=FIXTURE\r\n0xF001=2\r\n0xF00A=70000\r\n",
                    "Open File: Open File loaded only part of"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListPage, APartialLoadSaysHowManyValuesCame)
{
    QTemporaryDir dir;
    write_file(dir.filePath("p.txt"), "model=FIXTURE\r\n0xF001=2\r\n0xF00A=70000\r\n0xF00F=4294967295\r\n");
    ASSERT_TRUE(Gui_list_open_file(process_session(), dir.filePath("p.txt"), edit_FilePath));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.shown()[0].contains("2 values loaded, 1 entry not loaded")) << boxes.shown()[0].toStdString();
    EXPECT_FALSE(row_at(0xF0, 0x0A).CurrentValueValid);  // 70000 is no 16-bit value
    EXPECT_EQ(row_at(0xF0, 0x0F).CurrentValue, 65535);
}

TEST_F(ListPage, OpenFileCountsTheEntriesOnLinesEndedByLfAlone)
{
    QTemporaryDir dir;
    // Line ends change from CR LF to LF after the first value: three entries are not loaded.
    write_file(dir.filePath("p.txt"), "model=FIXTURE\r\n0xF001=1\r\n0xF00A=5000\n0xF00F=50\n0xF010=1\n");
    ASSERT_TRUE(Gui_list_open_file(process_session(), dir.filePath("p.txt"), edit_FilePath));
    ASSERT_EQ(boxes.shown().size(), 1);
    const QString box = boxes.shown()[0];
    EXPECT_TRUE(box.contains("1 value loaded, 3 entries not loaded")) << box.toStdString();
    EXPECT_TRUE(box.contains("3 of them are on lines ended by LF alone; parameter file lines must end with CR LF"))
        << box.toStdString();

    // A file of LF lines only loads nothing and says how many entries it holds.
    boxes.clear();
    write_file(dir.filePath("lf.txt"), "model=ARVO\n0xF001=1\n0xF00A=5000\n");
    ASSERT_TRUE(Gui_list_open_file(process_session(), dir.filePath("lf.txt"), edit_FilePath));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.shown()[0].contains("(2 entries not loaded)")) << boxes.shown()[0].toStdString();
    EXPECT_TRUE(boxes.shown()[0].contains("2 of them are on lines ended by LF alone")) << boxes.shown()[0].toStdString();
}

TEST_F(ListPage, AFailedSaveShowsOneBoxAndAGoodOneNone)
{
    QTemporaryDir dir;
    row_at(0xF0, 0x0A).CurrentValue = 5000;
    row_at(0xF0, 0x0A).CurrentValueValid = true;
    ASSERT_TRUE(Gui_list_save_file(process_session(), dir.filePath("good.txt")));
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_FALSE(Gui_list_save_file(process_session(), dir.filePath("no/such/folder/set.txt")));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.shown()[0].startsWith("Save: Save failed:")) << boxes.shown()[0].toStdString();
}

// The window's DownLoad against a drive that sends one answer twice, 20 ms apart, on a line with
// 9600-baud timing: every row the list shows holds its own register's value.
TEST_F(ListPage, DownLoadAfterADuplicatedAnswerShowsEveryRowsOwnValue)
{
    FaultSlave::Faults faults;
    faults.duplicate_at = 0xF002;
    faults.duplicate_gap = std::chrono::milliseconds(20);
    faults.line_baud = 9600;
    FaultSlave slave(faults);
    ASSERT_TRUE(slave.ok());
    slave.start();
    auto link = std::make_shared<ModbusConnection>(Modbusinis {slave.path(), 9600, 8, "N", 1, 1});
    ASSERT_FALSE(link->open().has_value());
    {
        std::lock_guard lock(shared_state_lock());
        client = link;
        Modbusini = link->settings();
    }
    Gui_list_download(process_session());
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.shown().join("|").toStdString();
    for (const ZOLT_code& row : ZOLT_data_main.ZOLT_code) {
        if (row.FirstMenu)
            continue;
        EXPECT_TRUE(row.CurrentValueValid) << row.Name;
        EXPECT_EQ(row.CurrentValue, FaultSlave::register_value(parameter_address(row))) << row.Name;
    }
    std::lock_guard lock(shared_state_lock());
    client.reset();
}

TEST_F(ListPage, DownLoadWithFailuresShowsOneBoxAndMarksTheRowsRedUntilReadAgain)
{
    SimulatedDrive drive(serving_active_catalogue());
    ASSERT_TRUE(drive.ok());
    drive.install_as_client();
    drive.sim().set_reg(0xF00A, 6000);
    drive.sim().set_reg(0xF00F, 50);
    Gui_list_download(process_session());
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.shown().join("|").toStdString();

    drive.sim().set_silent_for({0xF00A, 0xA500});
    Gui_list_download(process_session());
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.shown()[0].startsWith("DownLoad: DownLoad: 9 read, 2 failed (P0.10 A5.00)"))
        << boxes.shown()[0].toStdString();
    double_click_row(0, 50);
    QTRY_COMPARE(lv1->model()->rowCount(), 10);
    EXPECT_EQ(list_cell(3, 1), "60.00");  // P0.10 keeps what it had, in red: its last read failed
    EXPECT_EQ(cell_colour(3, 1), QColor(255, 0, 0));
    EXPECT_FALSE(cell_colour(5, 1).isValid());

    drive.sim().set_silent_for({});
    boxes.clear();
    Gui_list_download(process_session());
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_FALSE(cell_colour(3, 1).isValid());
}

namespace {

// Rows a DownLoad did not read are told apart from rows it read, and Save asks about them.
class InterruptedDownLoad : public ListPage {
protected:
    void SetUp() override
    {
        ListPage::SetUp();
        // Both drives serve the test catalogue, which is active only now.
        first.emplace(serving_active_catalogue());
        second.emplace(serving_active_catalogue());
        ASSERT_TRUE(first->ok());
        ASSERT_TRUE(second->ok());
        // Drive A: everything read. Its P0.10 is 55.00, its A5.00 7.00.
        first->sim().set_reg(0xF00A, 5500);
        first->sim().set_reg(0xA500, 700);
        first->install_as_client();
        Gui_list_download(process_session());
        ASSERT_EQ(row_at(0xA5, 0x00).CurrentValue, 700);
        ASSERT_TRUE(boxes.shown().isEmpty()) << boxes.shown().join("|").toStdString();

        // The port dialog applied to drive B, which falls silent after P0.10: five rows without
        // an answer stop the DownLoad, and A5.00, P7.05 and P7.06 are never reached.
        Gui_list_new_connection(process_session());
        second->sim().set_reg(0xF00A, 6000);
        second->sim().set_reg(0xA500, 800);
        second->sim().set_silent_for({0xF00C, 0xF00F, 0xF010, 0x1F00, 0x1F01});
        second->install_as_client();
        Gui_list_download(process_session());
        ASSERT_EQ(boxes.shown().size(), 1);  // the DownLoad's own report
        boxes.clear();

        double_click_row(0, 50);  // open P0
        QTRY_COMPARE(lv1->model()->rowCount(), 10);
        double_click_row(8, 50);  // open A5: its row is 9
        QTRY_COMPARE(lv1->model()->rowCount(), 11);
        ASSERT_EQ(list_cell(9, 0), "├─◆ A5.00 DPWM switchover frequency upper limit");
    }

    QByteArray saved(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(no file)");
    }

    std::optional<SimulatedDrive> first;
    std::optional<SimulatedDrive> second;
    QTemporaryDir dir;
};

TEST_F(InterruptedDownLoad, RowsNotReachedShowTheEarlierValueInGreyNeverAsRead)
{
    EXPECT_EQ(list_cell(3, 1), "60.00");  // P0.10, read from B
    EXPECT_FALSE(cell_colour(3, 1).isValid());
    EXPECT_FALSE(list_cell(4, 1).isEmpty());  // P0.12 failed: drive A's value, in red
    EXPECT_EQ(cell_colour(4, 1), QColor(255, 0, 0));
    EXPECT_EQ(list_cell(9, 1), "7.00");   // A5.00: drive A's value, kept, but not B's
    EXPECT_EQ(cell_colour(9, 1), kNotReadColour);
    EXPECT_TRUE(lv1->model()->index(9, 1).data(Qt::FontRole).value<QFont>().italic());
    EXPECT_FALSE(lv1->model()->index(3, 1).data(Qt::FontRole).value<QFont>().italic());
    EXPECT_EQ(row_at(0xA5, 0x00).Origin, ValueOrigin::Unknown);
    EXPECT_EQ(row_at(0xF0, 0x0A).Origin, ValueOrigin::Drive);
}

TEST_F(InterruptedDownLoad, SaveAsksAndEachAnswerDoesWhatItSays)
{
    const QString path = dir.filePath("mixed.txt");
    boxes.answer_with(QMessageBox::Cancel);
    EXPECT_FALSE(Gui_list_save_file(process_session(), path));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.shown()[0].startsWith("Save: 8 of the 11 parameters holding a value were not read"))
        << boxes.shown()[0].toStdString();
    EXPECT_FALSE(QFile::exists(path));

    boxes.answer_with(QMessageBox::No);  // "Save only what was read"
    ASSERT_TRUE(Gui_list_save_file(process_session(), path));
    const QByteArray only_read = saved(path);
    EXPECT_TRUE(only_read.contains("0xF00A=6000\r\n")) << only_read.toStdString();
    EXPECT_FALSE(only_read.contains("0xA500=")) << only_read.toStdString();
    EXPECT_FALSE(only_read.contains("0xF00C=")) << only_read.toStdString();
    EXPECT_EQ(row_at(0xA5, 0x00).CurrentValue, 700) << "the list keeps its values";

    boxes.answer_with(QMessageBox::Yes);  // "Save all"
    ASSERT_TRUE(Gui_list_save_file(process_session(), path));
    EXPECT_TRUE(saved(path).contains("0xA500=700\r\n"));
    EXPECT_EQ(boxes.shown().size(), 3);
}

// A file value taken in the comparison is the file's, not what drive B was seen to hold: the list
// shows it as not read from this drive, and "Save only what was read" leaves it out.
TEST_F(InterruptedDownLoad, AFileValueTakenInTheComparisonIsNotTakenForARead)
{
    const QString other = dir.filePath("other.txt");
    write_file(other, "model=FIXTURE\r\n0xF00A=5000\r\n");
    {
        CompareDialog dialog(process_session(), parameter_page_window(), other, Gui_list_redraw);
        ASSERT_TRUE(dialog.loaded());
        QTableWidget* t = dialog.table();
        int p010 = -1;
        for (int r = 0; r < t->rowCount(); ++r)
            if (t->item(r, CompareDialog::CodeColumn)->text() == "P0.10")
                p010 = r;
        ASSERT_GE(p010, 0);
        t->item(p010, CompareDialog::TickColumn)->setCheckState(Qt::Checked);
        dialog.takeButton()->click();
    }
    ASSERT_EQ(row_at(0xF0, 0x0A).CurrentValue, 5000);
    EXPECT_EQ(row_at(0xF0, 0x0A).Origin, ValueOrigin::File);
    EXPECT_EQ(row_at(0xF0, 0x0A).DriveValue, 6000) << "drive B still holds its own value";

    EXPECT_EQ(list_cell(3, 1), "50.00");
    EXPECT_EQ(cell_colour(3, 1), kNotReadColour);
    EXPECT_TRUE(lv1->model()->index(3, 1).data(Qt::FontRole).value<QFont>().italic());

    const QString path = dir.filePath("only-read.txt");
    boxes.answer_with(QMessageBox::No);  // "Save only what was read"
    ASSERT_TRUE(Gui_list_save_file(process_session(), path));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.shown()[0].startsWith("Save: 9 of the 11 parameters holding a value were not read"))
        << boxes.shown()[0].toStdString();
    const QByteArray only_read = saved(path);
    EXPECT_FALSE(only_read.contains("0xF00A=")) << only_read.toStdString();
    EXPECT_TRUE(only_read.contains("0xF001=")) << only_read.toStdString();
    EXPECT_EQ(row_at(0xF0, 0x0A).CurrentValue, 5000) << "the list keeps the file's value";
}

TEST_F(InterruptedDownLoad, AListOpenedFromAFileSavesWithoutAQuestion)
{
    const QString path = dir.filePath("whole.txt");
    write_file(path, "model=FIXTURE\r\n0xF001=1\r\n0xF002=1\r\n0xF00A=5000\r\n0xF00C=5000\r\n0xF00F=50\r\n"
                     "0xF010=0\r\n0x1F00=0\r\n0x1F01=0\r\n0xA500=100\r\n0xF705=0\r\n0xF706=0\r\n");
    ASSERT_TRUE(Gui_list_open_file(process_session(), path, edit_FilePath));
    EXPECT_EQ(cell_colour(9, 1), kNotReadColour);  // the file's value: not read from this drive
    boxes.clear();
    ASSERT_TRUE(Gui_list_save_file(process_session(), dir.filePath("again.txt")));
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.shown().join("|").toStdString();
}

} // namespace
