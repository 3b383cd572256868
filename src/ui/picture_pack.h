// The tool's pictures as they are compiled in: the pixels exactly as a pixmap holds them
// (premultiplied ARGB32, or RGB32 for opaque pictures), as runs of equal pixels behind a small
// header (the resource compiler compresses the file further). Loading one fills the runs in, with
// no image decoder, colour conversion or plugin look-up, which keeps start-up short. tools/gen_pictures writes them beside the PNG files they are
// made from; a test holds every one equal to its PNG pixel for pixel.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QPixmap>

// Packs a picture: opaque pictures as RGB32, others as premultiplied ARGB32.
QByteArray pack_picture(const QImage& image);

// The picture in packed bytes, or a null image when the bytes are not a whole packed picture.
QImage unpack_picture(QByteArrayView packed);

// The packed picture compiled in under a resource path (":/pictures/…"). A missing or damaged
// resource gives an empty pixmap and a line on the error log, never a crash.
QPixmap stored_picture(const char* resource);
