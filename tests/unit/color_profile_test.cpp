// What the program makes of colour profiles: Debian's real ones told apart (sRGB in its
// version 2 and 4 forms needs no conversion, the others do), and damaged or oversized bytes
// refused with a reason rather than read.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/color_profile.h"

namespace {

// Reads the whole file as raw bytes. A path that cannot be opened gives an empty vector, since a
// failed stream yields no characters, and the callers test for empty() to tell a missing package
// from a bad profile.
std::vector<std::uint8_t> profileFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ColorProfile, RealProfilesAreToldApart) {
    struct Case {
        const char* path;
        ProfileSpace space;
        bool srgb;
    };
    const Case cases[] = {
        {"/usr/share/color/icc/sRGB.icc", ProfileSpace::Rgb, true},  // version 2: D65 media white
        {"/usr/share/color/icc/colord/sRGB.icc", ProfileSpace::Rgb, true},
        {"/usr/share/color/icc/ghostscript/srgb.icc", ProfileSpace::Rgb, true},
        {"/usr/share/color/icc/colord/AdobeRGB1998.icc", ProfileSpace::Rgb, false},
        {"/usr/share/color/icc/colord/Rec709.icc", ProfileSpace::Rgb, false},  // sRGB's primaries, another curve
        {"/usr/share/color/icc/colord/ProPhotoRGB.icc", ProfileSpace::Rgb, false},
        {"/usr/share/color/icc/Gray.icc", ProfileSpace::Grey, false},
        {"/usr/share/color/icc/ghostscript/default_cmyk.icc", ProfileSpace::Cmyk, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::vector<std::uint8_t> bytes = profileFile(c.path);
        // The skip returns from the whole test, so the first missing file also drops the cases
        // after it and the description check below the loop.
        if (bytes.empty())
            GTEST_SKIP() << c.path << " missing (icc-profiles-free, colord-data)";
        EXPECT_EQ(profileSpace(bytes), c.space);
        EXPECT_EQ(isSrgbProfile(bytes), c.srgb);
    }
    EXPECT_EQ(profileDescription(profileFile("/usr/share/color/icc/colord/AdobeRGB1998.icc")), "Compatible with Adobe RGB (1998)");
}

TEST(ColorProfile, DamagedOrOversizedBytesAreRefusedWithAReason) {
    std::vector<std::uint8_t> good = profileFile("/usr/share/color/icc/colord/AdobeRGB1998.icc");
    if (good.empty())
        GTEST_SKIP() << "colord-data missing";
    std::vector<std::uint8_t> oversized = good;
    // One byte past the limit. The added bytes are zeros at the end, so the header in front is
    // still the good one.
    oversized.resize(kMaxProfileBytes + 1);
    std::vector<std::uint8_t> noSignature = good;
    // An ICC header carries its "acsp" signature in bytes 36 to 39; this spoils the first letter.
    noSignature[36] = 'x';
    std::vector<std::uint8_t> claimsMore = good;
    // The first four bytes hold the profile's size, high byte first, so 0x7F in front declares at
    // least 0x7F000000 bytes, over two thousand million.
    claimsMore[0] = 0x7F;  // a declared size far beyond the bytes
    // 140 bytes keep the 128-byte header and the 4-byte tag count but end 8 bytes into the first
    // 12-byte tag entry.
    std::vector<std::uint8_t> cut(good.begin(), good.begin() + 140);
    for (const std::vector<std::uint8_t>* bytes : {&oversized, &noSignature, &claimsMore, &cut}) {
        // A fresh string for each case, so that a reason left by one refusal cannot pass for the
        // next one's.
        std::string problem;
        EXPECT_FALSE(ColorTransform::toSrgb(*bytes, ColorInput::Bgr, ColorIntent::RelativeColorimetric, problem));
        EXPECT_FALSE(problem.empty());
        EXPECT_EQ(profileSpace(*bytes), ProfileSpace::Unusable);
    }
    std::string problem;
    // The undamaged profile is an RGB one, so only the CMYK input is at odds with it.
    EXPECT_FALSE(ColorTransform::toSrgb(good, ColorInput::Cmyk, ColorIntent::RelativeColorimetric, problem));
    EXPECT_EQ(problem, "it is not for pixels of this kind");
}

TEST(ColorProfile, GammaAloneMakesAProfileOfSrgbPrimaries) {
    // A linear file (gAMA 1.0): half the light is sRGB's 188.
    const std::vector<std::uint8_t> linear = profileFromChunks(1.0, {});
    ASSERT_FALSE(linear.empty());
    std::string problem;
    const ColorTransform transform = ColorTransform::toSrgb(linear, ColorInput::Bgr, ColorIntent::RelativeColorimetric, problem);
    ASSERT_TRUE(transform) << problem;
    std::uint8_t pixel[3] = {128, 128, 128};
    // Source and destination are the same array, so this also needs the conversion to work in
    // place.
    transform.apply(pixel, pixel, 1);
    for (std::uint8_t v : pixel)
        EXPECT_NEAR(v, 188, 1);
    EXPECT_TRUE(profileFromChunks(0, {}).empty());
}

}  // namespace
