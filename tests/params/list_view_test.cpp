// The parameter list as a technician meets it: scroll bar only when needed, the double-clicked
// header stays where it was, cut texts in full as a tooltip, and the file dialogs.
#include "test_catalogue.h"
#include "eventually.h"
#include "page_fixture.h"

#include "params/gui_list.h"
#include "params/list_rows.h"
#include "params/session.h"

#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {

// Drives the real list widget and the file dialogs, and reads back what a user would see: row
// counts, scroll bar, row positions, tooltips and written files. Each ListView test starts from
// the page reset to its fixture, then changes it by clicks, by another catalogue or by editing
// tempData. The row count is awaited before positions or scroll bars are checked, because the view
// may settle only after events have run.
class ListView : public ::testing::Test {
protected:
    void SetUp() override { reset_page_to_fixture(); }
};

TEST_F(ListView, AScrollBarOnlyWhenTheRowsDoNotFit)
{
    QTRY_COMPARE(lv1->model()->rowCount(), 4);
    // Pending layout work must finish first, or a scroll bar about to appear would be missed by
    // the check that none is visible.
    QCoreApplication::processEvents();
    EXPECT_FALSE(lv1->verticalScrollBar()->isVisible()) << "four rows fit";
    double_click_row(3, 50);  // the group with two option rows: still fits
    QTRY_COMPARE(lv1->model()->rowCount(), 6);
    EXPECT_FALSE(lv1->verticalScrollBar()->isVisible());
    ASSERT_TRUE(activate_real_model("EVRO"));
    // Activating a model changes the catalogue; this call brings the new rows into the list.
    Gui_list_update();
    QTRY_COMPARE(lv1->model()->rowCount(), 27);
    QTRY_VERIFY(lv1->verticalScrollBar()->isVisible());  // 27 headers do not fit
}

TEST_F(ListView, ExpandingAGroupAfterResetKeepsItsHeaderWhereItWas)
{
    ASSERT_TRUE(activate_real_model("EVRO"));
    Gui_list_update();
    QTRY_COMPARE(lv1->model()->rowCount(), 27);
    double_click_row(0, 50);  // expand the first group and scroll down
    QTRY_VERIFY(lv1->model()->rowCount() > 27);
    // Scrolling to the end before the reset checks that an old scroll position does no harm once
    // the list has shrunk to its headers.
    lv1->verticalScrollBar()->setValue(lv1->verticalScrollBar()->maximum());
    Gui_list_reset(process_session());
    QTRY_COMPARE(lv1->model()->rowCount(), 27);
    QCoreApplication::processEvents();
    // The last header in view, scrolled to the bottom after Reset.
    lv1->verticalScrollBar()->setValue(lv1->verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    // rowAt gives -1 where there is no row, so the lower bound of 20 covers that as well as a list
    // that failed to scroll.
    const int row = lv1->rowAt(lv1->viewport()->height() - 25);
    ASSERT_GE(row, 20);
    const QString header = lv1->model()->index(row, 0).data().toString();
    // The position is relative to the viewport, so an equal value after expanding means that the
    // header stayed still on screen. Its row number stays too, since the parameters open below it.
    const int y = lv1->rowViewportPosition(row);
    double_click_row(row, 50);
    QTRY_VERIFY(lv1->model()->rowCount() > 27);
    QCoreApplication::processEvents();
    EXPECT_EQ(lv1->model()->index(row, 0).data().toString(), header);
    EXPECT_EQ(lv1->rowViewportPosition(row), y) << "the header moved";
    EXPECT_EQ(lv1->currentIndex().row(), row);
    EXPECT_TRUE(lv1->selectionModel()->isRowSelected(row, QModelIndex()));
}

TEST_F(ListView, TextsCutByTheirColumnShowInFullAsATooltip)
{
    double_click_row(0, 50);
    QTRY_COMPARE(lv1->model()->rowCount(), 10);
    // Row 3 (P0.10): a unit and a value too long for their columns; row 4 keeps short texts.
    tempData[3].Unit = "0.001Hz/s per second";
    tempData[3].CurrentString = std::string(80, '7');
    // The texts were changed directly in tempData, so the list has to be told to draw them again.
    Gui_list_redraw();
    auto tooltip_at = [](int row, int column) {
        QToolTip::hideText();
        // A tooltip hides with a delay. Without this wait, the text of the previous cell could be
        // taken for the answer of this one.
        eventually([] { return !QToolTip::isVisible(); }, std::chrono::seconds(3));
        const QRect cell = lv1->visualRect(lv1->model()->index(row, column));
        QHelpEvent help(QEvent::ToolTip, cell.center(), lv1->viewport()->mapToGlobal(cell.center()));
        QCoreApplication::sendEvent(lv1->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(tooltip_at(3, 4), QStringLiteral("0.001Hz/s per second"));
    EXPECT_EQ(tooltip_at(3, 1), QString::fromStdString(std::string(80, '7')));
    EXPECT_EQ(tooltip_at(3, 2), QString()) << "a text that fits has no tooltip";
    EXPECT_EQ(tooltip_at(0, 0), QString());
    QToolTip::hideText();
}

TEST(FileDialogs, TheirTitlesFiltersAndModes)
{
    parameter_page_window();
    QFileDialog* save = save_dialog();
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save, save_dialog());  // built once
    EXPECT_EQ(save->windowTitle(), QStringLiteral("Save"));
    EXPECT_EQ(save->acceptMode(), QFileDialog::AcceptSave);
    // The save test below picks these filters by position, 0 for text files and 1 for all files.
    EXPECT_EQ(save->nameFilters().size(), 2);
    QFileDialog* open = open_dialog();
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open, open_dialog());
    EXPECT_EQ(open->windowTitle(), QStringLiteral("open"));
    EXPECT_EQ(open->fileMode(), QFileDialog::ExistingFiles);
}

TEST_F(ListView, SaveAddsTxtToANameWithoutExtensionUnderTheTextFilter)
{
    QTemporaryDir dir;
    struct Case {
        const char* typed;
        int filter;  // 0: text files, 1: all files
        const char* written;
    };
    // The extension is added only when the name has none and the text filter is chosen: plain
    // becomes plain.txt, while kept.ini and anyname stay as typed.
    const Case cases[] = {
        {"plain", 0, "plain.txt"},
        {"kept.ini", 0, "kept.ini"},
        {"already.txt", 0, "already.txt"},
        {"anyname", 1, "anyname"},
    };
    QFileDialog* dialog = save_dialog();
    for (const Case& c : cases) {
        // The timer is armed before Gui_list_save because it fires inside the event loop of the
        // open dialog and plays the user there. The captured references stay valid as the save
        // returns within the same loop pass.
        QTimer::singleShot(50, [&] {
            dialog->selectNameFilter(dialog->nameFilters().at(c.filter));
            dialog->setDirectory(dir.path());
            // What the user types into the file name box.
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setText(QString::fromLatin1(c.typed));
            // accept is protected in QFileDialog, so it is invoked by name through the meta-object
            // system.
            QMetaObject::invokeMethod(dialog, "accept");
        });
        Gui_list_save(process_session(), dialog);
        EXPECT_TRUE(QFile::exists(dir.filePath(c.written))) << c.typed << " -> " << c.written;
        // Where an extension was added, the bare name must not exist as a second file.
        if (std::string(c.typed) != c.written) {
            EXPECT_FALSE(QFile::exists(dir.filePath(c.typed))) << c.typed;
        }
    }
}

} // namespace
