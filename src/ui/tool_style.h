// The tool's widget style: the platform's own, with two changes.
//  - Selectors open as a scrolling drop-down list below the box, a number of rows high, not as a
//    popup the size of the whole list: the monitor lists hold over a hundred items.
//  - Standard icons are read when first drawn. The style reads its icon files through the image
//    reader, and the first such read loads every image format plugin; the menu bar asks for an
//    icon at start-up that it shows only when the window is too narrow for its menus.
#pragma once

#include <QProxyStyle>

class ToolStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override;

    // The icon exactly as the underlying style gives it (what a deferred icon shows once drawn).
    QIcon undeferredIcon(StandardPixmap icon, const QWidget* widget) const;
};
