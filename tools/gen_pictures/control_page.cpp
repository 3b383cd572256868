// Control page background: cards for the lamps, the title and set-point, the speed dial,
// the monitor slots, the commands and the frequency knob. Drawn in page coordinates and
// shifted by the background's placement, so positions read as on the page.
#include "gauge_faces.h"
#include "page_geometry.h"
#include "paint_kit.h"
#include "pictures_gen.h"

#include <QLinearGradient>

namespace {

const char* const lampLabels[] = {"RUN", "F/R", "ERR", "STOP", "COM"};
constexpr std::size_t kErrLamp = 2;

void paintStatusCard(QPainter& p)
{
    const QRectF card(32, 36, 193, 382);
    drawCard(p, card);
    for (std::size_t i = 0; i < geo::lampTops.size(); ++i) {
        const QPointF lamp(geo::lampLeft, geo::lampTops[i]);
        drawLampSocket(p, lamp);
        p.setFont(uiFont(17, QFont::Bold));
        // The fault lamp's label in red: its lamp lights red.
        p.setPen(i == kErrLamp ? QColor(176, 32, 28) : pal::ink);
        p.drawText(QRectF(lamp.x() + lampWidth + 16, lamp.y(), 80, lampHeight),
                   Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(lampLabels[i]));
        if (i + 1 < geo::lampTops.size()) {
            // Rule halfway between this socket and the next.
            const double y = (geo::lampTops[i] + lampHeight + geo::lampTops[i + 1]) / 2.0;
            p.setPen(QPen(pal::rule, 1));
            p.drawLine(QPointF(card.left() + 14, y + 0.5), QPointF(card.right() - 14, y + 0.5));
        }
    }
}

void paintTitleCard(QPainter& p)
{
    const QRectF card(240, 36, 200, 382);
    drawCard(p, card);
    p.setPen(pal::ink);
    p.setFont(uiFont(22, QFont::Bold));
    p.drawText(QRectF(card.left() + 16, 52, 190, 30), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("CONTROL"));
    p.drawText(QRectF(card.left() + 16, 80, 190, 30), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("PANEL"));
    p.setPen(Qt::NoPen);
    p.setBrush(pal::teal);
    p.drawRoundedRect(QRectF(card.left() + 16, 118, 44, 4), 2, 2);
    p.setPen(pal::inkSoft);
    p.setFont(uiFont(12));
    p.drawText(QRectF(card.left() + 16, 128, 180, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Drive status and commands"));

    drawCaption(p, card.left() + 14, 162, QStringLiteral("SET-POINT"));
    // Inset well behind the set-point label, entry and scale hint.
    const QRectF well = geo::speedControlArea;
    p.setPen(QPen(pal::rule, 1));
    p.setBrush(QColor(232, 234, 240));
    p.drawRoundedRect(well.adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);

    p.setPen(pal::inkSoft);
    p.setFont(uiFont(12));
    p.drawText(QRectF(well.left() + 2, well.bottom() + 10, well.width() - 4, 40),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               QStringLiteral("Type the set-point and press Enter to send it."));
}

void paintSpeedCard(QPainter& p)
{
    const QRectF card(455, 36, 330, 382);
    drawCard(p, card);
    p.setPen(pal::ink);
    QFont f = uiFont(18, QFont::Bold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    p.setFont(f);
    p.drawText(QRectF(card.left(), 50, card.width(), 40), Qt::AlignHCenter | Qt::AlignVCenter,
               QStringLiteral("SPEED"));
    paintSpeedDialFace(p);
    p.setPen(pal::inkSoft);
    p.setFont(uiFont(11));
    p.drawText(QRectF(card.left(), 378, card.width(), 26), Qt::AlignHCenter | Qt::AlignVCenter,
               QStringLiteral("Full scale = speed at 50 Hz"));
}

void paintMonitorCard(QPainter& p)
{
    const QRectF card(800, 36, 457, 382);
    drawCard(p, card);
    drawCaption(p, 835, 50, QStringLiteral("MONITOR"));
}

void paintCommandCard(QPainter& p)
{
    const QRectF card(32, 434, 903, 168);
    drawCard(p, card);
    drawCaption(p, 40, 448, QStringLiteral("COMMANDS"));
}

void paintFrequencyCard(QPainter& p)
{
    const QRectF card(950, 434, 307, 168);
    drawCard(p, card);
    drawCaption(p, 966, 448, QStringLiteral("FREQUENCY"));
    // The running frequency itself is a label of the page above the range line.
    p.setPen(pal::inkSoft);
    p.setFont(uiFont(12));
    p.drawText(QRectF(968, 540, 90, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("0 \u2013 50 Hz"));
    paintFrequencyKnob(p);
}

}  // namespace

QImage drawBackground()
{
    QImage img = transparentImage(geo::backgroundWidth, geo::backgroundHeight);
    QPainter p(&img);
    setupPainter(p);
    p.translate(-geo::backgroundOrigin);
    paintStatusCard(p);
    paintTitleCard(p);
    paintSpeedCard(p);
    paintMonitorCard(p);
    paintCommandCard(p);
    paintFrequencyCard(p);
    p.end();
    return img;
}
