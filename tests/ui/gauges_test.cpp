// Needle geometry, the erase-then-draw scheme on the overlays, the readout and the range images.
#include "ui/gauges.h"
#include "ui/gui_control.h"
#include "ui/picture_pack.h"
#include "ui/pictures.h"
#include "ui_fixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

struct HzCase {
    double hz;
    QPoint end;
};

TEST(FrequencyNeedle, EndPointsFollowTheKnobScale)
{
    const HzCase cases[] = {
        {0, {14, 58}},   // 132 degrees, lower left
        {25, {35, 4}},   // 269.5 degrees, straight up
        {50, {56, 58}},  // 407 degrees, lower right
    };
    for (const HzCase& c : cases) {
        const QLine needle = hz_needle(hz_needle_angle(c.hz));
        EXPECT_EQ(needle.p1(), QPoint(35, 35)) << c.hz;
        EXPECT_EQ(needle.p2(), c.end) << c.hz;
    }
    // The first update erases the needle of angle 0, pointing right.
    EXPECT_EQ(hz_needle(0).p2(), QPoint(67, 35));
}

struct SpeedCase {
    double raw;
    std::array<QPoint, 3> corners;
};

TEST(SpeedNeedle, TrianglesFollowTheDialScale)
{
    const SpeedCase cases[] = {
        {0, {{{113, 146}, {121, 149}, {96, 199}}}},
        {2500, {{{129, 101}, {121, 101}, {125, 46}}}},
        {5000, {{{130, 149}, {138, 146}, {153, 199}}}},
    };
    for (const SpeedCase& c : cases)
        EXPECT_EQ(speed_needle(speed_needle_angle(c.raw)), c.corners) << c.raw;
    const std::array<QPoint, 3> first_erase {{{149, 129}, {149, 121}, {204, 126}}};
    EXPECT_EQ(speed_needle(0), first_erase);
}

TEST(SpeedReadout, IsTheRangeShareOfFiftyHertz)
{
    struct Case { int range; double raw; long long shown; };
    const Case cases[] = {{3000, 2500, 1500}, {1000, 4999, 999}, {750, 1, 0}, {3000, 65535, 39321}, {1500, 5000, 1500}};
    for (const Case& c : cases)
        EXPECT_EQ(speed_readout(c.range, c.raw), c.shown) << c.range << " " << c.raw;
}

QRgb pixel(const QImage& image, int x, int y)
{
    return image.pixel(x, y);
}

TEST(FrequencyGauge, FirstUpdateErasesTheRightPointingLineThenDrawsBlack)
{
    HzGauge gauge(nullptr);
    gauge.show_value(0);
    EXPECT_EQ(pixel(gauge.overlay(), 60, 35), kHzFace);
    EXPECT_EQ(pixel(gauge.overlay(), 28, 43), kHzNeedle);   // on the 0 Hz needle
    EXPECT_EQ(qAlpha(pixel(gauge.overlay(), 35, 10)), 0);    // untouched: the knob shows through

    gauge.show_value(25);
    EXPECT_EQ(pixel(gauge.overlay(), 28, 43), kHzFace);     // old needle erased in face colour
    EXPECT_EQ(pixel(gauge.overlay(), 35, 12), kHzNeedle);
    EXPECT_DOUBLE_EQ(gauge.last_angle(), 269.5);
}

TEST(SpeedGauge, ErasesInWhiteDrawsTheNeedleAndClearsOnRequest)
{
    SpeedGauge gauge(nullptr);
    gauge.show_value(0, false);
    EXPECT_EQ(pixel(gauge.overlay(), 167, 125), kSpeedFace);   // first erase, at angle 0
    EXPECT_EQ(pixel(gauge.overlay(), 110, 165), kSpeedNeedle); // the 0 needle

    gauge.show_value(2500, false);
    EXPECT_EQ(pixel(gauge.overlay(), 110, 165), kSpeedFace);
    EXPECT_EQ(pixel(gauge.overlay(), 125, 80), kSpeedNeedle);

    // A repaint first removes everything drawn so far; the old needle is then erased again.
    gauge.show_value(5000, true);
    EXPECT_EQ(qAlpha(pixel(gauge.overlay(), 167, 125)), 0);
    EXPECT_EQ(qAlpha(pixel(gauge.overlay(), 110, 165)), 0);
    EXPECT_EQ(pixel(gauge.overlay(), 125, 80), kSpeedFace);
    EXPECT_EQ(pixel(gauge.overlay(), 140, 165), kSpeedNeedle);
}

TEST(SpeedGaugeOnPage, RangeChangeTakesEffectAtTheNextUpdateOnAFreshDial)
{
    ensure_windows();
    ASSERT_TRUE(RangeSet && editSpeed && paintbox_zz);
    RangeSet->setCurrentText(QStringLiteral("3000"));
    canvas_Speed(2500);
    EXPECT_EQ(editSpeed->text(), QStringLiteral("1500"));
    EXPECT_FALSE(mainImg_3000->isHidden());
    EXPECT_FALSE(canvas_QC);

    RangeSet->setCurrentText(QStringLiteral("750"));
    EXPECT_TRUE(canvas_QC);
    // Nothing follows before the next update.
    EXPECT_FALSE(mainImg_3000->isHidden());
    EXPECT_TRUE(mainImg_0750->isHidden());
    EXPECT_EQ(editSpeed->text(), QStringLiteral("1500"));

    paintbox_zz->overlay().setPixel(5, 5, kSpeedNeedle);  // stands for anything drawn earlier
    canvas_Speed(2500);
    EXPECT_FALSE(canvas_QC);
    EXPECT_EQ(editSpeed->text(), QStringLiteral("375"));
    EXPECT_FALSE(mainImg_0750->isHidden());
    EXPECT_EQ(mainImg_0750->geometry(), QRect(491, 109, 256, 254));
    // it shows the 750 ring
    QImage ring(256, 254, QImage::Format_ARGB32_Premultiplied);
    ring.fill(Qt::transparent);
    mainImg_0750->render(&ring, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(ring, stored_picture(range_750Bytes).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied));
    for (QWidget* other : {mainImg_1000, mainImg_1500, mainImg_3000})
        EXPECT_TRUE(other->isHidden());
    EXPECT_EQ(qAlpha(paintbox_zz->overlay().pixel(5, 5)), 0);

    RangeSet->setCurrentText(QStringLiteral("3000"));
    canvas_Speed(0);
}

} // namespace
