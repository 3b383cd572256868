// The two needle gauges of the control page: the frequency knob (0-50 Hz) and the speed dial.
//
// Each gauge is a transparent surface lying over its dial pictures. The surface keeps an
// overlay image on which needles are drawn and erased: every update first draws the needle of
// the previous update once more in the colour of the dial face, then the new needle. Erasing
// therefore also paints over scale marks under the old needle; they come back when the
// overlay is cleared (speed gauge after canvas_QC was set).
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

// Colours of the dial faces (used to erase) and of the needles.
inline constexpr QRgb kHzFace = 0xFF36BFBF;      // RGB (54, 191, 191)
inline constexpr QRgb kHzNeedle = 0xFF000000;
inline constexpr QRgb kSpeedFace = 0xFFFFFFFF;
inline constexpr QRgb kSpeedNeedle = 0xFFE3B33F; // RGB (227, 179, 63)

// A transparent drawing surface with its overlay image.
class GaugeSurface : public QWidget {
    Q_OBJECT
public:
    explicit GaugeSurface(QWidget* parent, QSize size);
    QImage& overlay() { return overlay_; }
    const QImage& overlay() const { return overlay_; }
    // Removes everything drawn, so the pictures under the surface show again.
    void clear();

protected:
    void paintEvent(QPaintEvent*) override;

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
void canvas_Speed(double a);
