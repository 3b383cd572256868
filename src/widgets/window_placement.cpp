#include "widgets/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

QPoint placed_on_screen(const QRect& frame, const QRect& available)
{
    QRect placed = frame;
    placed.moveCenter(available.center());
    if (placed.top() < available.top())
        placed.moveTop(available.top());
    if (placed.left() < available.left())
        placed.moveLeft(available.left());
    return placed.topLeft();
}

void place_on_screen(QWidget* window)
{
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // A window's position is that of its frame: the title bar lands where the frame's top does.
    window->move(placed_on_screen(window->frameGeometry(), screen->availableGeometry()));
}

void bring_to_view(QWidget* window)
{
    // show() leaves a minimised window minimised.
    if (window->isMinimized())
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
}
