// The pictures under the gauges and lamps: the needles are erased by painting the face
// colour, so the faces must be exactly that colour wherever a needle can lie, and
// nothing drawn above the face (scale ring, hub) may cover that path. Button strips
// must show a grey pressed frame.
#include "picture_resources.h"
#include "ui/picture_pack.h"
#include "ui/pictures.h"

#include <QColor>
#include <QImage>
#include <QPolygon>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Placements on the control page.
const QPoint backgroundAt(30, 30);
const QPoint ringAt(491, 109);
const QPoint hubAt(597, 217);
const QPoint speedBoxAt(495, 115);   // speed paint box, dial centre (125, 125)
const QPoint knobBoxAt(1120, 498);   // frequency paint box, centre (35, 35)

const QColor knobFace(54, 191, 191);
const QColor dialFace(255, 255, 255);

constexpr double degToRad = 0.017453292519943295;

QImage load(const char* path)
{
    registerPictures();
    return stored_picture(path).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Pixel of a picture placed at `at`, looked up at a page point.
QRgb pixelAt(const QImage& img, QPoint at, QPoint pagePoint)
{
    const QPoint local = pagePoint - at;
    if (!img.rect().contains(local))
        return qRgba(0, 0, 0, 0);
    return img.pixel(local);
}

int tr(double v) { return int(v); }

// Page points covered by the speed needle triangle at raw value `raw`, drawn as the
// gauge draws it, widened by one pixel for the outline pen.
std::vector<QPoint> speedNeedlePoints(double raw)
{
    const double th = 111 + 0.0634 * raw;
    auto corner = [&](double r, double deg) {
        return QPoint(125 + tr(r * std::cos(deg * degToRad)), 125 + tr(r * std::sin(deg * degToRad)));
    };
    const QPolygon tri({corner(25, th + 10), corner(25, th - 10), corner(80, th + 1)});
    std::vector<QPoint> points;
    const QRect box = tri.boundingRect().adjusted(-1, -1, 1, 1);
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx)
                    near = tri.containsPoint(QPoint(x + dx, y + dy), Qt::OddEvenFill);
            if (near)
                points.push_back(speedBoxAt + QPoint(x, y));
        }
    return points;
}

// Page points along the frequency needle at `hz`, with the 3 pixel pen's width.
std::vector<QPoint> knobNeedlePoints(double hz)
{
    const double th = (132 + 5.5 * hz) * degToRad;
    const double ux = std::cos(th), uy = std::sin(th);
    std::vector<QPoint> points;
    for (double r = 0; r <= 33; r += 0.5)
        for (double side = -2; side <= 2; side += 1)
            points.push_back(knobBoxAt + QPoint(35, 35) +
                             QPoint(int(std::lround(r * ux - side * uy)), int(std::lround(r * uy + side * ux))));
    return points;
}

// A needle position of each gauge: frequency in Hz, raw speed value.
struct NeedleCase {
    double hz;
    double raw;
};

void PrintTo(const NeedleCase& c, std::ostream* os) { *os << c.hz << " Hz"; }

class NeedlePath : public ::testing::TestWithParam<NeedleCase> {};

TEST_P(NeedlePath, SpeedDialFaceIsWhiteAndUncovered)
{
    const double raw = GetParam().raw;
    const QImage background = load(backgroundBytes);
    const QImage hub = load(hubBytes);
    const std::vector<QImage> rings = {load(range_750Bytes), load(range_1000Bytes),
                                       load(range_1500Bytes), load(range_3000Bytes)};
    for (const QPoint& pt : speedNeedlePoints(raw)) {
        const QRgb face = pixelAt(background, backgroundAt, pt);
        ASSERT_EQ(QColor::fromRgba(face), dialFace)
            << "raw " << raw << " at page " << pt.x() << "," << pt.y();
        ASSERT_EQ(qAlpha(pixelAt(hub, hubAt, pt)), 0) << "hub covers " << pt.x() << "," << pt.y();
        for (const QImage& ring : rings)
            ASSERT_EQ(qAlpha(pixelAt(ring, ringAt, pt)), 0)
                << "scale ring covers " << pt.x() << "," << pt.y();
    }
}

