// The tool's pictures as they are compiled in: the pixels exactly as a pixmap holds them
// (premultiplied ARGB32, or RGB32 for opaque pictures), as runs of equal pixels behind a small
// header. Loading one fills the runs in, with no image decoder, colour conversion or plugin
// look-up, which keeps start-up short. tools/gen_pictures writes them beside the PNG files they
// are made from; a test holds every one equal to its PNG pixel for pixel.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <vector>

// Packs a picture: opaque pictures as RGB32, others as premultiplied ARGB32.
QByteArray pack_picture(const QImage& image);

// A packed picture read where it lies: its size, its format and where each row starts among the
// runs, so that any part of it can be filled in without unpacking the rest. The bytes must outlive
// it. Bytes that are not a whole packed picture give a null one.
class PackedPicture {
public:
    PackedPicture() = default;
    explicit PackedPicture(QByteArrayView packed);

    bool isNull() const { return rows_.empty(); }
    QSize size() const { return {width_, height_}; }
    QImage::Format format() const;

    // Writes the pixels of `area` into `out`. The area must lie inside the picture, and `out` must
    // have its size and the picture's format; otherwise nothing is written.
    void fill(const QRect& area, QImage& out) const;
    // The whole picture.
    QImage image() const;

private:
    struct RowStart {
        std::uint32_t run;   // byte offset of the run that holds the row's first pixel
        std::uint32_t into;  // how many of that run's pixels come before it
    };
    QByteArrayView bytes_;
    int width_ = 0;
    int height_ = 0;
    bool alpha_ = false;
    std::vector<RowStart> rows_;
};

// The picture in packed bytes, or a null image when the bytes are not a whole packed picture.
QImage unpack_picture(QByteArrayView packed);

// The packed bytes compiled in under a resource path, or none when there is no such resource.
// The resources are stored uncompressed, so this refers to them without a copy.
QByteArray stored_picture_bytes(const char* resource);

// The packed picture compiled in under a resource path (":/pictures/…"). A missing or damaged
// resource gives an empty pixmap and a line on the error log, never a crash.
QPixmap stored_picture(const char* resource);
