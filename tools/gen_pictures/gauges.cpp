// Gauge pictures: the faces under the two needles, the speed scale rings and the hub.
#include "gauge_faces.h"
#include "page_geometry.h"
#include "paint_kit.h"
#include "pictures_gen.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QRadialGradient>

#include <cmath>

namespace {

// Distance from the centre of a w x h text box to its edge in direction deg, so that a
// label can sit just outside a given radius whatever its width.
double boxExtent(double w, double h, double deg)
{
    const QPointF u = polar({0, 0}, 1, deg);
    return (std::abs(u.x()) * w + std::abs(u.y()) * h) / 2.0;
}

void drawTick(QPainter& p, QPointF c, double deg, double r0, double r1, double width,
              const QColor& colour)
{
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(polar(c, r0, deg), polar(c, r1, deg));
}

void drawLabelOutside(QPainter& p, QPointF c, double deg, double radius, const QString& text)
{
    const QFontMetricsF fm(p.font());
    const double w = fm.horizontalAdvance(text);
    const double h = fm.capHeight() + 2;
    const QPointF at = polar(c, radius + boxExtent(w, h, deg), deg);
    p.drawText(QRectF(at.x() - w / 2 - 4, at.y() - h / 2 - 6, w + 8, h + 12),
               Qt::AlignCenter, text);
}

}  // namespace

void paintSpeedDialFace(QPainter& p)
{
    p.save();
    const QPointF c = geo::dialCentre;
    // Drop shadow and steel bezel.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 34, 48, 40));
    p.drawEllipse(c + QPointF(0, 2), geo::dialBezelOuter + 1, geo::dialBezelOuter + 1);
    QLinearGradient bezel(c - QPointF(0, geo::dialBezelOuter), c + QPointF(0, geo::dialBezelOuter));
    bezel.setColorAt(0, QColor(196, 201, 210));
    bezel.setColorAt(0.5, pal::steelDark);
    bezel.setColorAt(1, QColor(70, 76, 88));
    p.setBrush(bezel);
    p.setPen(QPen(pal::steelEdge, 1));
    p.drawEllipse(c, geo::dialBezelOuter - 0.5, geo::dialBezelOuter - 0.5);
    // The face: pure white, since the needle is erased by painting it white.
    p.setBrush(pal::dialFace);
    p.setPen(QPen(QColor(120, 126, 138), 1));
    p.drawEllipse(c, geo::dialFaceRadius, geo::dialFaceRadius);
    // "Range" just above the range selector, in the gap of the scale.
    p.setFont(uiFont(12, QFont::Bold));
    p.setPen(pal::inkSoft);
    const QRectF sel = geo::rangeSelector;
    p.drawText(QRectF(sel.left() - 10, sel.top() - 18, sel.width() + 20, 16),
               Qt::AlignHCenter | Qt::AlignBottom, QStringLiteral("Range"));
    p.restore();
}

void paintFrequencyKnob(QPainter& p)
{
    p.save();
    const QPointF c = geo::knobCentre;
    const double face = geo::knobFaceRadius;
    // Shadow, steel bezel, teal face.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 34, 48, 45));
    p.drawEllipse(c + QPointF(0, 2), face + 6, face + 6);
    QLinearGradient bezel(c - QPointF(0, face + 5), c + QPointF(0, face + 5));
    bezel.setColorAt(0, QColor(200, 205, 214));
    bezel.setColorAt(1, QColor(76, 82, 94));
    p.setBrush(bezel);
    p.setPen(QPen(pal::steelEdge, 1));
    p.drawEllipse(c, face + 5, face + 5);
    p.setPen(Qt::NoPen);
    p.setBrush(pal::knobFace);
    p.drawEllipse(c, face, face);

    // Marks every 5 Hz, longer and labelled every 10 Hz, at the needle's angles.
    p.setFont(uiFont(11, QFont::Bold));
    for (int hz = 0; hz <= 50; hz += 5) {
        const double deg = geo::knobStartDeg + geo::knobDegPerHz * hz;
        const bool major = hz % 10 == 0;
        drawTick(p, c, deg, face + 8, face + (major ? 16 : 13), major ? 2.2 : 1.3, pal::ink);
        if (major) {
            p.setPen(pal::ink);
            drawLabelOutside(p, c, deg, face + 18, QString::number(hz));
        }
    }
    p.restore();
}