TEST_P(NeedlePath, KnobFaceHasTheErasingColour)
{
    const double hz = GetParam().hz;
    const QImage background = load(backgroundBytes);
    for (const QPoint& pt : knobNeedlePoints(hz))
        ASSERT_EQ(QColor::fromRgba(pixelAt(background, backgroundAt, pt)), knobFace)
            << hz << " Hz at page " << pt.x() << "," << pt.y();
}

// Both ends of the scales, points between, and the angle 0 at which the first update
// after start erases a needle that was never drawn.
INSTANTIATE_TEST_SUITE_P(AlongTheScale, NeedlePath,
                         ::testing::Values(NeedleCase{0, 0}, NeedleCase{7.3, 730},
                                           NeedleCase{25, 2500}, NeedleCase{33.3, 3330},
                                           NeedleCase{50, 5000},
                                           NeedleCase{-132.0 / 5.5, -111.0 / 0.0634}));

TEST(DialPictures, ScaleRingsLeaveTheFaceInsideTheNeedleReachClear)
{
    // The needle reaches radius 80 around the dial centre at page (620, 240); a ring
    // drawn anywhere inside would be erased piecemeal by the needle.
    const QPoint centre(620, 240);
    for (const char* path : {range_750Bytes, range_1000Bytes, range_1500Bytes, range_3000Bytes}) {
        const QImage ring = load(path);
        int marks = 0;
        for (int y = -100; y <= 100; ++y)
            for (int x = -100; x <= 100; ++x) {
                const double r = std::hypot(x, y);
                const int alpha = qAlpha(pixelAt(ring, ringAt, centre + QPoint(x, y)));
                if (r <= 81)
                    ASSERT_EQ(alpha, 0) << path << " at " << x << "," << y << " from the centre";
                else if (r >= 84 && r <= 90)
                    marks += alpha > 128;
            }
        EXPECT_GT(marks, 16 * 4) << path << ": no scale marks just outside the needle's reach";
    }
}

TEST(DialPictures, NoScaleMarkLiesUnderTheSpeedReadout)
{
    // The readout box (page 590, 150, 50 x 20) lies over the top of the scale; a mark under
    // it would be hidden. The marks there stand just beyond the box instead.
    const QRect readout(590, 150, 50, 20);
    for (const char* path : {range_750Bytes, range_1000Bytes, range_1500Bytes, range_3000Bytes}) {
        const QImage ring = load(path);
        int inside = 0, just_above = 0;
        for (int y = readout.top() - 12; y <= readout.bottom(); ++y)
            for (int x = readout.left(); x <= readout.right(); ++x) {
                const int alpha = qAlpha(pixelAt(ring, ringAt, QPoint(x, y)));
                if (readout.contains(x, y))
                    inside += alpha > 0;
                else
                    just_above += alpha > 128;
            }
        EXPECT_EQ(inside, 0) << path << ": scale drawn under the readout";
        EXPECT_GT(just_above, 20) << path << ": no marks above the readout";
    }
}

TEST(DialPictures, HubIsCentredOnTheDial)
{
    const QImage hub = load(hubBytes);
    // Opaque at its centre and symmetric: the same alpha at mirrored points.
    EXPECT_EQ(qAlpha(hub.pixel(23, 23)), 255);
    for (int d = 0; d < 23; ++d) {
        EXPECT_NEAR(qAlpha(hub.pixel(23 - d, 23)), qAlpha(hub.pixel(22 + d, 23)), 40) << d;
        EXPECT_NEAR(qAlpha(hub.pixel(23, 23 - d)), qAlpha(hub.pixel(23, 22 + d)), 40) << d;
    }
}

TEST(LampPictures, LampCornersMatchTheSocketsUnderThem)
{
    const QImage lamp = load(lampBytes);
    const QImage background = load(backgroundBytes);
    const QImage sidebar = load(sidebarBytes);
    const QRgb corner = lamp.pixel(0, 0);
    for (int top : {59, 131, 205, 278, 351}) {
        const QPoint at(87, top);
        for (QPoint c : {QPoint(0, 0), QPoint(36, 0), QPoint(0, 35), QPoint(36, 35)}) {
            EXPECT_EQ(lamp.pixel(c), corner);
            EXPECT_EQ(pixelAt(background, backgroundAt, at + c), corner)
                << "socket under lamp at top " << top;
        }
    }
    // Link lamp of the side bar at (254, 26) within the side picture.
    EXPECT_EQ(sidebar.pixel(254, 26), corner);
    EXPECT_EQ(sidebar.pixel(290, 61), corner);
}

