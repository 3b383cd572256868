// Icon file writer: one 32-bit image stored as a bottom-up BGRA bitmap with its AND mask.
// Written by hand so that the icon does not depend on an image plugin being present.
#include "pictures_gen.h"

#include <QFile>

#include <cstdint>
#include <vector>

namespace {

void put16(std::vector<char>& out, std::uint16_t v)
{
    out.push_back(char(v & 0xFF));
    out.push_back(char(v >> 8));
}

void put32(std::vector<char>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(char((v >> (8 * i)) & 0xFF));
}

}  // namespace

bool writeIcoFile(const QImage& source, const QString& path)
{
    const QImage img = source.convertToFormat(QImage::Format_ARGB32);
    const int w = img.width(), h = img.height();
    if (w < 1 || w > 256 || h < 1 || h > 256)
        return false;
    const std::uint32_t maskStride = ((w + 31) / 32) * 4;
    const std::uint32_t pixelBytes = std::uint32_t(w) * h * 4;
    const std::uint32_t maskBytes = maskStride * h;
    const std::uint32_t dibBytes = 40 + pixelBytes + maskBytes;

    std::vector<char> out;
    // ICONDIR: reserved, type 1 (icon), one entry.
    put16(out, 0);
    put16(out, 1);
    put16(out, 1);
    // ICONDIRENTRY: width, height (0 means 256), colours, reserved, planes, bits, size, offset.
    out.push_back(char(w == 256 ? 0 : w));
    out.push_back(char(h == 256 ? 0 : h));
    out.push_back(0);
    out.push_back(0);
    put16(out, 1);
    put16(out, 32);
    put32(out, dibBytes);
    put32(out, 6 + 16);
    // BITMAPINFOHEADER; the height counts the colour rows and the mask rows.
    put32(out, 40);
    put32(out, std::uint32_t(w));
    put32(out, std::uint32_t(2 * h));
    put16(out, 1);
    put16(out, 32);
    put32(out, 0);            // BI_RGB
    put32(out, pixelBytes + maskBytes);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    // Colour rows, bottom-up, BGRA with straight alpha.
    for (int y = h - 1; y >= 0; --y) {
        const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            out.push_back(char(qBlue(row[x])));
            out.push_back(char(qGreen(row[x])));
            out.push_back(char(qRed(row[x])));
            out.push_back(char(qAlpha(row[x])));
        }
    }
    // AND mask, bottom-up: a set bit marks a fully transparent pixel.
    for (int y = h - 1; y >= 0; --y) {
        const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        std::vector<char> bits(maskStride, 0);
        for (int x = 0; x < w; ++x)
            if (qAlpha(row[x]) == 0)
                bits[x / 8] = char(bits[x / 8] | (0x80 >> (x % 8)));
        out.insert(out.end(), bits.begin(), bits.end());
    }

    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(out.data(), qint64(out.size())) == qint64(out.size());
}
