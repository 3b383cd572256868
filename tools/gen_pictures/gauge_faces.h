// Dial faces painted into the control page background, in page coordinates.
#pragma once

#include <QPainter>

// White speed dial face with steel bezel around the dial centre, and the word "Range"
// above the range selector.
void paintSpeedDialFace(QPainter& p);
// 0..50 Hz frequency knob: teal face, bezel, marks and labels matching the needle.
void paintFrequencyKnob(QPainter& p);
