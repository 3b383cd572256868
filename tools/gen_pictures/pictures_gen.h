// The drawing functions of the picture generator, one per embedded picture.
#pragma once

#include "paint_kit.h"

#include <QColor>
#include <QImage>
#include <QString>

QImage drawBackground();                 // control page background, 1232x576
QImage drawRangeRing(int range);         // speed scale ring, 256x254
QImage drawHub();                        // speed dial hub, 46x46
QImage drawLamp(LampColour colour);      // lit status lamp, 37x36, opaque

// Button strips of three frames: normal, mouse-over, pressed (grey).
QImage drawCommandButton(const QString& word, const QColor& base);   // 399x34
QImage drawListButton(const QString& word, const QColor& base);      // 360x29

QImage drawSidebar();                    // parameter page side bar, 300x562
QImage drawExpandStates();               // list state images, 48x16, transparent blank frame

QImage drawLogo();                       // maker's logo, 2428x428 (stored shrunk to 226x40)
QImage drawIcon(int size = 128);          // application icon, size x size (128 in the tool)

// Writes img as a 32-bit icon file with one image (BMP payload).
bool writeIcoFile(const QImage& img, const QString& path);
