/*
 * Shows a packed picture as a widget sized to it, repainting only the exposed rectangles.
 */
#include "ui/stored_picture_view.h"

#include <QPaintEvent>
#include <QPainter>

StoredPictureView::StoredPictureView(const char* resource, QWidget* parent)
    : QWidget(parent), picture_(resource)
{
    if (!picture_.isNull())
        resize(picture_.size());
}

void StoredPictureView::paintEvent(QPaintEvent* event)
{
    if (picture_.isNull())
        return;
    QPainter painter(this);
    // Widget and picture coordinates coincide, so one rectangle gives both target and source.
    for (const QRect& exposed : event->region())
        picture_.draw(painter, exposed.topLeft(), exposed);
}
