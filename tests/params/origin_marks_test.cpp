// Where a value came from stays in view: every value not read from the drive of this connection
// is marked in the list (grey italics; blue italics for a typed one), its tooltip names its
// origin, and a legend under the list says what each mark means.
#include "test_catalogue.h"
#include "page_fixture.h"
#include "simulated_drive.h"
#include "message_box_catcher.h"

#include "editor/gui_setValue.h"
#include "params/gui_list.h"
#include "params/gui_list_model.h"
#include "params/origin_marks.h"
#include "params/session.h"
#include "widgets/page_size.h"

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct MarkCase {
    const char* name;
    ValueOrigin origin;
    bool read_failed;
    bool on_drive;  // the drive of this connection confirmed the value when it was written
    OriginMark mark;
    const char* says;
};

TEST(OriginMarks, EveryValueNotReadFromThisDriveIsMarkedAndNamed)
{
    const MarkCase cases[] = {
        {"read", ValueOrigin::Drive, false, true, OriginMark::None, "Read from the drive in this connection"},
        {"loaded", ValueOrigin::File, false, false, OriginMark::NotRead, "Loaded from a parameter file, not read from this drive"},
        {"loaded and uploaded", ValueOrigin::File, false, true, OriginMark::NotRead,
         "Loaded from a parameter file, not read from this drive; the drive of this connection confirmed it when it was written"},
        {"typed", ValueOrigin::Typed, false, false, OriginMark::Typed, "Typed in the value editor, not read from the drive"},
        {"kept from an earlier connection", ValueOrigin::Unknown, false, false, OriginMark::NotRead,
         "Not read from the drive of this connection: kept from an earlier connection, or not reached by the last DownLoad"},
        {"read failed", ValueOrigin::Drive, true, false, OriginMark::NotRead,
         "The last read from the drive failed: this value is not the drive's"},
    };
    for (const MarkCase& c : cases) {
        ZOLT_code row;
        row.CurrentValue = 5;
        row.CurrentValueValid = true;
        row.Origin = c.origin;
        row.ReadFailed = c.read_failed;
        row.DriveValueKnown = c.on_drive;
        row.DriveValue = c.on_drive ? 5 : 6;
        EXPECT_EQ(origin_mark(row), c.mark) << c.name;
        EXPECT_EQ(origin_text(row), c.says) << c.name;
        row.CurrentValueValid = false;
        EXPECT_EQ(origin_mark(row), OriginMark::None) << c.name << ", no value";
        EXPECT_EQ(origin_text(row), "") << c.name << ", no value";
    }
}

class OriginsOnThePage : public ::testing::Test {
protected:
    void SetUp() override { reset_page_to_fixture(); }

    // Look and tooltip of the "Current Value" cell of visible row k.
    QColor colour(int k) const { return lv1->model()->index(k, 1).data(Qt::ForegroundRole).value<QColor>(); }
    bool italic(int k) const { return lv1->model()->index(k, 1).data(Qt::FontRole).value<QFont>().italic(); }
    QString tip(int k) const { return lv1->model()->index(k, 1).data(Qt::ToolTipRole).toString(); }

    void open_p0()
    {
        double_click_row(0, 50);
        QTRY_COMPARE(lv1->model()->rowCount(), 10);
    }

    MessageBoxCatcher boxes;
    QTemporaryDir dir;
};

// P0 open: visible row 3 is P0.10, row 5 is P0.15.
TEST_F(OriginsOnThePage, MarksFollowEveryOriginThroughApplyAndOpenFile)
{
    {
        SimulatedDrive drive(serving_active_catalogue());
        ASSERT_TRUE(drive.ok());
        drive.install_as_client();
        drive.sim().set_reg(0xF00A, 6000);
        Gui_list_download(process_session());
    }
    open_p0();
    ASSERT_EQ(list_cell(3, 1), QStringLiteral("60.00"));
    EXPECT_FALSE(colour(3).isValid());
    EXPECT_FALSE(italic(3));
    EXPECT_EQ(tip(3), QStringLiteral("Read from the drive in this connection"));

    // Typed in the editor: its own mark.
    double_click_row(5, 500);
    ASSERT_TRUE(ValueSetForm->isVisible());
    edit_text->setText(QStringLiteral("1.0"));
    btn_OK->click();
    ASSERT_EQ(list_cell(5, 1), QStringLiteral("1.0"));
    EXPECT_EQ(colour(5), kTypedColour);
    EXPECT_TRUE(italic(5));
    EXPECT_TRUE(tip(5).startsWith(QStringLiteral("Typed in the value editor")));
    const QString path = dir.filePath(QStringLiteral("set.txt"));
    ASSERT_TRUE(Gui_list_save_file(process_session(), path));

    // The port settings applied: the previous drive's value is no longer this drive's.
    Gui_list_new_connection(process_session());
    Gui_list_update();
    open_p0();
    ASSERT_EQ(list_cell(3, 1), QStringLiteral("60.00"));
    EXPECT_EQ(colour(3), kNotReadColour);
    EXPECT_TRUE(italic(3));
    EXPECT_TRUE(tip(3).startsWith(QStringLiteral("Not read from the drive of this connection"))) << tip(3).toStdString();
    EXPECT_EQ(colour(5), kTypedColour) << "typed stays typed";

    // Loaded from a file: grey italics too, and the tooltip says so.
    ASSERT_TRUE(Gui_list_open_file(process_session(), path, edit_FilePath));
    ASSERT_EQ(lv1->model()->rowCount(), 10) << "P0 stays open";
    for (int k : {3, 5}) {
        EXPECT_EQ(colour(k), kNotReadColour) << k;
        EXPECT_TRUE(italic(k)) << k;
        EXPECT_TRUE(tip(k).startsWith(QStringLiteral("Loaded from a parameter file"))) << k;
    }
    EXPECT_EQ(lv1->model()->index(3, 0).data(Qt::ToolTipRole), QVariant()) << "only values carry an origin";
}

// The legend under the list names every look the list gives a value, and fits its place.
TEST_F(OriginsOnThePage, TheLegendSaysWhatEachMarkMeans)
{
    auto* legend = parameter_page_window()->findChild<QLabel*>(QStringLiteral("originLegend"));
    ASSERT_NE(legend, nullptr);
    EXPECT_TRUE(legend->isVisible());
    const QString text = legend->text();
    for (const OriginLegendEntry& entry : kOriginLegend) {
        EXPECT_TRUE(text.contains(QString::fromLatin1(entry.name))) << entry.name;
        EXPECT_TRUE(text.contains(QString::fromLatin1(entry.meaning).toHtmlEscaped())) << entry.name;
    }
    EXPECT_TRUE(text.contains(kNotReadColour.name())) << "grey italics drawn grey";
    EXPECT_TRUE(text.contains(kTypedColour.name())) << "blue italics drawn blue";
    // Below the list, within the part of the page that the window shows, and tall enough for
    // its wrapped text.
    const QRect list_area = lv1->parentWidget()->geometry();
    EXPECT_GE(legend->geometry().top(), list_area.bottom());
    EXPECT_LE(legend->geometry().bottom(), kPageVisibleHeight - 1);
    EXPECT_LE(legend->heightForWidth(legend->width()), legend->height());
}

} // namespace
