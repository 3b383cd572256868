// The tool's style: selectors drop down below their box, and standard icons, read only when
// first drawn, look exactly as the underlying style's.
#include "ui/tool_style.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QStyleFactory>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(ToolStyle, SelectorsDropDownBelowTheirBox)
{
    ToolStyle style;
    EXPECT_EQ(style.styleHint(QStyle::SH_ComboBox_Popup, nullptr, nullptr, nullptr), 0);
    // other hints are the underlying style's
    EXPECT_EQ(style.styleHint(QStyle::SH_ScrollBar_MiddleClickAbsolutePosition, nullptr, nullptr, nullptr),
              style.baseStyle()->styleHint(QStyle::SH_ScrollBar_MiddleClickAbsolutePosition));
}

TEST(ToolStyle, StandardIconsLookAsTheUnderlyingStylesOnes)
{
    ToolStyle style;
    QWidget widget;
    const QStyle::StandardPixmap icons[] = {
        QStyle::SP_ToolBarHorizontalExtensionButton,  // the menu bar's, asked for at start-up
        QStyle::SP_MessageBoxWarning,
        QStyle::SP_DialogOkButton,
        QStyle::SP_LineEditClearButton,
        QStyle::SP_FileDialogBack,
    };
    for (QStyle::StandardPixmap which : icons) {
        const QIcon shown = style.standardIcon(which, nullptr, &widget);
        const QIcon underlying = style.baseStyle()->standardIcon(which, nullptr, &widget);
        EXPECT_EQ(shown.isNull(), underlying.isNull()) << which;
        EXPECT_EQ(shown.availableSizes(), underlying.availableSizes()) << which;
        for (int side : {16, 24, 32}) {
            const QImage a = shown.pixmap(side, side).toImage();
            const QImage b = underlying.pixmap(side, side).toImage();
            EXPECT_EQ(a, b) << which << " at " << side;
            if (!underlying.isNull()) {
                EXPECT_FALSE(a.isNull()) << which;
            }
        }
        // a copy of the icon shows the same
        const QIcon copy = shown;
        EXPECT_EQ(copy.pixmap(16, 16).toImage(), underlying.pixmap(16, 16).toImage()) << which;
    }
}

TEST(ToolStyle, AnIconOutlivingItsWidgetStillDraws)
{
    ToolStyle style;
    QIcon icon;
    {
        QWidget widget;
        icon = style.standardIcon(QStyle::SP_MessageBoxWarning, nullptr, &widget);
    }
    EXPECT_FALSE(icon.pixmap(32, 32).isNull());
}

} // namespace
