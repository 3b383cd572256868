/*
 * Converts pictures to and from a run-length format and reads back any rectangle of a packed one.
 * Packing flattens the image into one pixel sequence and writes literal and repeat runs. Reading
 * goes the other way in two stages: the PackedPicture constructor checks the whole run list once
 * and notes where each row starts, then fill() jumps to a row through that table and walks the
 * runs without bounds checks of its own. The remaining functions chain these steps from resource
 * bytes to a pixmap.
 */
#include "ui/picture_pack.h"

#include <QResource>
#include <QtEndian>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Header: "ZPX1", then width, height and 1 (alpha) or 0 (opaque), each 32 bits little-endian.
// Runs follow, each a 32-bit word: with the top bit set, the next pixel repeated (word & 0x7FFFFFFF)
// times; without it, that many pixels as they are. The runs fill the rows top to bottom and end
// exactly at the last pixel.
constexpr char kMagic[4] = {'Z', 'P', 'X', '1'};
// Four magic bytes plus three 32-bit words; the first run starts at this offset.
constexpr int kHeaderSize = 16;
// With both sides at most 8192, a picture has at most 67,108,864 pixels, so a valid run count
// never reaches the kRepeat bit.
constexpr std::uint32_t kLargestSide = 8192;
constexpr std::uint32_t kRepeat = 0x80000000u;
// Equal pixels shorter than this are cheaper to keep among the literal ones.
constexpr std::size_t kShortestRepeat = 3;

void put32(QByteArray& out, std::uint32_t v)
{
    // Lowest byte first whatever the host's byte order: 0x80000004 is stored as 04 00 00 80.
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
}

std::uint32_t get32(const char* p)
{
    // Reads through a plain byte pointer, so p needs no alignment, but four bytes must be readable
    // there.
    return qFromLittleEndian<std::uint32_t>(p);
}

void put_literals(QByteArray& out, const std::uint32_t* first, std::size_t count)
{
    // Nothing is pending when a repeat opens the picture, follows another repeat or ends it. A run
    // of zero pixels must not be written, as the PackedPicture constructor rejects it.
    if (count == 0)
        return;
    put32(out, std::uint32_t(count));
    for (std::size_t i = 0; i < count; ++i)
        put32(out, first[i]);
}

} // namespace

