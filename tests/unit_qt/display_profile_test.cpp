// Pictures drawn through the display's profile: sRGB colours as the display shows them, against
// values Pillow's ImageCms gives for the same transform (sRGB to Adobe RGB, relative colorimetric
// with black-point compensation), in each kind of picture the window draws.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "platform/qt/display_profile.h"

namespace {

struct Pair {
    QRgb srgb, display;
};
// Position in this table doubles as the palette index in the indexed picture. Black and white map
// to themselves; pure sRGB green becomes (144, 255, 60), because Adobe RGB reaches a stronger
// green.
const Pair kAdobe[] = {
    {qRgb(255, 0, 0), qRgb(219, 3, 0)},      {qRgb(0, 255, 0), qRgb(144, 255, 60)},
    {qRgb(0, 0, 255), qRgb(0, 3, 250)},      {qRgb(200, 120, 40), qRgb(180, 119, 50)},
    {qRgb(0, 0, 0), qRgb(0, 0, 0)},          {qRgb(255, 255, 255), qRgb(255, 255, 255)},
};

// Each channel may be off by one level, which leaves room for rounding: for a wanted red of 219,
// 218 to 220 pass. Alpha is not compared.
void expectNear(QRgb got, QRgb want) {
    EXPECT_LE(std::abs(qRed(got) - qRed(want)), 1) << std::hex << got << " " << want;
    EXPECT_LE(std::abs(qGreen(got) - qGreen(want)), 1) << std::hex << got << " " << want;
    EXPECT_LE(std::abs(qBlue(got) - qBlue(want)), 1) << std::hex << got << " " << want;
}

class DisplayProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::ifstream in("/usr/share/color/icc/colord/AdobeRGB1998.icc", std::ios::binary);
        // A file that can't be opened yields no bytes, so an empty vector means the profile is
        // missing.
        const std::vector<std::uint8_t> profile{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (profile.empty())
            GTEST_SKIP() << "colord-data's Adobe RGB profile missing";
        setDisplayProfile(profile);
    }
    // The profile is set outside the fixture object and would carry over into the next test.
    void TearDown() override { setDisplayProfile({}); }
};

TEST_F(DisplayProfileTest, EveryKindOfPictureShowsTheDisplaysColours) {
    ASSERT_TRUE(displayHasProfile());
    const int n = int(std::size(kAdobe));
    QImage bgr(n, 1, QImage::Format_BGR888), rgb32(n, 1, QImage::Format_RGB32), indexed(n, 1, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (int i = 0; i < n; ++i) {
        bgr.setPixel(i, 0, kAdobe[i].srgb);
        rgb32.setPixel(i, 0, kAdobe[i].srgb);
        table.push_back(kAdobe[i].srgb);
    }
    // The table has to be in place first: for an indexed picture setPixel takes an index, and Qt
    // refuses one beyond the table.
    indexed.setColorTable(table);
    for (int i = 0; i < n; ++i)
        indexed.setPixel(i, 0, uint(i));
    for (const QImage& picture : {bgr, rgb32, indexed}) {
        SCOPED_TRACE(int(picture.format()));
        const QImage shown = toDisplayColors(picture);
        for (int i = 0; i < n; ++i)
            expectNear(shown.pixel(i, 0), kAdobe[i].display);
        // The picture drawn from stays as it was.
        EXPECT_EQ(picture.pixel(0, 0), kAdobe[0].srgb);
    }
}

// SetUp has already loaded Adobe RGB, so each turn also has to replace a profile in use. If it
// stayed in force, (200, 120, 40) would come out near (180, 119, 50), as in the table above.
TEST_F(DisplayProfileTest, WithoutAProfileOrWithSrgbThePictureIsDrawnAsItIs) {
    QImage picture(2, 1, QImage::Format_RGB32);
    picture.fill(qRgb(200, 120, 40));
    for (const char* profile : {"", "/usr/share/color/icc/sRGB.icc"}) {
        std::vector<std::uint8_t> bytes;
        if (*profile) {
            std::ifstream in(profile, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        setDisplayProfile(bytes);
        EXPECT_FALSE(displayHasProfile()) << profile;
        EXPECT_EQ(toDisplayColors(picture).pixel(0, 0), qRgb(200, 120, 40)) << profile;
    }
}

}  // namespace
