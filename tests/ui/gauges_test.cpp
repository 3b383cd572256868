// Needle geometry, the erase-then-draw scheme on the overlays, the readout and the range images.
#include "ui/gauges.h"
#include "ui/gui_control.h"
#include "ui/picture_pack.h"
#include "ui/pictures.h"
#include "app/gui_window_display.h"
#include "ui_fixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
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

bool has_colour(const QImage& overlay, QRgb colour)
{
    for (int y = 0; y < overlay.height(); ++y)
        for (int x = 0; x < overlay.width(); ++x)
            if (overlay.pixel(x, y) == colour)
                return true;
    return false;
}

bool blank(const QImage& overlay)
{
    for (int y = 0; y < overlay.height(); ++y)
        for (int x = 0; x < overlay.width(); ++x)
            if (qAlpha(overlay.pixel(x, y)) != 0)
                return false;
    return true;
}

// Beyond its scale a needle stops at the end and says so with a red dot at its tip; it never
// wraps round to a low reading. Back in range, the dot goes with the old needle.
TEST(Gauges, AValueBeyondTheScalePinsTheNeedleAtItsEndWithAMark)
{
    struct Case {
        double value;
        double pinned_to;  // the value the needle points at
        bool beyond;
    };
    const Case hz_cases[] = {{163.84, 50, true}, {25, 25, false}, {50, 50, false}, {50.5, 50, true},
                             {655.35, 50, true}, {0, 0, false}, {-3, 0, true}};
    HzGauge hz(nullptr);
    for (const Case& c : hz_cases) {
        hz.show_value(c.value);
        EXPECT_DOUBLE_EQ(hz.last_angle(), hz_needle_angle(c.pinned_to)) << c.value;
        EXPECT_EQ(hz.over_range(), c.beyond) << c.value;
        EXPECT_EQ(hz.overlay().pixel(hz_mark_centre(hz.last_angle())) == kOverRange, c.beyond) << c.value;
        // Back in range, nothing red is left of the pinned needle and its dot.
        EXPECT_EQ(has_colour(hz.overlay(), kOverRange), c.beyond) << c.value;
    }
    const Case speed_cases[] = {{16384, 5000, true}, {2500, 2500, false}, {5000, 5000, false},
                                {5001, 5000, true}, {65535, 5000, true}, {0, 0, false}};
    SpeedGauge speed(nullptr);
    for (const Case& c : speed_cases) {
        speed.show_value(c.value, false);
        EXPECT_DOUBLE_EQ(speed.last_angle(), speed_needle_angle(c.pinned_to)) << c.value;
        EXPECT_EQ(speed.over_range(), c.beyond) << c.value;
        EXPECT_EQ(speed.overlay().pixel(speed_mark_centre(speed.last_angle())) == kOverRange, c.beyond) << c.value;
        EXPECT_EQ(has_colour(speed.overlay(), kOverRange), c.beyond) << c.value;
    }
}

// The readout gives the true speed, red where the needle is pinned; the two always agree.
TEST(SpeedGaugeOnPage, AboveTheRangeTheReadoutIsTheTrueSpeedAndTheNeedleIsPinned)
{
    ensure_windows();
    RangeSet->setCurrentText(QStringLiteral("3000"));
    canvas_Speed(16384);  // 163.84 Hz
    EXPECT_EQ(editSpeed->text(), QStringLiteral("9830"));
    EXPECT_DOUBLE_EQ(paintbox_zz->last_angle(), speed_needle_angle(5000));
    EXPECT_TRUE(paintbox_zz->over_range());
    EXPECT_TRUE(editSpeed->styleSheet().contains(QStringLiteral("220, 0, 0"))) << editSpeed->styleSheet().toStdString();
    canvas_Speed(2500);
    EXPECT_EQ(editSpeed->text(), QStringLiteral("1500"));
    EXPECT_DOUBLE_EQ(paintbox_zz->last_angle(), speed_needle_angle(2500));
    EXPECT_FALSE(paintbox_zz->over_range());
    EXPECT_TRUE(editSpeed->styleSheet().isEmpty());
}

// While the running frequency is not known, no needle stands anywhere and the readout is blank
// (a dash as placeholder, never "0"); the dial keeps the ring of the chosen range and follows a
// new range at once. The first value brings the needles back.
TEST(GaugesOnPage, ShowNoValueWhileTheFrequencyIsNotKnown)
{
    ensure_windows();
    auto shows_nothing = [] {
        return blank(paintbox2->overlay()) && blank(paintbox_zz->overlay()) && !paintbox2->shows_value()
            && !paintbox_zz->shows_value() && editSpeed->text().isEmpty();
    };
    RangeSet->setCurrentText(QStringLiteral("3000"));
    canvas_Hz(25);
    canvas_Speed(2500);
    EXPECT_FALSE(blank(paintbox2->overlay()));
    EXPECT_EQ(editSpeed->text(), QStringLiteral("1500"));

    WindowDisplay* display = window_display();
    ASSERT_NE(display, nullptr);
    display->set_gauges_unknown();
    ASSERT_TRUE(eventually(shows_nothing));
    EXPECT_EQ(editSpeed->placeholderText(), QStringLiteral("\u2014"));
    EXPECT_FALSE(mainImg_3000->isHidden()) << "the ring of the chosen range stays";

    RangeSet->setCurrentText(QStringLiteral("1500"));
    EXPECT_FALSE(mainImg_1500->isHidden()) << "a dial without a value shows the chosen ring at once";
    EXPECT_TRUE(mainImg_3000->isHidden());
    EXPECT_TRUE(shows_nothing());

    canvas_Speed(5000);
    EXPECT_TRUE(paintbox_zz->shows_value());
    EXPECT_EQ(editSpeed->text(), QStringLiteral("1500"));
    RangeSet->setCurrentText(QStringLiteral("3000"));
    canvas_Speed(0);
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
