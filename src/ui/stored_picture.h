// A packed picture compiled in, drawn straight from its runs: each paint fills in only the part
// it draws, band by band, through one small buffer shared by all pictures. A picture then needs no
// pixmap of its own; at start-up, the fresh memory for those cost more than drawing them.
#pragma once

#include "ui/picture_pack.h"

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

class QPainter;

class StoredPicture {
public:
    StoredPicture() = default;
    // A missing or damaged resource gives a null picture and a line on the error log.
    explicit StoredPicture(const char* resource);
    StoredPicture(StoredPicture&&) = default;
    StoredPicture& operator=(StoredPicture&&) = default;
    StoredPicture(const StoredPicture&) = delete;
    StoredPicture& operator=(const StoredPicture&) = delete;

    bool isNull() const { return picture_.isNull(); }
    QSize size() const { return picture_.size(); }

    // Draws the part `source` of the picture (clipped to it) with its top-left corner at `target`.
    void draw(QPainter& painter, QPoint target, const QRect& source);

private:
    QByteArray bytes_;
    PackedPicture picture_;
    QImage whole_;  // the picture unpacked, only once it is drawn scaled
};
