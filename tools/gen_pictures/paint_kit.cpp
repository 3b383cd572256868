/*
 * Draws the shapes that the generated pictures share, using the colours of the pal namespace and
 * sizes in pixels. Callers make an image with transparentImage or opaqueImage, open a painter on
 * it and pass that painter to setupPainter before drawing. Each draw function saves the painter on
 * entry and restores it at the end, so pens, brushes, fonts and hints set inside do not reach the
 * caller. drawLampSocket builds on drawLampLens, so the unlit lens in the socket and a lit lamp
 * placed over it share one geometry.
 */
#include "paint_kit.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <numbers>

QFont uiFont(int pixelSize, QFont::Weight weight)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    // A pixel size, unlike a point size, does not depend on the resolution of the image painted
    // on.
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    f.setStyleStrategy(QFont::PreferAntialias);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

QImage transparentImage(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    // QImage leaves new pixels uninitialised, so the fill is needed before anything is blended
    // onto them.
    img.fill(Qt::transparent);
    return img;
}

QImage opaqueImage(int w, int h, const QColor& fill)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(fill);
    return img;
}

void setupPainter(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
}

QPointF polar(QPointF c, double r, double deg)
{
    const double rad = deg * std::numbers::pi / 180.0;
    // Screen y grows downwards, so polar(c, 10, 90) lies 10 pixels below c and 270 degrees points
    // straight up.
    return {c.x() + r * std::cos(rad), c.y() + r * std::sin(rad)};
}

void drawCard(QPainter& p, const QRectF& r)
{
    p.save();
    // Soft shadow: a few offset rounded rectangles of fading darkness.
    p.setPen(Qt::NoPen);
    // Runs from the largest offset to the smallest: i = 3 is shifted down 3 and widened 1.5 on
    // each side, i = 1 only 1 and 0.5. The faint layers overlap near the card, so the shadow is
    // darkest there.
    for (int i = 3; i >= 1; --i) {
        p.setBrush(QColor(40, 44, 60, 14));
        p.drawRoundedRect(r.translated(0, i).adjusted(-i * 0.5, 0, i * 0.5, 0), 8, 8);
    }
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, pal::cardTop);
    g.setColorAt(1, pal::cardBottom);
    p.setBrush(g);
    p.setPen(QPen(pal::cardBorder, 1));
    // For a rectangle on whole pixels, the half-pixel inset centres the border line on a pixel
    // row; without it the antialiased line would smear over two rows.
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
    p.restore();
}

void drawCaption(QPainter& p, double x, double y, const QString& text)
{
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(pal::teal);
    p.drawRoundedRect(QRectF(x, y + 2, 4, 14), 1.5, 1.5);
    QFont f = uiFont(13, QFont::Bold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    p.setFont(f);
    p.setPen(pal::ink);
    p.drawText(QRectF(x + 11, y, 400, 18), Qt::AlignLeft | Qt::AlignVCenter, text);
    p.restore();
}

void drawLampLens(QPainter& p, QPointF topLeft, bool lit, LampColour colour)
{
    const bool red = colour == LampColour::Red;
    p.save();
    // The centre is (18.5, 18) from topLeft. The glow below has radius 18, so it just touches the
    // top and bottom edges of the 36-pixel height.
    const QPointF c = topLeft + QPointF(lampWidth / 2.0, lampHeight / 2.0);
    const double r = 14.0;
    if (lit) {
        // Glow around the lens.
        QRadialGradient glow(c, r + 4);
        const QColor halo = red ? QColor(255, 80, 64) : QColor(90, 255, 110);
        // 0.70 of radius 18 is 12.6, which the lens covers. Only the part outside the rim, from
        // 15.2 to 18, stays visible.
        glow.setColorAt(0.70, QColor(halo.red(), halo.green(), halo.blue(), 150));
        glow.setColorAt(1.0, QColor(halo.red(), halo.green(), halo.blue(), 0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(c, r + 4, r + 4);
    }
    // Dark rim of the lens holder.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(24, 28, 34));
    p.drawEllipse(c, r + 1.2, r + 1.2);
    QRadialGradient lens(c + QPointF(-3, -4), r * 1.4);
    if (lit && red) {
        lens.setColorAt(0.0, QColor(255, 214, 200));
        lens.setColorAt(0.35, QColor(238, 64, 52));
        lens.setColorAt(1.0, QColor(150, 18, 18));
    } else if (lit) {
        lens.setColorAt(0.0, QColor(214, 255, 200));
        lens.setColorAt(0.35, QColor(92, 232, 92));
        lens.setColorAt(1.0, QColor(20, 140, 40));
    } else {
        lens.setColorAt(0.0, QColor(96, 118, 100));
        lens.setColorAt(0.5, QColor(54, 72, 60));
        lens.setColorAt(1.0, QColor(30, 40, 34));
    }
    p.setBrush(lens);
    p.drawEllipse(c, r, r);
    // Specular highlight.
    QRadialGradient hi(c + QPointF(-4, -6), 7);
    hi.setColorAt(0, QColor(255, 255, 255, lit ? 200 : 90));
    hi.setColorAt(1, QColor(255, 255, 255, 0));
    p.setBrush(hi);
    p.drawEllipse(c + QPointF(-4, -6), 7, 5);
    p.restore();
}

void drawLampSocket(QPainter& p, QPointF lampTopLeft)
{
    p.save();
    const QRectF recess(lampTopLeft, QSizeF(lampWidth, lampHeight));
    const QRectF bezel = recess.adjusted(-4, -4, 4, 4);
    QLinearGradient g(bezel.topLeft(), bezel.bottomLeft());
    g.setColorAt(0, pal::steelLight);
    g.setColorAt(1, pal::steelDark);
    p.setPen(QPen(pal::steelEdge, 1));
    p.setBrush(g);
    p.drawRoundedRect(bezel.adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
    // The recess is exactly the lamp picture's rectangle and colour, so the lit lamp
    // (an opaque picture) sits in it without a seam.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(recess, pal::socketRecess);
    // The lens takes its antialiasing from the painter, so the hint must be on again before its
    // circles are drawn.
    p.setRenderHint(QPainter::Antialiasing, true);
    drawLampLens(p, lampTopLeft, false);
    p.restore();
}
