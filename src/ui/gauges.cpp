/*
 * Draws the needles of two dials on transparent overlay images and keeps the speed text and the
 * scale ring in step with them. canvas_Hz() and canvas_Speed() bring new values; a gauge covers
 * its old needle in the face colour, draws the new one and asks for a repaint, in which
 * paintEvent() copies the overlay. The cached angle links one value to the next, since it tells
 * where the old needle lies. canvas_QC carries a change of range to the next canvas_Speed(). NaN
 * means an unknown value.
 */
#include "ui/gauges.h"

#include "ui/gui_control.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

// centre + trunc(radius * cos/sin(angle)); the truncation is applied before adding the centre.
QPoint polar(int cx, int cy, double radius, double angle)
{
    const double r = angle * kRadiansPerDegree;
    return QPoint(cx + static_cast<int>(std::trunc(radius * std::cos(r))),
                  cy + static_cast<int>(std::trunc(radius * std::sin(r))));
}

void draw_line(QImage& image, const QLine& line, QRgb colour)
{
    // The painter ends with the function, which frees the image for the next helper; an image
    // takes only one active painter at a time.
    QPainter painter(&image);
    painter.setPen(QPen(QColor::fromRgba(colour), 3));
    painter.drawLine(line);
}

void fill_triangle(QImage& image, const std::array<QPoint, 3>& corners, QRgb colour)
{
    QPainter painter(&image);
    painter.setPen(QColor::fromRgba(colour));
    painter.setBrush(QColor::fromRgba(colour));
    painter.drawPolygon(corners.data(), static_cast<int>(corners.size()));
}

void fill_dot(QImage& image, QPoint centre, QRgb colour)
{
    QPainter painter(&image);
    painter.setPen(QColor::fromRgba(colour));
    painter.setBrush(QColor::fromRgba(colour));
    painter.drawEllipse(centre, kMarkRadius, kMarkRadius);
}

// Where a needle stands for a value: on the scale, or pinned at the nearer end of it.
struct NeedlePlace {
    double value;  // the value the needle points at
    bool beyond;   // the value itself lies outside the scale
};
// For a full scale of 5000, 5200 gives 5000 and beyond, and -3 gives 0 and beyond. NaN counts as
// beyond but passes through the clamp, so the gauges turn it away before they ask for a place.
NeedlePlace needle_place(double value, double full_scale)
{
    const bool beyond = !(value >= 0 && value <= full_scale);
    return {std::clamp(value, 0.0, full_scale), beyond};
}

// The scale ring of the range chosen now; returns the range, or 0 for a text that names none.
int show_chosen_ring()
{
    if (!RangeSet)
        return 0;
    struct RangeImage { const char* text; int range; QWidget* image; };
    const RangeImage ranges[] = {
        {"3000", 3000, mainImg_3000}, {"1500", 1500, mainImg_1500},
        {"1000", 1000, mainImg_1000}, {"750", 750, mainImg_0750},
    };
    const QString chosen = RangeSet->currentText();
    for (const RangeImage& r : ranges) {
        if (chosen != QLatin1String(r.text))
            continue;
        // The rings change only after a match, so a text that names no range leaves them as they
        // were. Choosing 750 shows mainImg_0750 and hides the other three.
        for (const RangeImage& other : ranges)
            if (other.image)
                other.image->setVisible(other.image == r.image);
        return r.range;
    }
    return 0;
}

} // namespace

// Degrees grow clockwise on the screen, because y points down. 0 Hz lies at 132, lower left; 50 Hz
// gives 132 + 275 = 407, which is 47, lower right.
double hz_needle_angle(double hz) { return 132 + 5.5 * hz; }

QLine hz_needle(double angle) { return QLine(QPoint(35, 35), polar(35, 35, 32, angle)); }

// A raw 0 lies at 111 degrees and 5000 at 111 + 317 = 428, which is 68.
double speed_needle_angle(double raw) { return 111 + 0.0634 * raw; }

std::array<QPoint, 3> speed_needle(double angle)
{
    // Two base corners 25 pixels from the centre, 20 degrees apart, and the tip at 80 pixels.
    return {polar(125, 125, 25, angle + 10), polar(125, 125, 25, angle - 10), polar(125, 125, 80, angle + 1)};
}

long long speed_readout(int range, double raw)
{
    // A raw 5000 stands for the whole range: 2500 at range 1500 reads 750. The fraction is
    // dropped, and a raw value above 5000 reads higher than the range.
    return static_cast<long long>(std::trunc(range * (raw / 5000.0)));
}

QPoint hz_mark_centre(double angle) { return polar(35, 35, 27, angle); }

