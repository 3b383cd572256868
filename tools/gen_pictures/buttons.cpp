// Button strips: three frames side by side, normal, mouse-over (a little lighter) and
// pressed (grey, the word shifted down by a pixel).
#include "paint_kit.h"
#include "pictures_gen.h"

#include <QFontMetricsF>
#include <QLinearGradient>

namespace {

// Paints a button's frames into one transparent image. The two public functions only fix the frame
// and font size; drawStrip walks the looks in order and drawFrame paints each at its own x offset.
// That order alone decides which part of the strip holds which look.
enum class Look { Normal, Hover, Pressed };

void drawFrame(QPainter& p, const QRectF& r, const QString& word, QColor base, Look look,
               int fontPx)
{
    if (look == Look::Hover)
        base = base.lighter(114);
    // The given colour is dropped here, so buttons of every colour turn the same grey.
    if (look == Look::Pressed)
        base = QColor(138, 140, 146);

    // The margin leaves room for the shadow: in a 34 high frame the body ends at 32.5 and the
    // shadow at 33.7.
    const QRectF body = r.adjusted(1, 1, -1, -1.5);
    // Shadow under the button (none while pressed: it sits lower).
    if (look != Look::Pressed) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(20, 24, 34, 60));
        p.drawRoundedRect(body.translated(0, 1.2), 5, 5);
    }
    QLinearGradient g(body.topLeft(), body.bottomLeft());
    if (look == Look::Pressed) {
        g.setColorAt(0, base.darker(118));
        g.setColorAt(1, base.lighter(104));
    } else {
        g.setColorAt(0, base.lighter(126));
        g.setColorAt(0.5, base);
        g.setColorAt(1, base.darker(122));
    }
    p.setBrush(g);
    p.setPen(QPen(base.darker(165), 1));
    // The half pixel inset keeps the 1 px outline inside the body.
    p.drawRoundedRect(body.adjusted(0.5, 0.5, -0.5, -0.5), 4.5, 4.5);
    if (look != Look::Pressed) {
        // Gloss line along the top edge.
        p.setPen(QPen(QColor(255, 255, 255, 90), 1));
        p.drawLine(QPointF(body.left() + 5, body.top() + 1.5), QPointF(body.right() - 5, body.top() + 1.5));
    }
    // An empty word gives a blank button, already fully painted.
    if (word.isEmpty())
        return;
    QFont f = uiFont(fontPx, QFont::Bold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    p.setFont(f);
    const QRectF textBox = body.translated(0, look == Look::Pressed ? 1 : 0);
    p.setPen(QColor(0, 0, 0, look == Look::Pressed ? 50 : 90));
    // Dark copy first, so the word covers all but its lower edge.
    p.drawText(textBox.translated(0, 1), Qt::AlignCenter, word);
    p.setPen(look == Look::Pressed ? QColor(236, 236, 238) : QColor(255, 255, 255));
    p.drawText(textBox, Qt::AlignCenter, word);
}

QImage drawStrip(int frameW, int frameH, const QString& word, const QColor& base, int fontPx)
{
    // For 133 wide frames: 399 pixels, with frames at 0, 133 and 266.
    QImage img = transparentImage(3 * frameW, frameH);
    QPainter p(&img);
    setupPainter(p);
    const Look looks[] = {Look::Normal, Look::Hover, Look::Pressed};
    for (int i = 0; i < 3; ++i)
        drawFrame(p, QRectF(i * frameW, 0, frameW, frameH), word, base, looks[i], fontPx);
    p.end();
    return img;
}

}  // namespace

QImage drawCommandButton(const QString& word, const QColor& base)
{
    // Same size as geo::commandWidth and geo::commandHeight; change them together.
    return drawStrip(133, 34, word, base, 14);
}

QImage drawListButton(const QString& word, const QColor& base)
{
    // Likewise tied to geo::listButtonWidth and geo::listButtonHeight.
    return drawStrip(120, 29, word, base, 13);
}
