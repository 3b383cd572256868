// The embedded pictures: every resource exists, loads, and has the size and the alpha
// channel (or none) that the pages rely on; the icon is a 32-bit icon file.
#include "picture_resources.h"
#include "ui/pictures.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct PictureCase {
    const char* path;
    int width;
    int height;
    bool alpha;
};

const PictureCase pictureCases[] = {
    {logoBytes, 226, 40, true},
    {backgroundBytes, 1232, 576, true},
    {hubBytes, 46, 46, true},
    {range_750Bytes, 256, 254, true},
    {range_1000Bytes, 256, 254, true},
    {range_1500Bytes, 256, 254, true},
    {range_3000Bytes, 256, 254, true},
    {lampBytes, 37, 36, false},
    {lampErrBytes, 37, 36, false},
    {btn_RUN_FWDBytes, 399, 34, true},
    {btn_RUN_REVBytes, 399, 34, true},
    {btn_JOG_FWDBytes, 399, 34, true},
    {btn_JOG_REVBytes, 399, 34, true},
    {btn_STOPBytes, 399, 34, true},
    {btn_COAST_STOPBytes, 399, 34, true},
    {btn_RESETBytes, 399, 34, true},
    {btn_NULLBytes, 399, 34, true},
    {btn_Reset2Bytes, 360, 29, true},
    {btn_UploadBytes, 360, 29, true},
    {btn_DownloadBytes, 360, 29, true},
    {btn_SaveBytes, 360, 29, true},
    {sidebarBytes, 300, 562, true},
    {expandStatesBytes, 48, 16, true},
};

void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.path; }

class PictureFile : public ::testing::TestWithParam<PictureCase> {};

TEST_P(PictureFile, LoadsWithItsSizeAndAlpha)
{
    registerPictures();
    const PictureCase& c = GetParam();
    ASSERT_TRUE(QFile::exists(QString::fromLatin1(c.path))) << c.path;
    QImageReader reader(QString::fromLatin1(c.path));
    EXPECT_EQ(reader.format(), "png") << c.path;
    const QImage img = reader.read();
    ASSERT_FALSE(img.isNull()) << c.path << ": " << reader.errorString().toStdString();
    EXPECT_EQ(img.width(), c.width) << c.path;
    EXPECT_EQ(img.height(), c.height) << c.path;
    EXPECT_EQ(img.hasAlphaChannel(), c.alpha) << c.path;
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
    registerPictures();
    QFile f(QString::fromLatin1(mainIconBytes));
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

    const QImage img(QString::fromLatin1(mainIconBytes));
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.size(), QSize(128, 128));
    EXPECT_TRUE(img.hasAlphaChannel());
    // Corners are transparent (rounded tile), the middle is opaque.
    EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(img.pixel(64, 64)), 255);
}

}  // namespace
