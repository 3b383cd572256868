#include "ui/stored_picture.h"

#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Rows filled in at a time: small enough to stay in the cache, large enough that drawing a band
// costs little more than its pixels.
constexpr int kBandRows = 32;

// Pictures are painted on the GUI thread only; one buffer serves them all.
std::vector<std::uint32_t>& band_buffer()
{
    static std::vector<std::uint32_t> band;
    return band;
}

} // namespace

StoredPicture::StoredPicture(const char* resource)
    : bytes_(stored_picture_bytes(resource)), picture_(bytes_)
{
    if (picture_.isNull())
        qWarning("picture %s is missing or damaged", resource);
}

void StoredPicture::draw(QPainter& painter, QPoint target, const QRect& source)
{
    const QRect part = source & QRect(QPoint(), picture_.size());
    if (part.isEmpty())
        return;
    const QPoint shift = target - source.topLeft();
    // Bands meet without a seam only where one picture pixel is one device pixel.
    if (painter.deviceTransform().type() > QTransform::TxTranslate || painter.device()->devicePixelRatio() != 1.0) {
        if (whole_.isNull())
            whole_ = picture_.image();
        painter.drawImage(part.topLeft() + shift, whole_, part);
        return;
    }
    std::vector<std::uint32_t>& band = band_buffer();
    band.resize(std::max(band.size(), std::size_t(part.width()) * kBandRows));
    for (int top = part.top(); top <= part.bottom(); top += kBandRows) {
        const QRect area(part.left(), top, part.width(), std::min(kBandRows, part.bottom() + 1 - top));
        QImage pixels(reinterpret_cast<uchar*>(band.data()), area.width(), area.height(), qsizetype(area.width()) * 4,
                      picture_.format());
        picture_.fill(area, pixels);
        painter.drawImage(area.topLeft() + shift, pixels);
    }
}
