#include "ui/stored_picture_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTransform>

#include <algorithm>

namespace {

// Rows filled in at a time: small enough to stay in the cache, large enough that drawing a band
// costs little more than its pixels.
constexpr int kBandRows = 32;

} // namespace

StoredPictureView::StoredPictureView(const char* resource, QWidget* parent)
    : QWidget(parent), bytes_(stored_picture_bytes(resource)), picture_(bytes_)
{
    if (picture_.isNull())
        qWarning("picture %s is missing or damaged", resource);
    else
        resize(picture_.size());
}

void StoredPictureView::paintEvent(QPaintEvent* event)
{
    if (picture_.isNull())
        return;
    QPainter painter(this);
    // Bands meet without a seam only where one picture pixel is one device pixel.
    if (painter.deviceTransform().type() > QTransform::TxTranslate || painter.device()->devicePixelRatio() != 1.0) {
        if (whole_.isNull())
            whole_ = picture_.image();
        painter.drawImage(0, 0, whole_);
        return;
    }
    const QRect picture(QPoint(), picture_.size());
    for (const QRect& exposed : event->region()) {
        const QRect part = exposed & picture;
        if (part.isEmpty())
            continue;
        band_.resize(std::max(band_.size(), std::size_t(picture.width()) * kBandRows));
        for (int top = part.top(); top <= part.bottom(); top += kBandRows) {
            const QRect area(part.left(), top, part.width(), std::min(kBandRows, part.bottom() + 1 - top));
            QImage band(reinterpret_cast<uchar*>(band_.data()), area.width(), area.height(),
                        qsizetype(area.width()) * 4, picture_.format());
            picture_.fill(area, band);
            painter.drawImage(area.topLeft(), band);
        }
    }
}
