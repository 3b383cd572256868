// The reference for the start-up benchmark: a Qt widgets program that shows one window of the
// main window's size with a line in the tool's CJK font. Prints the CPU time it used until that
// window was first painted.
#include "widgets/first_paint_probe.h"

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QFont::insertSubstitution(QStringLiteral("黑体"), QStringLiteral("WenQuanYi Zen Hei"));
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare"));
    window.resize(1280, 720);
    auto* line = new QLabel(QStringLiteral("测试版 RS485"), &window);
    line->setFont(QFont(QStringLiteral("黑体"), 24));
    line->move(20, 20);
    report_cpu_at_first_paint(window);
    window.show();
    return app.exec();
}