double meanSaturation(const QImage& img, const QRect& r)
{
    double sum = 0;
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = QColor::fromRgba(img.pixel(x, y));
            if (c.alpha() < 128)
                continue;
            sum += c.hsvSaturationF();
            ++n;
        }
    return n ? sum / n : -1;
}

struct StripCase {
    const char* path;
    bool coloured;   // false for the neutral button without a word
};

void PrintTo(const StripCase& c, std::ostream* os) { *os << c.path; }

class ButtonStrip : public ::testing::TestWithParam<StripCase> {};

TEST_P(ButtonStrip, ThreeFramesWithAGreyPressedFrame)
{
    const QImage strip = load(GetParam().path);
    ASSERT_EQ(strip.width() % 3, 0);
    const int w = strip.width() / 3, h = strip.height();
    const QImage normal = strip.copy(0, 0, w, h);
    const QImage hover = strip.copy(w, 0, w, h);
    const QImage pressed = strip.copy(2 * w, 0, w, h);
    // Each frame fills its cell: opaque in the middle, the corners rounded off.
    for (const QImage& f : {normal, hover, pressed}) {
        EXPECT_EQ(qAlpha(f.pixel(w / 2, h / 2)), 255);
        EXPECT_LT(qAlpha(f.pixel(0, 0)), 128);
    }
    EXPECT_NE(normal, hover) << "mouse-over frame looks like the normal one";
    const double sNormal = meanSaturation(strip, QRect(0, 0, w, h));
    const double sHover = meanSaturation(strip, QRect(w, 0, w, h));
    const double sPressed = meanSaturation(strip, QRect(2 * w, 0, w, h));
    EXPECT_LT(sPressed, 0.1) << "pressed frame is not grey";
    if (GetParam().coloured) {
        EXPECT_GT(sNormal, sPressed + 0.2);
        EXPECT_NEAR(sHover, sNormal, 0.2) << "mouse-over frame differs too much";
    } else {
        EXPECT_GE(sNormal, sPressed);
    }
}

const StripCase stripCases[] = {
    {btn_RUN_FWDBytes, true},  {btn_RUN_REVBytes, true},  {btn_JOG_FWDBytes, true},
    {btn_JOG_REVBytes, true},  {btn_STOPBytes, true},     {btn_COAST_STOPBytes, true},
    {btn_RESETBytes, true},    {btn_NULLBytes, false},    {btn_Reset2Bytes, true},
    {btn_UploadBytes, true},   {btn_DownloadBytes, true}, {btn_SaveBytes, true},
};

INSTANTIATE_TEST_SUITE_P(AllButtons, ButtonStrip, ::testing::ValuesIn(stripCases));

TEST(ButtonStrips, WordlessButtonHasNoWord)
{
    // The word is white on the normal frame; the button without a word has none.
    const QImage strip = load(btn_NULLBytes);
    const QImage worded = load(btn_RESETBytes);
    auto whitePixels = [](const QImage& img) {
        int n = 0;
        for (int y = 8; y < 26; ++y)
            for (int x = 10; x < 123; ++x)
                n += QColor::fromRgba(img.pixel(x, y)).lightness() > 240;
        return n;
    };
    EXPECT_EQ(whitePixels(strip), 0);
    EXPECT_GT(whitePixels(worded), 50);
}

TEST(StateImages, PlusMinusAndBlankFrames)
{
    const QImage img = load(expandStatesBytes);
    auto dark = [&](int frame) {
        int n = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const QRgb px = img.pixel(frame * 16 + x, y);
                n += qAlpha(px) > 128 && QColor::fromRgba(px).lightness() < 100;
            }
        return n;
    };
    EXPECT_GT(dark(1), 3) << "minus frame has no bar";
    EXPECT_GT(dark(0), dark(1)) << "plus frame lacks the upright bar";
    // The boxes are solid; the blank frame is fully transparent, so that a selected row
    // shows its own colour there rather than a white square.
    EXPECT_EQ(qAlpha(img.pixel(4, 4)), 255);
    EXPECT_EQ(qAlpha(img.pixel(16 + 4, 4)), 255);
    for (int y = 0; y < 16; ++y)
        for (int x = 32; x < 48; ++x)
            ASSERT_EQ(qAlpha(img.pixel(x, y)), 0) << "blank frame at " << x << "," << y;
}

}  // namespace
