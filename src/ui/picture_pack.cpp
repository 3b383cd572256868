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
constexpr int kHeaderSize = 16;
constexpr std::uint32_t kLargestSide = 8192;
constexpr std::uint32_t kRepeat = 0x80000000u;
// Equal pixels shorter than this are cheaper to keep among the literal ones.
constexpr std::size_t kShortestRepeat = 3;

void put32(QByteArray& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
}

std::uint32_t get32(const char* p)
{
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= std::uint32_t(std::uint8_t(p[i])) << (8 * i);
    return v;
}

void put_literals(QByteArray& out, const std::uint32_t* first, std::size_t count)
{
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
        if (end - i >= kShortestRepeat) {
            put_literals(packed, all.data() + literal_from, i - literal_from);
            put32(packed, kRepeat | std::uint32_t(end - i));
            put32(packed, all[i]);
            literal_from = end;
        }
        i = end;
    }
    put_literals(packed, all.data() + literal_from, all.size() - literal_from);
    return packed;
}

QImage unpack_picture(QByteArrayView packed)
{
    if (packed.size() < kHeaderSize || std::memcmp(packed.data(), kMagic, 4) != 0)
        return {};
    const std::uint32_t width = get32(packed.data() + 4), height = get32(packed.data() + 8),
                        alpha = get32(packed.data() + 12);
    if (width < 1 || height < 1 || width > kLargestSide || height > kLargestSide || alpha > 1)
        return {};
    QImage image(int(width), int(height), alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (image.isNull() || image.bytesPerLine() != qsizetype(width) * 4)
        return {};
    auto* out = reinterpret_cast<std::uint32_t*>(image.bits());
    const std::size_t total = std::size_t(width) * height;
    std::size_t filled = 0;
    const char* in = packed.data() + kHeaderSize;
    const char* const end = packed.data() + packed.size();
    while (in < end) {
        if (end - in < 4)
            return {};
        const std::uint32_t word = get32(in);
        in += 4;
        const std::size_t count = word & ~kRepeat;
        if (count == 0 || count > total - filled)
            return {};
        if (word & kRepeat) {
            if (end - in < 4)
                return {};
            std::fill_n(out + filled, count, get32(in));
            in += 4;
        } else {
            if (std::size_t(end - in) / 4 < count)
                return {};
            qFromLittleEndian<std::uint32_t>(in, qsizetype(count), out + filled);
            in += 4 * count;
        }
        filled += count;
    }
    if (filled != total)
        return {};
    return image;
}

QPixmap stored_picture(const char* resource)
{
    const QResource file(QString::fromUtf8(resource));
    QImage image;
    if (file.isValid())
        image = unpack_picture(file.uncompressedData());
    if (image.isNull()) {
        qWarning("picture %s is missing or damaged", resource);
        return {};
    }
    return QPixmap::fromImage(std::move(image));
}
