// The reference for the start-up benchmark: a Qt widgets program that shows one window of the
// main window's size. Prints the CPU time it used until that window was first painted.
#include "first_paint.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare"));
    window.resize(1280, 720);
    return report_cpu_at_first_paint(window);
}
