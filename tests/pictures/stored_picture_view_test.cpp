// Pictures filled in from their packed runs: any part of a packed picture comes out as the same
// part of the whole, and the page background drawn band by band looks exactly like the same
// picture drawn as a pixmap, whole or in part, and scaled.
#include "picture_resources.h"
#include "ui/picture_pack.h"
#include "ui/pictures.h"
#include "ui/stored_picture_view.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

// 6x4 pixels whose runs cross rows: a repeat run from the end of row 0 into row 1, a literal run
// inside row 1, a repeat run from the last pixel of row 1 through all of row 2, then literals.
QImage runs_across_rows(bool alpha)
{
    const QRgb a = qRgba(200, 10, 10, 255), b = qRgba(10, 200, 10, 128), c = qRgba(10, 10, 200, 64),
               r = qRgba(90, 90, 90, 255), g = qRgba(30, 160, 160, 200), h = qRgba(250, 250, 0, 10),
               i = qRgba(1, 2, 3, 255), d = qRgba(4, 5, 6, 77), e = qRgba(7, 8, 9, 255), f = qRgba(60, 0, 60, 30);
    const QRgb pixels[4][6] = {
        {a, b, c, r, r, r},
        {r, r, d, e, f, g},
        {g, g, g, g, g, g},
        {h, i, h, i, h, i},
    };
    QImage image(6, 4, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            image.setPixel(x, y, alpha ? pixels[y][x] : (pixels[y][x] | 0xFF000000u));
    return image.convertToFormat(alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
}

TEST(PackedPictureParts, EveryPartIsThatPartOfTheWhole)
{
    const QRect areas[] = {
        {0, 0, 6, 4},  // all
        {0, 0, 1, 1},  // the first pixel
        {5, 3, 1, 1},  // the last
        {5, 1, 1, 1},  // the first pixel of a run that goes on into the next row
        {3, 0, 3, 2},  // inside a repeat run that crosses a row
        {1, 1, 4, 2},
        {0, 3, 6, 1},  // the last row
        {5, 0, 1, 4},  // a column
        {2, 2, 2, 2},
    };
    for (bool alpha : {true, false}) {
        const QImage whole = runs_across_rows(alpha);
        const QByteArray packed = pack_picture(whole);
        const PackedPicture picture(packed);
        ASSERT_FALSE(picture.isNull());
        ASSERT_EQ(picture.size(), whole.size());
        for (const QRect& area : areas) {
            QImage part(area.size(), picture.format());
            part.fill(Qt::black);
            picture.fill(area, part);
            EXPECT_EQ(part, whole.copy(area)) << "alpha " << alpha << " area " << area.x() << "," << area.y()
                                              << " " << area.width() << "x" << area.height();
        }
    }
}

TEST(PackedPictureParts, AnAreaOutsideThePictureWritesNothing)
{
    const QByteArray packed = pack_picture(runs_across_rows(true));
    const PackedPicture picture(packed);
    for (const QRect& area : {QRect(4, 0, 3, 1), QRect(0, 3, 1, 2), QRect(-1, 0, 2, 2)}) {
        QImage part(area.size(), picture.format());
        part.fill(Qt::black);
        const QImage before = part;
        picture.fill(area, part);
        EXPECT_EQ(part, before);
    }
}

// The page background on a coloured page, once as the band-by-band view and once as a pixmap in
// a label, which is how it used to be shown.
struct Page {
    std::unique_ptr<QWidget> page;
    explicit Page(bool as_view)
        : page(std::make_unique<QWidget>())
    {
        page->resize(1300, 640);
        page->setAutoFillBackground(true);
        QPalette palette = page->palette();
        palette.setColor(QPalette::Window, QColor(70, 110, 150));
        page->setPalette(palette);
        QWidget* picture = nullptr;
        if (as_view) {
            picture = new StoredPictureView(backgroundBytes, page.get());
        } else {
            auto* label = new QLabel(page.get());
            label->setPixmap(stored_picture(backgroundBytes));
            label->setAttribute(Qt::WA_TranslucentBackground);
            picture = label;
        }
        picture->setGeometry(30, 30, 1232, 576);
    }
    QImage render(const QRegion& region, qreal ratio) const
    {
        QImage image(page->size() * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::white);
        page->render(&image, QPoint(), region);
        return image;
    }
};

TEST(StoredPictureView, LooksExactlyLikeThePictureAsAPixmap)
{
    registerPictures();
    const Page view(true), label(false);
    const struct {
        const char* what;
        QRegion region;
        qreal ratio;
    } cases[] = {
        {"the whole page", QRegion(), 1.0},
        {"the speed dial's square", QRegion(491, 109, 256, 254), 1.0},
        {"two parts, one over the picture's edge", QRegion(0, 0, 120, 90) + QRegion(1200, 560, 100, 80), 1.0},
        {"a thin strip across the panels", QRegion(0, 333, 1300, 3), 1.0},
        {"scaled twice", QRegion(), 2.0},
        {"scaled by 1.25", QRegion(), 1.25},
    };
    for (const auto& c : cases) {
        const QImage shown = view.render(c.region, c.ratio);
        EXPECT_EQ(shown, label.render(c.region, c.ratio)) << c.what;
        // and it is not blank where the picture's panels are
        EXPECT_NE(shown.pixelColor(QPoint(300, 300) * c.ratio), QColor(70, 110, 150)) << c.what;
    }
}

TEST(StoredPictureView, AMissingPictureShowsNothingAndDoesNotCrash)
{
    QWidget page;
    page.resize(100, 100);
    auto render = [&page] {
        QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
        page.render(&image);
        return image;
    };
    const QImage without = render();
    auto* view = new StoredPictureView(":/pictures/no_such_picture.zpix", &page);
    view->setGeometry(0, 0, 100, 100);
    EXPECT_EQ(render(), without);
}

}  // namespace
