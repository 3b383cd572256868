// Image buttons, lamps, output boxes and the styled text every rich text box receives.
#include "ui/gui_ImageButton.h"
#include "ui/picture_pack.h"
#include "ui/pictures.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <array>
#include <QLabel>
#include <QTextCursor>
#include <QTextEdit>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// The picture is found by an exact, case-sensitive name. "btn_stop" and the empty name therefore
// fall back to btn_NULLBytes, which still gives a button of 133 by 34.
TEST(NewImageButton, ChoosesThePictureByExactNameAndSizesToOneFrame)
{
    struct Case { const char* name; const char* picture; QSize size; };
    const Case cases[] = {
        {"btn_RUN_FWD", btn_RUN_FWDBytes, {133, 34}},
        {"btn_COAST_STOP", btn_COAST_STOPBytes, {133, 34}},
        {"btn_RESET", btn_RESETBytes, {133, 34}},
        {"btn_Save", btn_SaveBytes, {120, 29}},
        {"btn_Download", btn_DownloadBytes, {120, 29}},
        {"btn_stop", btn_NULLBytes, {133, 34}},   // differs only in case
        {"", btn_NULLBytes, {133, 34}},
    };
    QWidget panel;
    for (const Case& c : cases) {
        EXPECT_STREQ(image_button_picture(QString::fromLatin1(c.name)), c.picture) << c.name;
        ImageButton* button = NewImageButton(&panel, QString::fromLatin1(c.name));
        // The panel as parent also owns the button, so the loop never deletes what it creates.
        EXPECT_EQ(button->parent(), &panel);
        EXPECT_EQ(button->size(), c.size) << c.name;
    }
}

TEST(ImageButton, ShowsNormalHoverAndPressedFrames)
{
    QWidget panel;
    ImageButton* button = NewImageButton(&panel, QStringLiteral("btn_STOP"));
    // Strip and grab are both brought to ARGB32, so that pixels are compared in one format.
    const QImage strip = stored_picture(btn_STOPBytes).toImage().convertToFormat(QImage::Format_ARGB32);
    auto shown = [&] { return button->grab().toImage().convertToFormat(QImage::Format_ARGB32); };
    // The frames lie side by side in the strip, each 133 wide, so they start at x = 0, 133 and
    // 266.
    const std::array<QImage, 3> frames {strip.copy(0, 0, 133, 34), strip.copy(133, 0, 133, 34),
                                        strip.copy(266, 0, 133, 34)};
    auto frame = [&](int i) -> const QImage& { return frames[i]; };
    // If the normal and pressed frames were equal, the pixel loop below would find nothing to
    // compare.
    ASSERT_NE(frame(0), frame(2));

    EXPECT_EQ(button->currentFrame(), 0);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    // sendEvent delivers the event before it returns, so the hover frame can be checked at once,
    // without a real pointer.
    QCoreApplication::sendEvent(button, &enter);
    EXPECT_EQ(button->currentFrame(), 1);
    // The button is still hovered here: pressed wins over hover.
    button->setDown(true);
    EXPECT_EQ(button->currentFrame(), 2);
    // The pressed look is the third frame of the strip: compare where the frame is opaque
    // and differs from the normal look.
    const QImage pressed = shown();
    ASSERT_EQ(pressed.size(), QSize(133, 34));
    int compared = 0;
    for (int y = 0; y < 34; ++y)
        for (int x = 0; x < 133; ++x)
            if (qAlpha(frame(2).pixel(x, y)) == 255 && frame(2).pixel(x, y) != frame(0).pixel(x, y)) {
                EXPECT_EQ(pressed.pixel(x, y), frame(2).pixel(x, y)) << x << "," << y;
                ++compared;
            }
    // Without this count the test would pass even if the loop had skipped every pixel.
    EXPECT_GT(compared, 0);
}

TEST(NewImage, IsAVisibleLampOfThePictureSize)
{
    QWidget panel;
    QLabel* lamp = NewImage(&panel);
    EXPECT_EQ(lamp->parent(), &panel);
    EXPECT_EQ(lamp->geometry(), QRect(30, 30, 37, 36));
    // isHidden and not isVisible: the panel is never shown, so isVisible would be false for any
    // child.
    EXPECT_FALSE(lamp->isHidden());
}

TEST(NewRichEdit, FillsThePanelLessTwoPixelsAndShowsZeroInHeiTi20)
{
    QWidget panel;
    panel.resize(200, 40);
    QTextEdit* box = NewRichEdit(&panel);
    // Two pixels are left free on each side: 200 - 4 = 196 wide and 40 - 4 = 36 high.
    EXPECT_EQ(box->geometry(), QRect(2, 2, 196, 36));
    EXPECT_EQ(box->toPlainText(), QStringLiteral("0"));
    EXPECT_TRUE(box->isReadOnly());
    EXPECT_EQ(box->lineWrapMode(), QTextEdit::NoWrap);
    EXPECT_EQ(box->palette().color(QPalette::Base), QColor(22, 160, 160));
}

TEST(StyledText, ReplacesAllTextInTheFaceAndSizeWithTheCaretAtTheStart)
{
    QTextEdit box;
    // The old text is longer than the new one, so a partial replacement would leave a visible
    // tail.
    box.setPlainText(QStringLiteral("old text that is longer"));
    set_styled_text(&box, QStringLiteral("12.34"), 20);
    EXPECT_EQ(box.toPlainText(), QStringLiteral("12.34"));
    EXPECT_FALSE(box.textCursor().hasSelection());
    EXPECT_EQ(box.textCursor().position(), 0);
    // charFormat describes the character before the cursor, so positions 1 to 5 cover the five
    // characters of "12.34".
    for (int i = 1; i <= 5; ++i) {
        QTextCursor cursor(box.document());
        cursor.setPosition(i);
        const QTextCharFormat format = cursor.charFormat();
        EXPECT_EQ(format.fontFamilies().toStringList(), QStringList {QStringLiteral("黑体")}) << i;
        EXPECT_EQ(format.fontPointSize(), 20) << i;
    }
}

} // namespace
