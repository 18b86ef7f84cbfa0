// Metadata of hostile or unusual files: a damaged or oversized block is left out with one
// message and the picture still opens; a colour profile larger than one JPEG segment is split
// and joined again; what a file held comes back from every format that has a place for it.

#include <gtest/gtest.h>

#include "core/dibimage.h"
#include "core/image_lock.h"
#include "formats/dispatch.h"
#include "formats/format_table.h"
#include "services/settings.h"
#include "tests/unit/test_support.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace std::string_literals;

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes segment(int marker, const Bytes& body) {
    Bytes out = {0xFF, std::uint8_t(marker), std::uint8_t((body.size() + 2) >> 8), std::uint8_t(body.size() + 2)};
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// The file with the segments put in after its first one (the writer's JFIF segment).
Bytes withSegments(const Bytes& jpeg, const std::vector<Bytes>& segments) {
    const std::size_t at = 4 + ((std::size_t(jpeg[4]) << 8) | jpeg[5]);
    Bytes out(jpeg.begin(), jpeg.begin() + at);
    for (const Bytes& s : segments)
        out.insert(out.end(), s.begin(), s.end());
    out.insert(out.end(), jpeg.begin() + at, jpeg.end());
    return out;
}

Bytes iccPiece(int number, int count, const Bytes& bytes) {
    Bytes body = text(std::string("ICC_PROFILE") + '\0');
    body.push_back(std::uint8_t(number));
    body.push_back(std::uint8_t(count));
    body.insert(body.end(), bytes.begin(), bytes.end());
    return segment(0xE2, body);
}

class MetadataTest : public ::testing::Test {
protected:
    MetadataTest() {
        engine.settings = &settings;
        picture.Create(9, 5, true, nullptr, 0, 0);
        picture.SetFormat(Jpeg);
        EXPECT_TRUE(saveFile(engine, picture, dir.file("plain.jpg")));
        plain = readBytes(dir.file("plain.jpg"));
    }

    bool load(const Bytes& bytes, DIBImage& image) {
        writeBytes(dir.file("photo.jpg"), bytes);
        fixture.host.messages.clear();
        return loadFile(engine, image, dir.file("photo.jpg"));
    }

    HostFixture fixture;
    TempDir dir;
    Settings settings;
    Engine engine;
    DIBImage picture;
    Bytes plain;
};

TEST_F(MetadataTest, ADamagedOrOversizedBlockIsLeftOutWithOneMessage) {
    const Bytes comment = segment(0xFE, text("kept"));
    const Bytes badExif = segment(0xE1, text("Exif\0\0MM\0*\xff\xff\xff\xff garbage"s));
    const Bytes badXmp = segment(0xE1, text(std::string("http://ns.adobe.com/xap/1.0/\0", 29) + "<x:xmpmeta><rdf:RDF"));
    const Bytes badIptc = segment(0xED, text("Photoshop 3.0\0008BIM\x04\x04\0\0\0\0\x10\0\x1c\x02\x05\0\x01x"s));
    std::vector<Bytes> tooMany(110, segment(0xFE, Bytes(60000, 'x')));
    struct Case {
        const char* name;
        std::vector<Bytes> segments;
        const char* dropped;
    } cases[] = {
        {"EXIF that is no TIFF structure", {badExif, comment}, "EXIF"},
        {"XMP that is no XML", {comment, badXmp}, "XMP"},
        {"an IPTC resource that runs past its segment", {badIptc, comment}, "IPTC"},
        {"a profile with a piece missing", {iccPiece(1, 2, Bytes(100, 7)), comment}, "colour profile"},
        {"a profile with a piece told twice", {iccPiece(1, 2, Bytes(9, 7)), iccPiece(1, 2, Bytes(9, 7)), comment},
         "colour profile"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DIBImage image;
        ASSERT_TRUE(load(withSegments(plain, c.segments), image)) << fixture.host.lastText();
        EXPECT_EQ(image.Width(), 9);
        ASSERT_EQ(fixture.host.messages.size(), 1u);
        EXPECT_NE(fixture.host.lastText().find(c.dropped), std::string::npos) << fixture.host.lastText();
        const ImageMetadata& m = image.Metadata();
        EXPECT_TRUE(m.exif.empty() && m.xmp.empty() && m.iptc.empty() && m.icc.empty());
        EXPECT_EQ(m.comments, std::vector<std::string>{"kept"});
    }
    // Over the limits in all: the picture opens with what fitted, and says so once.
    DIBImage image;
    ASSERT_TRUE(load(withSegments(plain, tooMany), image));
    ASSERT_EQ(fixture.host.messages.size(), 1u);
    EXPECT_NE(fixture.host.lastText().find("beyond the limits"), std::string::npos) << fixture.host.lastText();
    EXPECT_LT(image.Metadata().comments.size(), tooMany.size());
}

TEST_F(MetadataTest, WhatAFileHeldComesBackFromEveryFormatWithAPlace) {
    // The profile here has a profile's size and colour space, not tables colour management could
    // use: kept as stored, with no conversion to tell of.
    settings.setColorManage(0);
    // A profile of three JPEG segments' worth, told out of order.
    Bytes profile(140000);
    for (std::size_t i = 0; i < profile.size(); ++i)
        profile[i] = std::uint8_t(i * 7 + i / 251);
    std::copy_n("RGB ", 4, profile.begin() + 16);  // the colour space the header names
    const Bytes a(profile.begin(), profile.begin() + 65000), b(profile.begin() + 65000, profile.begin() + 130000),
        c(profile.begin() + 130000, profile.end());
    const std::string xmp = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/"
                            "22-rdf-syntax-ns#\"><rdf:Description xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
                            "dc:format=\"image/jpeg\"/></rdf:RDF></x:xmpmeta>";
    DIBImage image;
    ASSERT_TRUE(load(withSegments(plain, {iccPiece(2, 3, b), iccPiece(1, 3, a), iccPiece(3, 3, c),
                                          segment(0xE1, text(std::string("http://ns.adobe.com/xap/1.0/\0", 29) + xmp)),
                                          segment(0xFE, text("\xc3\xa9t\xc3\xa9"))}),
                     image));
    EXPECT_TRUE(fixture.host.messages.empty()) << fixture.host.lastText();
    ASSERT_EQ(image.Metadata().icc, profile);
    // HEIF encoders are an optional part of libheif. libjxl takes only a profile it can read,
    // which this one is not: the picture is saved in sRGB without it.
    for (int format : {Jpeg, Png, WebP, Tiff, Heif, Avif, Jxl}) {
        SCOPED_TRACE(format);
        if ((format == Heif && !heicCodec.canWrite()) || (format == Avif && !avifCodec.canWrite()))
            continue;
        image.SetFormat(format);
        fixture.host.messages.clear();
        ASSERT_TRUE(saveFile(engine, image, dir.file("again"))) << fixture.host.lastText();
        DIBImage back;
        ASSERT_TRUE(loadFile(engine, back, dir.file("again")));
        EXPECT_EQ(back.Metadata().icc, format == Jxl ? Bytes{} : profile);
        EXPECT_EQ(back.Metadata().xmp, xmp);
        if (format == Jpeg || format == Png) {
            EXPECT_EQ(back.Metadata().comments, std::vector<std::string>{"\xc3\xa9t\xc3\xa9"});
        }
    }
    // A CMYK profile (of a CMYK file, whose pixels are now RGB) and one a conversion has left
    // behind describe other pixels: neither is written.
    for (bool cmyk : {true, false}) {
        SCOPED_TRACE(cmyk ? "CMYK profile" : "converted");
        image.Metadata().icc = profile;
        image.Metadata().iccDescribesPixels = cmyk;
        if (cmyk)
            std::copy_n("CMYK", 4, image.Metadata().icc.begin() + 16);
        image.SetFormat(Png);
        ASSERT_TRUE(saveFile(engine, image, dir.file("again")));
        DIBImage back;
        ASSERT_TRUE(loadFile(engine, back, dir.file("again")));
        EXPECT_TRUE(back.Metadata().icc.empty());
        EXPECT_EQ(back.Metadata().xmp, xmp);
    }
}

// A PNG's XMP packet can outgrow a JPEG segment: the save says what it left out, once.
TEST_F(MetadataTest, ABlockTooLargeForAJpegSegmentIsLeftOutWithOneMessage) {
    const std::string xmp = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/"
                            "22-rdf-syntax-ns#\"><rdf:Description xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
                            "dc:format=\"" + std::string(70000, 'x') + "\"/></rdf:RDF></x:xmpmeta>";
    picture.Metadata().xmp = xmp;
    picture.Metadata().comments = {"small"};
    picture.SetFormat(Jpeg);
    fixture.host.messages.clear();
    ASSERT_TRUE(saveFile(engine, picture, dir.file("big.jpg")));
    ASSERT_EQ(fixture.host.messages.size(), 1u);
    EXPECT_NE(fixture.host.lastText().find("too large for a JPEG file is left out (XMP)"), std::string::npos)
        << fixture.host.lastText();
    DIBImage back;
    ASSERT_TRUE(loadFile(engine, back, dir.file("big.jpg")));
    EXPECT_TRUE(back.Metadata().xmp.empty());
    EXPECT_EQ(back.Metadata().comments, std::vector<std::string>{"small"});
}

// It travels with the picture: copied, kept by an edit, set aside and back (a failed open),
// and gone from a new picture.
TEST_F(MetadataTest, TheMetadataGoesWithThePicture) {
    DIBImage image;
    ASSERT_TRUE(load(withSegments(plain, {segment(0xFE, text("old"))}), image));
    ASSERT_FALSE(image.Metadata().empty());
    DIBImage copy;
    ASSERT_TRUE(copy.CopyFrom(image));
    EXPECT_EQ(copy.Metadata().comments, image.Metadata().comments);
    ASSERT_TRUE(image.Rotate(true));  // an edit keeps it
    EXPECT_FALSE(image.Metadata().empty());
    DIBImage aside;
    aside.SwapPicture(image);
    EXPECT_TRUE(image.Metadata().empty());
    image.SwapPicture(aside);
    EXPECT_EQ(image.Metadata().comments, std::vector<std::string>{"old"});
    ASSERT_TRUE(image.Create(4, 4, true, nullptr, 0, 0));
    EXPECT_TRUE(image.Metadata().empty());
}

}  // namespace