QImage drawRangeRing(int range)
{
    QImage img = transparentImage(geo::ringWidth, geo::ringHeight);
    QPainter p(&img);
    setupPainter(p);
    // Dial centre in ring coordinates.
    const QPointF c = geo::dialCentre - geo::ringOrigin;
    const double step = geo::speedSweepDeg / geo::speedSteps;

    // Marks stay outside radius 80, where the needle is erased with the face colour.
    const double tickIn = 83, band = 94;
    p.setPen(QPen(pal::teal, 2.5, Qt::SolidLine, Qt::FlatCap));
    const QRectF arcBox(c.x() - band, c.y() - band, 2 * band, 2 * band);
    // Qt arcs run counter-clockwise in 1/16 degree from +x; our angles run clockwise.
    p.drawArc(arcBox, int(-geo::speedStartDeg * 16), int(-geo::speedSweepDeg * 16));

    // The speed readout box lies over the top of the scale: a mark that would run under it
    // moves outwards, keeping its length, to start just beyond the box.
    const QRectF readout = geo::speedReadout.translated(-geo::ringOrigin).adjusted(-1.5, -1.5, 1.5, 1.5);
    auto hits = [&](double deg, double r0, double r1) {
        for (double r = r0; r <= r1; r += 0.5)
            if (readout.contains(polar(c, r, deg)))
                return true;
        return false;
    };
    auto shift = [&](double deg, double r0, double r1) {
        double out = 0;
        while (out < 20 && hits(deg, r0 + out, r1 + out))
            out += 0.5;
        return out;
    };
    auto tick = [&](double deg, double r0, double r1, double width, const QColor& colour) {
        const double out = shift(deg, r0, r1);
        drawTick(p, c, deg, r0 + out, r1 + out, width, colour);
    };
    // A mark per step, a medium mark at the half step, small marks at the quarters.
    for (int k = 0; k <= geo::speedSteps; ++k) {
        const double deg = geo::speedStartDeg + k * step;
        tick(deg, tickIn, band + 1, 2.4, pal::ink);
        if (k == geo::speedSteps)
            break;
        tick(deg + step / 2, tickIn + 4, band, 1.5, pal::ink);
        tick(deg + step / 4, tickIn + 6.5, band, 1.0, pal::inkSoft);
        tick(deg + 3 * step / 4, tickIn + 6.5, band, 1.0, pal::inkSoft);
    }

    // Labels at every mark, those at each fifth of the range larger and bold. The first
    // and last marks point down beside the range selector; their labels stand beside
    // the mark's outer end instead of beyond it.
    for (int k = 0; k <= geo::speedSteps; ++k) {
        const double deg = geo::speedStartDeg + k * step;
        const bool main = k % 3 == 0;
        p.setFont(uiFont(main ? 11 : 9, main ? QFont::Bold : QFont::Normal));
        p.setPen(main ? pal::ink : pal::inkSoft);
        const QString text = QString::number(std::lround(double(range) * k / geo::speedSteps));
        if (k == 0 || k == geo::speedSteps) {
            const QFontMetricsF fm(p.font());
            const double w = fm.horizontalAdvance(text) + 2, h = fm.height();
            const QPointF end = polar(c, band + 2, deg);
            const double x = k == 0 ? end.x() - 3 - w : end.x() + 3;
            p.drawText(QRectF(x, end.y() - h / 2, w, h), Qt::AlignCenter, text);
        } else {
            drawLabelOutside(p, c, deg, band + 3 + shift(deg, tickIn, band + 1), text);
        }
    }
    // The arc's ends of the box's corners too: nothing of the scale under the readout.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.fillRect(readout, Qt::transparent);
    p.end();
    return img;
}

QImage drawHub()
{
    QImage img = transparentImage(geo::hubSize, geo::hubSize);
    QPainter p(&img);
    setupPainter(p);
    const QPointF c(geo::hubSize / 2.0, geo::hubSize / 2.0);
    p.setPen(Qt::NoPen);
    // Steel collar; it stays inside radius 23, where the needle's base begins.
    QLinearGradient collar(c - QPointF(0, 22), c + QPointF(0, 22));
    collar.setColorAt(0, QColor(214, 218, 226));
    collar.setColorAt(1, QColor(86, 92, 104));
    p.setBrush(collar);
    p.setPen(QPen(pal::steelEdge, 1));
    p.drawEllipse(c, 21.5, 21.5);
    // Green cap.
    QRadialGradient cap(c + QPointF(-4, -5), 20);
    cap.setColorAt(0, QColor(150, 236, 200));
    cap.setColorAt(0.45, QColor(30, 176, 150));
    cap.setColorAt(1, QColor(8, 100, 92));
    p.setBrush(cap);
    p.setPen(QPen(QColor(10, 70, 70), 1));
    p.drawEllipse(c, 14.5, 14.5);
    QRadialGradient hi(c + QPointF(-4, -6), 8);
    hi.setColorAt(0, QColor(255, 255, 255, 170));
    hi.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(hi);
    p.drawEllipse(c + QPointF(-4, -6), 8, 6);
    p.end();
    return img;
}

QImage drawLamp(LampColour colour)
{
    // Opaque: the corners carry the socket recess colour, so the lamp fits its socket.
    QImage img = opaqueImage(lampWidth, lampHeight, pal::socketRecess);
    QPainter p(&img);
    setupPainter(p);
    drawLampLens(p, {0, 0}, true, colour);
    p.end();
    return img;
}
