// The two needle gauges of the control page: the frequency knob (0-50 Hz) and the speed dial.
//
// Each gauge is a transparent surface lying over its dial pictures. The surface keeps an
// overlay image on which needles are drawn and erased: every update first draws the needle of
// the previous update once more in the colour of the dial face, then the new needle. Erasing
// therefore also paints over scale marks under the old needle; they come back when the
// overlay is cleared (speed gauge after canvas_QC was set).
//
// A gauge never shows a value it does not have: while the running frequency is not known (no
// answer, before the first one) the overlay is empty, so no needle stands anywhere, and the
// speed readout is blank. A value beyond the scale pins the needle at the end of the scale, in
// red with a red dot at its tip, instead of letting it wrap round to a low reading.
#pragma once

#include <QImage>
#include <QLine>
#include <QPoint>
#include <QWidget>

#include <array>

// Needle geometry, in pixels on the surface; angles in degrees, clockwise from the x axis.
double hz_needle_angle(double hz);                        // 132 + 5.5 * hz
QLine hz_needle(double angle);                            // from (35, 35), length 32
double speed_needle_angle(double raw);                    // 111 + 0.0634 * raw
std::array<QPoint, 3> speed_needle(double angle);         // two base corners, then the tip
// The speed readout for a range value and a raw frequency count (5000 = 50 Hz).
long long speed_readout(int range, double raw);

// Ends of the two scales: 50 Hz on the knob, raw 5000 (50.00 Hz) on the speed dial.
inline constexpr double kHzFullScale = 50.0;
inline constexpr double kSpeedFullScale = 5000.0;
// Where the over-range dot sits: its centre on the pinned needle, and its radius.
QPoint hz_mark_centre(double angle);                      // 27 from the knob centre
QPoint speed_mark_centre(double angle);                   // 70 from the dial centre
inline constexpr int kMarkRadius = 4;

// Colours of the dial faces (used to erase) and of the needles.
inline constexpr QRgb kHzFace = 0xFF36BFBF;      // RGB (54, 191, 191)
inline constexpr QRgb kHzNeedle = 0xFF000000;
inline constexpr QRgb kSpeedFace = 0xFFFFFFFF;
inline constexpr QRgb kSpeedNeedle = 0xFFE3B33F; // RGB (227, 179, 63)
inline constexpr QRgb kOverRange = 0xFFDC0000;   // needle and dot of a value beyond the scale

// A transparent drawing surface with its overlay image.
class GaugeSurface : public QWidget {
    Q_OBJECT
public:
    explicit GaugeSurface(QWidget* parent, QSize size);
    QImage& overlay() { return overlay_; }
    const QImage& overlay() const { return overlay_; }
    // Removes everything drawn, so the pictures under the surface show again.
    void clear();
    // No value is known: no needle stands on the dial until the next value.
    void show_unknown();
    // True while a needle shows a value (false before the first and after show_unknown).
    bool shows_value() const { return shows_value_; }
    // True while the value shown lies beyond the scale and the needle is pinned at its end.
    bool over_range() const { return over_range_; }

protected:
    void paintEvent(QPaintEvent*) override;

    bool shows_value_ = false;
    bool over_range_ = false;

private:
    QImage overlay_;
};

// Frequency gauge: a black line needle, 3 pixels wide, on the knob face.
class HzGauge : public GaugeSurface {
    Q_OBJECT
public:
    explicit HzGauge(QWidget* parent);
    void show_value(double hz);
    double last_angle() const { return a2_cache_; }

private:
    double a2_cache_ = 0;  // angle of the needle drawn last
};

// Speed gauge: a filled triangle needle on the white dial face.
class SpeedGauge : public GaugeSurface {
    Q_OBJECT
public:
    explicit SpeedGauge(QWidget* parent);
    // Clears the surface first when `repaint_first` is set, then erases and draws.
    void show_value(double raw, bool repaint_first);
    double last_angle() const { return a_cache_; }

private:
    double a_cache_ = 0;  // angle of the needle drawn last
};

// The page's gauges (built by the control page; nullptr before).
extern HzGauge* paintbox2;
extern SpeedGauge* paintbox_zz;

// Frequency gauge update with a frequency in Hz.
void canvas_Hz(double a);
// Speed gauge update with the raw running-frequency count: repaints the dial first if
// canvas_QC is set, shows the scale image and readout of the chosen range, then the needle.
// A raw value above the scale shows its true speed in the readout, in red.
void canvas_Speed(double a);
// The running frequency is not known: neither dial shows a needle, the speed readout is blank
// (its placeholder says so) and the speed dial shows the scale ring of the chosen range.
void gauges_show_unknown();
// The range selector changed: on a dial that shows no value the ring follows at once (with a
// value it follows at the next update, together with the readout).
void gauges_range_changed();
