// A stored picture shown at its natural size, drawn straight from its packed runs: a page-sized
// picture needs no page-sized pixmap.
#pragma once

#include "ui/stored_picture.h"

#include <QWidget>

class StoredPictureView : public QWidget {
public:
    // A missing or damaged resource shows nothing and leaves a line on the error log.
    StoredPictureView(const char* resource, QWidget* parent);

    QSize sizeHint() const override { return picture_.size(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    StoredPicture picture_;
};
