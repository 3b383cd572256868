// The embedded pictures: every resource loads, has the size and the alpha channel (or none)
// that the pages rely on, and holds the pixels of the committed file it was packed from; the
// icon file is a 32-bit icon file; damaged packed bytes load as nothing, never as garbage.
#include "picture_resources.h"
#include "ui/picture_pack.h"
#include "ui/pictures.h"

#include <QFile>
#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct PictureCase {
    const char* path;
    const char* source;  // the committed file it is packed from, under src/ui/pictures
    int width;
    int height;
    bool alpha;
};

const PictureCase pictureCases[] = {
    {logoBytes, "logo.png", 226, 40, true},
    {backgroundBytes, "background.png", 1232, 576, true},
    {hubBytes, "hub.png", 46, 46, true},
    {range_750Bytes, "range_750.png", 256, 254, true},
    {range_1000Bytes, "range_1000.png", 256, 254, true},
    {range_1500Bytes, "range_1500.png", 256, 254, true},
    {range_3000Bytes, "range_3000.png", 256, 254, true},
    {lampBytes, "lamp.png", 37, 36, false},
    {lampErrBytes, "lamp_err.png", 37, 36, false},
    {btn_RUN_FWDBytes, "btn_RUN_FWD.png", 399, 34, true},
    {btn_RUN_REVBytes, "btn_RUN_REV.png", 399, 34, true},
    {btn_JOG_FWDBytes, "btn_JOG_FWD.png", 399, 34, true},
    {btn_JOG_REVBytes, "btn_JOG_REV.png", 399, 34, true},
    {btn_STOPBytes, "btn_STOP.png", 399, 34, true},
    {btn_COAST_STOPBytes, "btn_COAST_STOP.png", 399, 34, true},
    {btn_RESETBytes, "btn_RESET.png", 399, 34, true},
    {btn_NULLBytes, "btn_NULL.png", 399, 34, true},
    {btn_Reset2Bytes, "btn_Reset2.png", 360, 29, true},
    {btn_UploadBytes, "btn_Upload.png", 360, 29, true},
    {btn_DownloadBytes, "btn_Download.png", 360, 29, true},
    {btn_SaveBytes, "btn_Save.png", 360, 29, true},
    {sidebarBytes, "sidebar.png", 300, 562, true},
    {expandStatesBytes, "expand_states.png", 48, 16, true},
    {mainIconBytes, "icon.ico", 128, 128, true},
};

void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.path; }

QString source_file(const char* name)
{
    return QStringLiteral(ZOLT_SOURCE_DIR "/src/ui/pictures/") + QString::fromLatin1(name);
}

class PictureFile : public ::testing::TestWithParam<PictureCase> {};

TEST_P(PictureFile, LoadsWithItsSizeAndAlpha)
{
    registerPictures();
    const PictureCase& c = GetParam();
    const QPixmap picture = stored_picture(c.path);
    ASSERT_FALSE(picture.isNull()) << c.path;
    EXPECT_EQ(picture.width(), c.width) << c.path;
    EXPECT_EQ(picture.height(), c.height) << c.path;
    EXPECT_EQ(picture.hasAlphaChannel(), c.alpha) << c.path;
}

// The packed picture shows exactly what its committed file shows when that file is loaded as a
// pixmap: a picture drawn anew and not packed again fails here.
TEST_P(PictureFile, HoldsThePixelsOfItsSourceFile)
{
    registerPictures();
    const PictureCase& c = GetParam();
    const QImage source = QPixmap(source_file(c.source)).toImage();
    ASSERT_FALSE(source.isNull()) << c.source;
    const QImage packed = stored_picture(c.path).toImage();
    ASSERT_EQ(packed.size(), source.size()) << c.path;
    EXPECT_EQ(packed.convertToFormat(QImage::Format_ARGB32_Premultiplied),
              source.convertToFormat(QImage::Format_ARGB32_Premultiplied))
        << c.path << " differs from " << c.source;
}

INSTANTIATE_TEST_SUITE_P(AllPictures, PictureFile, ::testing::ValuesIn(pictureCases));

std::uint32_t le(const QByteArray& b, int at, int bytes)
{
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | std::uint8_t(b[at + i]);
    return v;
}

TEST(IconFile, HoldsOne128x128ImageOf32Bits)
{
    QFile f(source_file("icon.ico"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray b = f.readAll();
    ASSERT_GE(b.size(), 6 + 16 + 40);
    EXPECT_EQ(le(b, 0, 2), 0u);    // reserved
    EXPECT_EQ(le(b, 2, 2), 1u);    // type: icon
    EXPECT_EQ(le(b, 4, 2), 1u);    // one image
    EXPECT_EQ(std::uint8_t(b[6]), 128);
    EXPECT_EQ(std::uint8_t(b[7]), 128);
    EXPECT_EQ(le(b, 12, 2), 32u);  // bits per pixel in the directory entry
    const std::uint32_t size = le(b, 14, 4);
    const std::uint32_t offset = le(b, 18, 4);
    ASSERT_EQ(std::uint64_t(offset) + size, std::uint64_t(b.size()));
    // The image itself: a bitmap header whose depth is 32 bits as well.
    EXPECT_EQ(le(b, int(offset), 4), 40u);
    EXPECT_EQ(le(b, int(offset) + 4, 4), 128u);
    EXPECT_EQ(le(b, int(offset) + 14, 2), 32u);

    const QImage img(source_file("icon.ico"));
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.size(), QSize(128, 128));
    EXPECT_TRUE(img.hasAlphaChannel());
    // Corners are transparent (rounded tile), the middle is opaque.
    EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(img.pixel(64, 64)), 255);
}

QImage small_picture(bool alpha)
{
    QImage image(5, 3, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(40 * x, 80 * y, 7, alpha ? 60 * x : 255));
    return image;
}

TEST(PackedPicture, UnpacksToThePixelsPacked)
{
    for (bool alpha : {true, false}) {
        const QImage image = small_picture(alpha);
        const QImage back = unpack_picture(pack_picture(image));
        ASSERT_FALSE(back.isNull());
        EXPECT_EQ(back.hasAlphaChannel(), alpha);
        // As a pixmap holds it: premultiplied where there is alpha.
        EXPECT_EQ(back, image.convertToFormat(alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32));
    }
}

TEST(PackedPicture, DamagedBytesLoadAsNothing)
{
    const QByteArray good = pack_picture(small_picture(true));
    auto with = [&](int at, char value) {
        QByteArray b = good;
        b[at] = value;
        return b;
    };
    // Runs that fill another number of pixels than the header says (here: the pixels of a
    // 5x3 picture under a 6x3 and a 5x2 header), and a run longer than what is left.
    QByteArray wider = good, lower = good;
    wider[4] = 6;
    lower[8] = 2;
    QByteArray overlong = good;
    overlong[16 + 3] = char(0x7F);
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"nothing", QByteArray()},
        {"header only", good.left(16)},
        {"cut in the stream", good.left(good.size() - 5)},
        {"another magic", with(0, 'P')},
        {"zero width", with(4, 0)},
        {"width over the limit", with(6, 1)},
        {"alpha flag 2", with(12, 2)},
        {"runs short of the pixels", wider},
        {"runs beyond the pixels", lower},
        {"a run past the end", overlong},
        {"a run of none", with(16, 0)},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(unpack_picture(c.bytes).isNull()) << c.what;
}

TEST(PackedPicture, AMissingResourceIsAnEmptyPixmap)
{
    EXPECT_TRUE(stored_picture(":/pictures/no_such_picture.zpix").isNull());
}

}  // namespace
