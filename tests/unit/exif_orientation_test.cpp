// Phone photos turned the right way up: the EXIF orientation of a JPEG file, on files the writer
// makes with an APP1 block put in by hand.

#include <gtest/gtest.h>

#include "core/dibimage.h"
#include "core/image_lock.h"
#include "formats/dispatch.h"
#include "formats/exif_orientation.h"
#include "services/settings.h"
#include "tests/unit/test_support.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The TIFF body of an EXIF block: an unrelated tag, then the orientation tag with this value
// and type, in either byte order.
Bytes exifBody(int orientation, bool bigEndian = false, int type = 3) {
    Bytes b = {'E', 'x', 'i', 'f', 0, 0};
    auto u16 = [&](unsigned v) {
        if (bigEndian) b.insert(b.end(), {std::uint8_t(v >> 8), std::uint8_t(v)});
        else b.insert(b.end(), {std::uint8_t(v), std::uint8_t(v >> 8)});
    };
    auto u32 = [&](std::uint32_t v) {
        if (bigEndian) { u16(v >> 16); u16(v & 0xFFFF); }
        else { u16(v & 0xFFFF); u16(v >> 16); }
    };
    b.insert(b.end(), bigEndian ? std::initializer_list<std::uint8_t>{'M', 'M'} : std::initializer_list<std::uint8_t>{'I', 'I'});
    u16(42);
    u32(8);
    u16(2);                                    // entries
    u16(0x010F); u16(2); u32(4); u32(0x00414243);  // make: "CBA" in place
    u16(0x0112); u16(type); u32(1); u16(orientation); u16(0);
    u32(0);                                    // no next directory
    return b;
}

// The file with an APP1 segment of this body after its first segment (the writer's JFIF block).
Bytes withApp1(const Bytes& jpeg, const Bytes& body) {
    const std::size_t at = 4 + ((std::size_t(jpeg[4]) << 8) | jpeg[5]);
    Bytes out(jpeg.begin(), jpeg.begin() + at);
    const std::size_t length = body.size() + 2;
    out.insert(out.end(), {0xFF, 0xE1, std::uint8_t(length >> 8), std::uint8_t(length)});
    out.insert(out.end(), body.begin(), body.end());
    out.insert(out.end(), jpeg.begin() + at, jpeg.end());
    return out;
}

// Where the pixel shown at (x, y) lies in the picture as stored (w x h), for each orientation.
std::pair<int, int> storedPixel(int orientation, int x, int y, int w, int h) {
    switch (orientation) {
    case 2: return {w - 1 - x, y};
    case 3: return {w - 1 - x, h - 1 - y};
    case 4: return {x, h - 1 - y};
    case 5: return {y, x};
    case 6: return {y, h - 1 - x};
    case 7: return {w - 1 - y, h - 1 - x};
    case 8: return {w - 1 - y, x};
    default: return {x, y};
    }
}

class ExifOrientationTest : public ::testing::Test {
protected:
    ExifOrientationTest() {
        engine.settings = &settings;
        DIBImage picture;
        EXPECT_TRUE(picture.Create(w, h, true, nullptr, 0, 0));
        {
            ImageLock lock(picture);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    std::uint8_t* p = picture.RowPtr(y) + 3 * x;
                    p[0] = std::uint8_t(x * 20);
                    p[1] = std::uint8_t(y * 30);
                    p[2] = std::uint8_t(x == 0 && y == 0 ? 255 : 60);
                }
        }
        picture.SetFormat(Jpeg);
        const std::string path = dir.file("plain.jpg");
        EXPECT_TRUE(saveFile(engine, picture, path));
        plain = readBytes(path);
        EXPECT_TRUE(loadFile(engine, stored, path));
    }

    bool load(const Bytes& bytes, DIBImage& image) {
        const std::string path = dir.file("photo.jpg");
        writeBytes(path, bytes);
        return loadFile(engine, image, path);
    }

    // The image shows the stored picture as the orientation says, pixel for pixel.
    void expectShownAs(DIBImage& image, int orientation) {
        const bool turned = orientation >= 5;
        ASSERT_EQ(image.Width(), turned ? h : w);
        ASSERT_EQ(image.Height(), turned ? w : h);
        ImageLock a(image), b(stored);
        int wrong = 0;
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < image.Width(); ++x) {
                const auto [sx, sy] = storedPixel(orientation, x, y, w, h);
                wrong += std::memcmp(image.RowPtr(y) + 3 * x, stored.RowPtr(sy) + 3 * sx, 3) != 0;
            }
        EXPECT_EQ(wrong, 0);
    }

    HostFixture fixture;
    TempDir dir;
    Settings settings;
    Engine engine;
    const int w = 11, h = 7;
    Bytes plain;
    DIBImage stored;
};

TEST_F(ExifOrientationTest, EveryOrientationIsShownTheRightWayUp) {
    for (bool bigEndian : {false, true})
        for (int orientation = 1; orientation <= 8; ++orientation) {
            SCOPED_TRACE(testing::Message() << "orientation " << orientation << (bigEndian ? " MM" : " II"));
            DIBImage image;
            ASSERT_TRUE(load(withApp1(plain, exifBody(orientation, bigEndian)), image)) << fixture.host.lastText();
            expectShownAs(image, orientation);
        }
    EXPECT_TRUE(fixture.host.messages.empty()) << fixture.host.lastText();
}

TEST_F(ExifOrientationTest, TheOptionOffKeepsThePictureAsStored) {
    settings.setJpegExifRotate(0);
    DIBImage image;
    ASSERT_TRUE(load(withApp1(plain, exifBody(6)), image));
    expectShownAs(image, 1);
}

// A damaged or foreign block is ignored: the picture as stored, and no message.
TEST_F(ExifOrientationTest, DamagedBlocksAreIgnored) {
    Bytes pointsAway = exifBody(6);
    pointsAway[10] = 0xF0;  // first directory far outside the block
    Bytes manyEntries = exifBody(6);
    manyEntries[14] = 0xFF;  // 65535 entries claimed, one present
    manyEntries[15] = 0xFF;
    manyEntries.resize(6 + 8 + 2 + 12);
    Bytes cutMidEntry = exifBody(6);
    cutMidEntry.resize(6 + 8 + 2 + 12 + 6);
    Bytes wrongOrder = exifBody(6);
    wrongOrder[6] = 'I';
    wrongOrder[7] = 'M';
    Bytes notExif = exifBody(6);
    notExif[4] = 'X';
    struct Case { const char* what; Bytes body; };
    const Case cases[] = {
        {"directory outside the block", pointsAway},
        {"more entries than the block holds", manyEntries},
        {"cut in the orientation entry", cutMidEntry},
        {"unknown byte order", wrongOrder},
        {"not an EXIF block", notExif},
        {"orientation 9", exifBody(9)},
        {"orientation 0", exifBody(0)},
        {"orientation as a LONG", exifBody(6, false, 4)},
        {"an empty block", {}},
    };
    // The picture shows as stored; a block the metadata library cannot read is left out, said once.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DIBImage image;
        fixture.host.messages.clear();
        ASSERT_TRUE(load(withApp1(plain, c.body), image)) << fixture.host.lastText();
        expectShownAs(image, 1);
        EXPECT_EQ(exifOrientationOfApp1(c.body), 1);
        ASSERT_LE(fixture.host.messages.size(), 1u);
        if (!fixture.host.messages.empty())
            EXPECT_NE(fixture.host.lastText().find("metadata left out (EXIF)"), std::string::npos) << fixture.host.lastText();
    }
}

}  // namespace
