// Shared colours, fonts and drawing helpers of the picture generator, so that every
// picture of the tool uses one palette and one set of shapes.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <QString>

namespace pal {
inline const QColor page{223, 223, 231};        // page panel colour of both pages
inline const QColor cardTop{249, 250, 252};
inline const QColor cardBottom{238, 239, 244};
inline const QColor cardBorder{178, 182, 194};
inline const QColor ink{38, 46, 58};            // main text
inline const QColor inkSoft{98, 106, 120};      // captions, secondary text
inline const QColor rule{204, 207, 216};        // thin separator lines
inline const QColor teal{22, 160, 160};         // accent, same as the monitor boxes
inline const QColor tealDark{14, 116, 122};
inline const QColor knobFace{54, 191, 191};     // frequency knob face (needle erase colour)
inline const QColor dialFace{255, 255, 255};    // speed dial face (needle erase colour)
inline const QColor needle{227, 179, 63};       // speed needle
inline const QColor steelLight{176, 182, 192};
inline const QColor steelDark{104, 110, 122};
inline const QColor steelEdge{62, 68, 80};
inline const QColor socketRecess{58, 64, 74};   // behind the lamp: socket and lamp corners
}  // namespace pal

// DejaVu Sans at a pixel size; it ships with every Debian desktop.
QFont uiFont(int pixelSize, QFont::Weight weight = QFont::Normal);

// An ARGB image of the given size, cleared to transparent.
QImage transparentImage(int w, int h);
// An opaque RGB image of the given size, filled with one colour.
QImage opaqueImage(int w, int h, const QColor& fill);

// A painter with antialiasing for shapes, text and images.
void setupPainter(QPainter& p);

// Point at radius r and angle deg (clockwise from +x, screen y downwards) around c.
QPointF polar(QPointF c, double r, double deg);

// Raised panel with soft shadow, light gradient and thin border.
void drawCard(QPainter& p, const QRectF& r);
// Small upper-case caption with a teal marker bar on its left; (x, y) is the top-left.
void drawCaption(QPainter& p, double x, double y, const QString& text);

// Lamp socket: a steel bezel around the lamp's 37x36 recess with an unlit lens in it.
// lampTopLeft is where the lit lamp picture is placed over it.
void drawLampSocket(QPainter& p, QPointF lampTopLeft);
// The colour a lit lamp shows: green for a state, red for a fault.
enum class LampColour { Green, Red };
// The lens of a lamp (lit or unlit) centred in a 37x36 rectangle at topLeft.
void drawLampLens(QPainter& p, QPointF topLeft, bool lit, LampColour colour = LampColour::Green);

inline constexpr int lampWidth = 37;
inline constexpr int lampHeight = 36;