QPoint speed_mark_centre(double angle) { return polar(125, 125, 70, angle + 1); }

GaugeSurface::GaugeSurface(QWidget* parent, QSize size)
    : QWidget(parent)
    , overlay_(size, QImage::Format_ARGB32_Premultiplied)
{
    resize(size);
    overlay_.fill(Qt::transparent);
    // Mouse events pass through to what lies under the gauge.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void GaugeSurface::clear()
{
    overlay_.fill(Qt::transparent);
    update();
}

void GaugeSurface::show_unknown()
{
    shows_value_ = false;
    // The mark goes with the overlay, so the next show_value() must not try to cover it.
    over_range_ = false;
    clear();
}

void GaugeSurface::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.drawImage(event->rect(), overlay_, event->rect());
}

HzGauge::HzGauge(QWidget* parent)
    : GaugeSurface(parent, QSize(70, 70))
{
}

void HzGauge::show_value(double hz)
{
    if (std::isnan(hz)) {
        show_unknown();
        return;
    }
    // The old needle has to be covered before a2_cache_ takes the new angle, as its place is
    // recorded nowhere else.
    draw_line(overlay(), hz_needle(a2_cache_), kHzFace);
    if (over_range_)
        fill_dot(overlay(), hz_mark_centre(a2_cache_), kHzFace);
    const NeedlePlace place = needle_place(hz, kHzFullScale);
    a2_cache_ = hz_needle_angle(place.value);
    draw_line(overlay(), hz_needle(a2_cache_), place.beyond ? kOverRange : kHzNeedle);
    if (place.beyond)
        fill_dot(overlay(), hz_mark_centre(a2_cache_), kOverRange);
    shows_value_ = true;
    over_range_ = place.beyond;
    update();
}

SpeedGauge::SpeedGauge(QWidget* parent)
    : GaugeSurface(parent, QSize(250, 250))
{
}

void SpeedGauge::show_value(double raw, bool repaint_first)
{
    if (std::isnan(raw)) {
        show_unknown();
        return;
    }
    // Emptying the whole overlay also removes the face-coloured traces that earlier needles left
    // behind.
    if (repaint_first)
        overlay().fill(Qt::transparent);
    fill_triangle(overlay(), speed_needle(a_cache_), kSpeedFace);
    if (over_range_)
        fill_dot(overlay(), speed_mark_centre(a_cache_), kSpeedFace);
    const NeedlePlace place = needle_place(raw, kSpeedFullScale);
    a_cache_ = speed_needle_angle(place.value);
    fill_triangle(overlay(), speed_needle(a_cache_), place.beyond ? kOverRange : kSpeedNeedle);
    if (place.beyond)
        fill_dot(overlay(), speed_mark_centre(a_cache_), kOverRange);
    shows_value_ = true;
    over_range_ = place.beyond;
    update();
}

HzGauge* paintbox2 = nullptr;
SpeedGauge* paintbox_zz = nullptr;

void canvas_Hz(double a)
{
    if (!paintbox2)
        return;
    paintbox2->show_value(a);
}

void canvas_Speed(double a)
{
    const bool repaint_first = canvas_QC;
    // Taken back before the early return below, so that one change of range asks for one clearing
    // at most.
    canvas_QC = false;
    if (const int range = show_chosen_ring(); range != 0 && editSpeed) {
        // The true speed, also beyond the dial's range: in red there, where the needle is pinned.
        const bool beyond = std::isnan(a) || needle_place(a, kSpeedFullScale).beyond;
        // The readout uses the value before it is pinned: a raw 7500 at range 1500 reads 2250.
        editSpeed->setText(std::isnan(a) ? QString() : QString::number(speed_readout(range, a)));
        editSpeed->setStyleSheet(beyond ? QStringLiteral("color: rgb(220, 0, 0);") : QString());
    }
    if (!paintbox_zz)
        return;
    paintbox_zz->show_value(a, repaint_first);
}

void gauges_show_unknown()
{
    if (paintbox2)
        paintbox2->show_unknown();
    if (paintbox_zz)
        paintbox_zz->show_unknown();
    show_chosen_ring();
    if (editSpeed) {
        editSpeed->clear();
        editSpeed->setStyleSheet(QString());
    }
}

void gauges_range_changed()
{
    canvas_QC = true;
    // While the dial shows a value, the ring waits for the next canvas_Speed(), which changes ring
    // and readout together; otherwise the old number would stand beside the new scale. Without a
    // value there is nothing to wait for.
    if (!paintbox_zz || !paintbox_zz->shows_value())
        show_chosen_ring();
}
