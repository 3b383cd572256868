// Pictures of the parameter list page: the side bar behind its controls and the row
// state images (collapsed group, expanded group, parameter row).
#include "page_geometry.h"
#include "paint_kit.h"
#include "pictures_gen.h"

#include <QLinearGradient>

namespace {

void drawNote(QPainter& p, const QRectF& box, const QString& text)
{
    p.save();
    QLinearGradient g(box.topLeft(), box.bottomLeft());
    g.setColorAt(0, pal::teal.lighter(108));
    g.setColorAt(1, pal::teal.darker(108));
    p.setBrush(g);
    p.setPen(QPen(pal::tealDark, 1));
    p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    p.setPen(Qt::white);
    p.setFont(uiFont(12, QFont::DemiBold));
    p.drawText(box.adjusted(10, 6, -10, -6), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
               text);
    p.restore();
}

void drawRule(QPainter& p, double y)
{
    p.setPen(QPen(pal::rule, 1));
    p.drawLine(QPointF(15, y + 0.5), QPointF(285, y + 0.5));
}

}  // namespace

QImage drawSidebar()
{
    QImage img = transparentImage(geo::sidebarWidth, geo::sidebarHeight);
    QPainter p(&img);
    setupPainter(p);
    // Light grey panel with a dark border.
    QLinearGradient g(0, 0, 0, geo::sidebarHeight);
    g.setColorAt(0, QColor(244, 245, 248));
    g.setColorAt(1, QColor(232, 233, 238));
    p.setBrush(g);
    p.setPen(QPen(QColor(72, 80, 94), 2));
    p.drawRoundedRect(QRectF(1, 1, geo::sidebarWidth - 2, geo::sidebarHeight - 2), 6, 6);

    // "Connect" with the link lamp's socket at the top right.
    drawLampSocket(p, geo::sidebarLamp);
    p.setPen(pal::ink);
    p.setFont(uiFont(15, QFont::Bold));
    p.drawText(QRectF(140, geo::sidebarLamp.y(), geo::sidebarLamp.x() - 12 - 140, lampHeight),
               Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Connect"));

    drawRule(p, 114);
    p.setFont(uiFont(13, QFont::Bold));
    p.setPen(pal::ink);
    p.drawText(QRectF(geo::filePathBox.left() + 1, geo::filePathBox.top() - 22, 190, 18),
               Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("File Path"));

    drawNote(p, geo::noteUpload,
             QStringLiteral("->Please Upload parameters of inverter to computer before you Download !!"));
    drawRule(p, 258);
    drawNote(p, geo::noteEeprom,
             QStringLiteral("-> If EEPROM is selected, the modified parameters can be maintained when drive power off."));
    drawRule(p, 361);

    // How the list is used, below the Save button.
    drawRule(p, 420);
    p.setPen(pal::ink);
    p.setFont(uiFont(12, QFont::Bold));
    p.drawText(QRectF(16, 430, 268, 18), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Tips"));
    p.setPen(pal::inkSoft);
    p.setFont(uiFont(12));
    p.drawText(QRectF(16, 452, 268, 90), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               QStringLiteral("Double-click a group to open or close it.\n"
                              "Double-click a Current Value to edit it; UpLoad sends the edits."));
    p.end();
    return img;
}

QImage drawExpandStates()
{
    // Transparent around the boxes and in the blank frame, so that a selected row's colour
    // shows through instead of a white square.
    QImage img = transparentImage(48, 16);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int frame = 0; frame < 2; ++frame) {
        const int x0 = frame * 16;
        const QRect box(x0 + 3, 3, 10, 10);   // 11x11 including the outline
        QLinearGradient g(box.topLeft(), box.bottomLeft());
        g.setColorAt(0, Qt::white);
        g.setColorAt(1, QColor(222, 226, 232));
        p.setBrush(g);
        p.setPen(QColor(120, 128, 140));
        p.drawRect(box);
        p.setPen(pal::ink);
        p.drawLine(x0 + 5, 8, x0 + 11, 8);            // minus bar
        if (frame == 0)
            p.drawLine(x0 + 8, 5, x0 + 8, 11);        // plus: add the upright
    }
    p.end();
    return img;
}
