/*
 * Builds two 1280x620 page images from picture files already on disk and saves them as PNG. Each
 * page is painted from back to front: page colour, large pictures, then lamps, needles, buttons
 * and plain boxes standing in for widgets. Positions come partly from the geo constants and partly
 * from numbers written here, so a layout change may have to be made in both. A picture that cannot
 * be loaded is named on standard error and leaves a gap, while the result tells whether the pages
 * were saved.
 */
#include "preview.h"
#include "page_geometry.h"
#include "paint_kit.h"

#include <QDir>
#include <QPainter>

#include <cmath>
#include <cstdio>

namespace {

QImage load(const QString& dir, const char* name)
{
    QImage img(dir + QLatin1Char('/') + QLatin1String(name));
    if (img.isNull())
        std::fprintf(stderr, "preview: cannot load %s\n", name);
    return img;
}

// First frame of a three-frame button strip.
QImage firstFrame(const QImage& strip)
{
    // A strip 399 pixels wide gives a frame of 133, and one of 360 gives 120.
    return strip.copy(0, 0, strip.width() / 3, strip.height());
}

// Stand-in for a widget: a white box with a grey frame, or a filled box.
void widgetBox(QPainter& p, const QRectF& r, const QColor& fill, const QString& text = {})
{
    // Pen, brush and font are changed without being saved, so callers set the pen again before
    // they draw text of their own.
    p.setPen(QColor(122, 122, 122));
    p.setBrush(fill);
    p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
    if (!text.isEmpty()) {
        p.setPen(Qt::black);
        p.setFont(uiFont(12));
        p.drawText(r.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
    }
}

// The cast cuts towards zero, so offsets on both sides of a centre shrink towards it: 3.7 becomes
// 3 and -3.7 becomes -3.
int trunc(double v) { return int(v); }

void drawSpeedNeedle(QPainter& p, QPointF box, double raw)
{
    // The angle runs clockwise from +x, because y grows downwards. Raw 0 points to the lower left
    // at 111 degrees, and raw 3200 gives 111 + 202.88 = 313.88, the upper right.
    const double th = 111 + 0.0634 * raw;
    auto corner = [&](double r, double deg) {
        const double rad = deg * 0.017453292519943295;
        return box + QPointF(125 + trunc(r * std::cos(rad)), 125 + trunc(r * std::sin(rad)));
    };
    // A thin triangle: two base corners at radius 25, 10 degrees either side of th, and the tip at
    // radius 80. For raw 3200 the tip angle is 314.88 and its offsets are cut to 56 and -56, which
    // puts it at box + (181, 69).
    const QPointF pts[3] = {corner(25, th + 10), corner(25, th - 10), corner(80, th + 1)};
    p.setPen(QColor(227, 179, 63));
    p.setBrush(QColor(227, 179, 63));
    p.drawPolygon(pts, 3);
}

void drawKnobNeedle(QPainter& p, QPointF box, double hz)
{
    // 25 gives 132 + 137.5 = 269.5 degrees, almost straight up. The line then runs from (35, 35)
    // to (35, 4) within the box, as -31.99 is cut to -31.
    const double rad = (132 + 5.5 * hz) * 0.017453292519943295;
    p.setPen(QPen(Qt::black, 3));
    p.drawLine(box + QPointF(35, 35),
               box + QPointF(35 + trunc(32 * std::cos(rad)), 35 + trunc(32 * std::sin(rad))));
}

bool controlPage(const QString& dir, const QString& out)
{
    QImage page(1280, 620, QImage::Format_RGB32);
    page.fill(pal::page);
    QPainter p(&page);
    // The background must come first, since the ring, hub, lamps and needles are painted over it.
    p.drawImage(geo::backgroundOrigin, load(dir, "background.png"));
    p.drawImage(geo::ringOrigin, load(dir, "range_3000.png"));
    p.drawImage(geo::hubOrigin, load(dir, "hub.png"));
    const QImage lamp = load(dir, "lamp.png");
    for (std::size_t i = 0; i < geo::lampTops.size(); ++i)
        if (i != 2)   // ERR off, to show an empty socket
            p.drawImage(QPointF(geo::lampLeft, geo::lampTops[i]), lamp);
    // The needles are drawn without antialiasing, like the gauges draw them.
    drawKnobNeedle(p, {1120, 498}, 25);
    drawSpeedNeedle(p, {495, 115}, 3200);

    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(uiFont(12));
    p.setPen(Qt::black);
    p.drawText(QRectF(260, 196, 100, 30), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Speed Control"));
    widgetBox(p, {260, 226, 90, 20}, Qt::white, QStringLiteral("0"));
    p.setPen(Qt::black);
    p.drawText(QRectF(275, 261, 100, 30), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("(200=1Hz)"));
    widgetBox(p, geo::speedReadout, Qt::white, QStringLiteral("1920"));
    widgetBox(p, geo::rangeSelector, QColor(240, 240, 240), QStringLiteral("3000"));
    for (const QPointF& s : geo::monitorSlots) {
        widgetBox(p, QRectF(s, QSizeF(200, 24)), QColor(240, 240, 240), QStringLiteral("Output frequency"));
        // The value box starts 32 below the top of the slot and is inset 2 on each side, 196 wide
        // under a selector of 200.
        widgetBox(p, QRectF(s + QPointF(2, 32), QSizeF(196, 36)), QColor(22, 160, 160), QStringLiteral("0"));
    }
    struct Btn { const char* file; double x, y; };
    const Btn buttons[] = {{"btn_RUN_FWD.png", 40, 475}, {"btn_RUN_REV.png", 290, 475},
                           {"btn_JOG_FWD.png", 540, 475}, {"btn_JOG_REV.png", 790, 475},
                           {"btn_STOP.png", 40, 540}, {"btn_COAST_STOP.png", 290, 540},
                           {"btn_RESET.png", 540, 540}};
    for (const Btn& b : buttons)
        p.drawImage(QPointF(b.x, b.y), firstFrame(load(dir, b.file)));
    // Painting is ended before the image is saved, so the painter no longer holds the page when it
    // is read.
    p.end();
    return page.save(out);
}

bool listPage(const QString& dir, const QString& out)
{
    QImage page(1280, 620, QImage::Format_RGB32);
    page.fill(pal::page);
    QPainter p(&page);
    p.setRenderHint(QPainter::TextAntialiasing);
    widgetBox(p, {30, 25, 930, 560}, Qt::white);
    const QImage states = load(dir, "expand_states.png");
    p.setFont(uiFont(12));
    for (int row = 0; row < 6; ++row) {
        const double y = 50 + row * 20;
        // Row 0 is a group with its parameters listed below it and takes frame 1; row 5 is a group
        // with none listed and takes frame 0. Rows 1 to 4 are parameters and take frame 2, which
        // starts at x = 32 of the 48-pixel strip.
        const int frame = row == 0 ? 1 : (row == 5 ? 0 : 2);
        p.drawImage(QPointF(34, y + 2), states.copy(frame * 16, 0, 16, 16));
        p.setPen(Qt::black);
        p.drawText(QRectF(54, y, 400, 20), Qt::AlignVCenter,
                   row == 0 ? QStringLiteral("\u25C6 P0 Basic function group")
                   : row == 5 ? QStringLiteral("\u25C6 P1 Motor parameters")
                              : QStringLiteral("\u251C\u2500\u25C6 P0.0%1 Parameter").arg(row));
    }
    // Everything on the side bar is placed relative to this point, so moving the bar means
    // changing only this value.
    const QPointF side(965, 25);
    p.drawImage(side, load(dir, "sidebar.png"));
    p.drawImage(side + geo::sidebarLamp, load(dir, "lamp.png"));
    p.drawImage(side + QPointF(15, 31), firstFrame(load(dir, "btn_Reset2.png")));
    p.drawImage(side + QPointF(15, 72), firstFrame(load(dir, "btn_Upload.png")));
    p.drawImage(side + QPointF(165, 72), firstFrame(load(dir, "btn_Download.png")));
    p.drawImage(side + QPointF(15, 372), firstFrame(load(dir, "btn_Save.png")));
    widgetBox(p, QRectF(side + QPointF(15, 140), QSizeF(190, 24)), Qt::white);
    widgetBox(p, QRectF(side + QPointF(210, 140), QSizeF(80, 30)), QColor(240, 240, 240), QStringLiteral("Open File"));
    widgetBox(p, QRectF(side + QPointF(16, 268), QSizeF(13, 13)), Qt::white);
    // The box just drawn has no text and leaves the grey frame pen set, which would colour the
    // label.
    p.setPen(Qt::black);
    p.drawText(QRectF(side + QPointF(34, 264), QSizeF(80, 20)), Qt::AlignVCenter, QStringLiteral("EEPROM"));
    p.end();
    return page.save(out);
}

}  // namespace

bool writePreviews(const QString& pictureDir, const QString& previewDir)
{
    QDir().mkpath(previewDir);
    // The && stops at the first failure: when the control page cannot be saved, the list page is
    // not attempted.
    const bool ok = controlPage(pictureDir, previewDir + QStringLiteral("/control_page.png")) &&
                    listPage(pictureDir, previewDir + QStringLiteral("/list_page.png"));
    std::printf("previews in %s: %s\n", qPrintable(previewDir), ok ? "written" : "FAILED");
    return ok;
}
