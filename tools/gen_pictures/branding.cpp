// The maker's logo and the application icon.
#include "paint_kit.h"
#include "pictures_gen.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <numbers>

namespace {

// Emblem: a teal rounded square with three white sine waves a third of a period apart,
// the three phases of a drive's output. Drawn into the square sq.
void drawEmblem(QPainter& p, const QRectF& sq)
{
    // Every measure below is a fraction of the square's side, so the emblem keeps its proportions
    // at any size. save and restore keep its pen and brush from leaking into the caller's drawing.
    p.save();
    const double s = sq.width();
    QLinearGradient g(sq.topLeft(), sq.bottomRight());
    g.setColorAt(0, QColor(40, 186, 184));
    g.setColorAt(1, QColor(12, 108, 116));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(sq, s * 0.2, s * 0.2);

    const QPointF c = sq.center();
    const double amp = s * 0.22;
    const double x0 = sq.left() + s * 0.16, x1 = sq.right() - s * 0.16;
    // The waves are drawn from faint to opaque, so the last one, which is also the thickest, lies
    // on top where they cross.
    const int alphas[] = {90, 150, 255};
    for (int phase = 0; phase < 3; ++phase) {
        QPainterPath wave;
        // 241 points from t = 0 to t = 1 inclusive, so the line covers exactly one period and
        // reaches both margins.
        for (int i = 0; i <= 240; ++i) {
            const double t = double(i) / 240;
            // The offsets are 240, 120 and 0 degrees for phases 0, 1 and 2.
            const double a = t * 2 * std::numbers::pi + (2 - phase) * 2 * std::numbers::pi / 3;
            // The sine is subtracted because y grows downwards in the image.
            const QPointF pt(x0 + t * (x1 - x0), c.y() - amp * std::sin(a));
            if (i == 0)
                wave.moveTo(pt);
            else
                wave.lineTo(pt);
        }
        p.setPen(QPen(QColor(255, 255, 255, alphas[phase]), s * (phase == 2 ? 0.075 : 0.05),
                      Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(wave);
    }
    p.restore();
}

}  // namespace

QImage drawLogo()
{
    const int w = 2428, h = 428;
    QImage img = transparentImage(w, h);
    QPainter p(&img);
    setupPainter(p);
    drawEmblem(p, QRectF(24, 24, 380, 380));

    // Company name: "ORVELLO" in slate, "DRIVES" in teal, fitted to the remaining width.
    const QString name = QStringLiteral("ORVELLO");
    const QString kind = QStringLiteral(" DRIVES");
    const double left = 460, right = w - 30;
    int px = 260;
    QFont bold, light;
    // Shrinks both fonts together in steps of 4 until the words fit into 2398 - 460 = 1938 pixels.
    // Letter spacing follows the size, 10.4 pixels at 260, so it has to be set before measuring.
    // The fonts of the last pass are the ones drawn.
    for (;; px -= 4) {
        bold = uiFont(px, QFont::Bold);
        light = uiFont(px, QFont::Normal);
        bold.setLetterSpacing(QFont::AbsoluteSpacing, px * 0.04);
        light.setLetterSpacing(QFont::AbsoluteSpacing, px * 0.04);
        const double width = QFontMetricsF(bold).horizontalAdvance(name) +
                             QFontMetricsF(light).horizontalAdvance(kind);
        if (width <= right - left)
            break;
    }
    const QFontMetricsF fm(bold);
    // Half the capital height below the middle, which centres the capitals vertically; the
    // baseline is their lower edge.
    const double baseline = h / 2.0 + fm.capHeight() / 2.0;
    p.setFont(bold);
    p.setPen(pal::ink);
    p.drawText(QPointF(left, baseline), name);
    const double nameWidth = fm.horizontalAdvance(name);
    p.setFont(light);
    p.setPen(pal::tealDark);
    p.drawText(QPointF(left + nameWidth, baseline), kind);
    // The painter must release the image before the return hands it on.
    p.end();
    return img;
}

QImage drawIcon(int size)
{
    // Drawn on a 128-unit grid, scaled to the size asked for.
    const int s = 128;
    QImage img = transparentImage(size, size);
    QPainter p(&img);
    setupPainter(p);
    // Scales pen widths too: at size 64 the factor is 0.5 and the 2-unit outline becomes 1 pixel.
    p.scale(size / double(s), size / double(s));
    const QRectF sq(4, 4, s - 8, s - 8);
    // Slate tile.
    QLinearGradient g(sq.topLeft(), sq.bottomLeft());
    g.setColorAt(0, QColor(66, 78, 96));
    g.setColorAt(1, QColor(30, 36, 46));
    p.setPen(QPen(QColor(20, 24, 32), 2));
    p.setBrush(g);
    p.drawRoundedRect(sq, 24, 24);

    // Gauge: teal scale arc, white marks, amber needle, white hub.
    const QPointF c(64, 70);
    const double r = 40;
    p.setPen(QPen(QColor(54, 191, 191), 9, Qt::SolidLine, Qt::RoundCap));
    // drawArc counts sixteenths of a degree, anticlockwise from three o'clock. A start of -135 is
    // the lower left, and the span of -270 runs clockwise over the top to the lower right, leaving
    // the gap at the bottom.
    p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), -135 * 16, -270 * 16);
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    // Seven marks from 135 to 405 degrees, the same 270-degree span as the arc. They end at radius
    // 27, clear of the arc's inner edge at 40 - 4.5 = 35.5.
    for (int k = 0; k <= 6; ++k) {
        const double deg = 135 + k * 45.0;
        p.drawLine(polar(c, r - 13, deg), polar(c, r - 20, deg));
    }
    const double needleDeg = 300;
    QPainterPath needle;
    // A triangle with its tip at radius 36 and its base corners 8 units either side of the centre.
    // The hub of radius 9 is drawn afterwards to cover that base.
    needle.moveTo(polar(c, 8, needleDeg + 90));
    needle.lineTo(polar(c, 36, needleDeg));
    needle.lineTo(polar(c, 8, needleDeg - 90));
    needle.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(pal::needle);
    p.drawPath(needle);
    p.setBrush(Qt::white);
    p.drawEllipse(c, 9, 9);
    p.setBrush(QColor(22, 160, 160));
    p.drawEllipse(c, 4.5, 4.5);
    p.end();
    return img;
}