QByteArray pack_picture(const QImage& image)
{
    const bool alpha = image.hasAlphaChannel();
    const QImage pixels = image.convertToFormat(alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    std::vector<std::uint32_t> all;
    all.reserve(std::size_t(pixels.width()) * pixels.height());
    for (int y = 0; y < pixels.height(); ++y) {
        // Copying row by row leaves out any padding at the end of a scan line, and lets a run
        // continue from one row into the next.
        const auto* row = reinterpret_cast<const std::uint32_t*>(pixels.constScanLine(y));
        all.insert(all.end(), row, row + pixels.width());
    }
    QByteArray packed(kMagic, 4);
    put32(packed, std::uint32_t(pixels.width()));
    put32(packed, std::uint32_t(pixels.height()));
    put32(packed, alpha ? 1 : 0);
    std::size_t literal_from = 0, i = 0;
    while (i < all.size()) {
        std::size_t end = i + 1;
        while (end < all.size() && all[end] == all[i])
            ++end;
        // Shorter repeats stay pending, as literal_from does not move. For A B B C C C C, the
        // literal run 3, A, B, B is written first, then kRepeat | 4 and C.
        if (end - i >= kShortestRepeat) {
            put_literals(packed, all.data() + literal_from, i - literal_from);
            put32(packed, kRepeat | std::uint32_t(end - i));
            put32(packed, all[i]);
            literal_from = end;
        }
        i = end;
    }
    // Pixels after the last long repeat are still pending here.
    put_literals(packed, all.data() + literal_from, all.size() - literal_from);
    return packed;
}

PackedPicture::PackedPicture(QByteArrayView packed)
{
    if (packed.size() < kHeaderSize || std::memcmp(packed.data(), kMagic, 4) != 0)
        return;
    const std::uint32_t width = get32(packed.data() + 4), height = get32(packed.data() + 8),
                        alpha = get32(packed.data() + 12);
    if (width < 1 || height < 1 || width > kLargestSide || height > kLargestSide || alpha > 1)
        return;
    // One pass over the runs: each must fit in what is left of the picture and in the bytes, and
    // together they must fill it exactly. Where a row begins is noted on the way.
    std::vector<RowStart> rows;
    rows.reserve(height);
    const std::size_t total = std::size_t(width) * height;
    std::size_t filled = 0;
    std::size_t at = kHeaderSize;
    const std::size_t end = std::size_t(packed.size());
    while (at < end) {
        if (end - at < 4)
            return;
        const std::uint32_t word = get32(packed.data() + at);
        const std::size_t count = word & ~kRepeat;
        const std::size_t pixel_bytes = (word & kRepeat) ? 4 : 4 * count;
        // The count is tested against the pixels left before the byte length is used. Both
        // subtractions cannot wrap, since filled never passes total and four bytes are known to
        // remain.
        if (count == 0 || count > total - filled || end - at - 4 < pixel_bytes)
            return;
        // Notes each row whose first pixel lies in this run. At width 4, a repeat of 6 at byte 16
        // gives rows 0 and 1 as {16, 0} and {16, 4}; a literal run of 6 at byte 24 then gives row
        // 2 as {24, 2}.
        while (rows.size() < height && rows.size() * width < filled + count)
            rows.push_back({std::uint32_t(at), std::uint32_t(rows.size() * width - filled)});
        filled += count;
        at += 4 + pixel_bytes;
    }
    if (filled != total)
        return;
    // Members are set only after every check has passed, so rejected bytes leave rows_ empty,
    // which is what isNull() tests.
    bytes_ = packed;
    width_ = int(width);
    height_ = int(height);
    alpha_ = alpha == 1;
    rows_ = std::move(rows);
}

QImage::Format PackedPicture::format() const
{
    return alpha_ ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
}

void PackedPicture::fill(const QRect& area, QImage& out) const
{
    // These checks keep the row index and the run walk below within what the constructor verified.
    if (isNull() || area.isEmpty() || !QRect(QPoint(), size()).contains(area) || out.size() != area.size()
        || out.format() != format())
        return;
    for (int y = 0; y < area.height(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(out.scanLine(y));
        const RowStart& start = rows_[std::size_t(area.top() + y)];
        std::size_t at = start.run;
        // The skip can reach past the first run. In the 4-wide example, column 3 of row 1 gives 4
        // + 3 = 7; the run of 6 is passed, and reading starts at pixel 1 of the next.
        std::size_t skip = std::size_t(start.into) + std::size_t(area.left());
        std::size_t wanted = std::size_t(area.width());
        while (wanted > 0) {
            const char* run = bytes_.data() + at;
            const std::uint32_t word = get32(run);
            const std::size_t count = word & ~kRepeat;
            const bool repeat = word & kRepeat;
            if (skip < count) {
                // A run may go on into later rows, so only what this row still wants is taken.
                const std::size_t n = std::min(count - skip, wanted);
                if (repeat)
                    std::fill_n(row, n, get32(run + 4));
                else
                    qFromLittleEndian<std::uint32_t>(run + 4 + 4 * skip, qsizetype(n), row);
                row += n;
                wanted -= n;
                skip = 0;
            } else {
                skip -= count;
            }
            at += 4 + (repeat ? 4 : 4 * count);
        }
    }
}

QImage PackedPicture::image() const
{
    if (isNull())
        return {};
    QImage image(size(), format());
    // QImage is null when its pixel memory cannot be allocated.
    if (image.isNull())
        return {};
    fill(QRect(QPoint(), size()), image);
    return image;
}

QImage unpack_picture(QByteArrayView packed)
{
    return PackedPicture(packed).image();
}

QByteArray stored_picture_bytes(const char* resource)
{
    const QResource file(QString::fromUtf8(resource));
    return file.isValid() ? file.uncompressedData() : QByteArray();
}

QPixmap stored_picture(const char* resource)
{
    // The temporary byte array lives until the end of this statement, by which time the image
    // holds its own pixels.
    QImage image = unpack_picture(stored_picture_bytes(resource));
    if (image.isNull()) {
        qWarning("picture %s is missing or damaged", resource);
        return {};
    }
    return QPixmap::fromImage(std::move(image));
}
