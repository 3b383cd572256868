// A stored picture shown at its natural size and filled in from its packed runs, band by band, as
// it is painted. A page-sized picture then needs no page-sized pixmap: at start-up, the fresh
// memory for one costs more than drawing the picture itself.
#pragma once

#include "ui/picture_pack.h"

#include <QByteArray>
#include <QImage>
#include <QWidget>

#include <cstdint>
#include <vector>

class StoredPictureView : public QWidget {
public:
    // A missing or damaged resource shows nothing and leaves a line on the error log.
    StoredPictureView(const char* resource, QWidget* parent);

    QSize sizeHint() const override { return picture_.size(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QByteArray bytes_;
    PackedPicture picture_;
    std::vector<std::uint32_t> band_;  // pixels of one band, kept from one paint to the next
    QImage whole_;                      // the picture unpacked, only where it is drawn scaled
};
