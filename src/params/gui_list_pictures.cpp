#include "params/gui_list_pictures.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {

// The state strip: boxed plus, boxed minus, blank, 16 x 16 each.
QPixmap state_strip()
{
    QPixmap strip(48, 16);
    strip.fill(Qt::transparent);
    QPainter painter(&strip);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    for (int i = 0; i < 2; ++i) {
        const int x = i * 16;
        painter.drawRect(x + 3, 3, 9, 9);
        painter.setPen(Qt::black);
        painter.drawLine(x + 5, 7, x + 10, 7);
        if (i == 0)
            painter.drawLine(x + 7, 5, x + 7, 10);
        painter.setPen(QColor(0x80, 0x80, 0x80));
    }
    return strip;
}

} // namespace

std::array<QPixmap, 3> state_images()
{
    const QPixmap strip = state_strip();
    return {strip.copy(0, 0, 16, 16), strip.copy(16, 0, 16, 16), strip.copy(32, 0, 16, 16)};
}

QPixmap side_panel_picture()
{
    QPixmap picture(300, 562);
    picture.fill(QColor(0xEE, 0xEE, 0xEE));
    QPainter painter(&picture);
    painter.setPen(QColor(0x55, 0x55, 0x55));
    painter.drawRect(0, 0, 299, 561);
    return picture;
}

QLabel* new_link_lamp(QWidget* parent)
{
    QPixmap lamp(33, 33);
    lamp.fill(Qt::transparent);
    QPainter painter(&lamp);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0, 200, 0));
    painter.drawEllipse(1, 1, 31, 31);
    painter.end();
    auto* label = new QLabel(parent);
    label->setPixmap(lamp);
    label->adjustSize();
    return label;
}

QWidget* new_page_button(QWidget* parent, const char*, const char* caption)
{
    return new QPushButton(caption, parent);
}
