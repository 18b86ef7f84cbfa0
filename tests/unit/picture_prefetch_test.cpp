#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

#include "formats/dispatch.h"
#include "shell/picture_prefetch.h"
#include "shell/program_state.h"
#include "tests/support/bitmap_fixture.h"
#include "tests/unit/test_support.h"

namespace {

void writePicture(const std::string& path, std::uint32_t rgb, int width = 12, int height = 9) {
    BitmapFixture{.width = width, .height = height, .bits = 24,
                  .rows = trueColorRows(width, height, [rgb](int x, int) { return x % 3 ? rgb : 0x102030u; })}
        .writeTo(path);
}

bool sameBlock(const DIBImage& a, const DIBImage& b) {
    return a.Handle().size() == b.Handle().size() && !a.IsEmpty() &&
           std::memcmp(a.Handle().data(), b.Handle().data(), a.Handle().size()) == 0;
}

void setModified(const std::string& path, const struct timespec& when) {
    const struct timespec times[2] = {when, when};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

struct timespec modifiedOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mtim;
}

class Prefetch : public ::testing::Test, protected HostFixture {
protected:
    ProgramState program;
    TempDir dir;
    PicturePrefetch prefetch{program.engine};
    PictureSize stored;
    const std::string a = dir.file("a.bmp"), b = dir.file("b.bmp");

    void SetUp() override {
        writePicture(a, 0xFF0000);
        writePicture(b, 0x00FF00);
        ASSERT_TRUE(loadFile(program.engine, program.mainImage, a));
    }
    // The picture of path decoded ahead, as a step from the shown one takes it.
    bool decodeAndTake(const std::string& path, bool keepShown = true) {
        prefetch.decodeAhead(path, host.screen);
        prefetch.waitUntilIdle();
        return prefetch.take(path, host.screen, program.mainImage, stored, {a, keepShown});
    }
    // What an ordinary read of the file gives.
    std::unique_ptr<DIBImage> readNow(const std::string& path) {
        auto image = std::make_unique<DIBImage>();
        EXPECT_TRUE(loadFile(program.engine, *image, path));
        return image;
    }
};

TEST_F(Prefetch, HandsOverWhatAnOrdinaryReadGivesAndKeepsTheOneBefore) {
    // The first take notes the shown file; the second finds it unchanged.
    EXPECT_FALSE(prefetch.take(a, host.screen, program.mainImage, stored, {"untitled"}));
    ASSERT_TRUE(loadFile(program.engine, program.mainImage, a));
    ASSERT_TRUE(decodeAndTake(b));
    EXPECT_TRUE(sameBlock(program.mainImage, *readNow(b)));
    EXPECT_EQ(program.mainImage.GetFormat(), WindowsBmp);
    EXPECT_TRUE(host.messages.empty());
    // Back to the one before: it was kept, and b is kept in its turn.
    EXPECT_TRUE(prefetch.holds(a));
    ASSERT_TRUE(prefetch.take(a, host.screen, program.mainImage, stored, {b, true}));
    EXPECT_TRUE(sameBlock(program.mainImage, *readNow(a)));
    EXPECT_TRUE(prefetch.holds(b));
    EXPECT_FALSE(prefetch.holds(a));
}

TEST_F(Prefetch, JpegDecodedOnTheWorkerIsTheOrdinaryReadMetadataAndAll) {
    const std::string jpeg = dir.file("c.jpg");
    writePicture(jpeg + ".bmp", 0x3366CC, 300, 200);
    DIBImage source;
    ASSERT_TRUE(loadFile(program.engine, source, jpeg + ".bmp"));
    source.SetFormat(Jpeg);
    source.Metadata().comments = {"taken on the worker"};
    ASSERT_TRUE(saveFile(program.engine, source, jpeg));
    ASSERT_TRUE(decodeAndTake(jpeg));
    const auto ordinary = readNow(jpeg);
    EXPECT_TRUE(sameBlock(program.mainImage, *ordinary));
    EXPECT_EQ(program.mainImage.GetFormat(), Jpeg);
    // What the file holds beside its pixels comes along, for a later save to keep.
    ASSERT_EQ(ordinary->Metadata().comments, std::vector<std::string>{"taken on the worker"});
    EXPECT_EQ(program.mainImage.Metadata().comments, ordinary->Metadata().comments);
}

// A picture shrunk on loading comes with the size its file declares, as a read tells it, so
// that the window knows it was shrunk.
TEST_F(Prefetch, AShrunkPictureComesWithItsStoredSize) {
    program.settings.store(IntOption::ResizeOnLoad, 104);
    host.screen = {6, 40, 0};
    PictureSize read;
    DIBImage direct;
    ASSERT_TRUE(loadFile(program.engine, direct, b, &read));
    ASSERT_LT(direct.Width(), 12);
    ASSERT_TRUE(decodeAndTake(b));
    EXPECT_EQ(program.mainImage.Width(), direct.Width());
    EXPECT_EQ(stored.width, 12);
    EXPECT_EQ(stored.height, 9);
    EXPECT_EQ(read.width, 12);
}

// Any one of size, modification time and inode that differs from the decode's makes the file
// read again, whatever the others say.
TEST_F(Prefetch, AFileChangedSinceItsDecodeIsReadAgain) {
    struct Case {
        const char* change;
        void (*apply)(const std::string& path, const std::string& spare);
    };
    const Case cases[] = {
        {"same size, new content and time",
         [](const std::string& path, const std::string&) {
             const struct timespec before = modifiedOf(path);
             writePicture(path, 0x0000FF);
             struct timespec later = before;
             later.tv_sec += 5;
             setModified(path, later);
         }},
        {"another size, the same time",
         [](const std::string& path, const std::string&) {
             const struct timespec before = modifiedOf(path);
             writePicture(path, 0x0000FF, 13, 9);
             setModified(path, before);
         }},
        {"renamed over: the same size and time, another inode",
         [](const std::string& path, const std::string& spare) {
             const struct timespec before = modifiedOf(path);
             writePicture(spare, 0x0000FF);
             setModified(spare, before);
             ASSERT_EQ(::rename(spare.c_str(), path.c_str()), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        prefetch.cancel();  // the last case's miss noted b as shown
        writePicture(b, 0x00FF00);
        ASSERT_TRUE(loadFile(program.engine, program.mainImage, a));
        prefetch.decodeAhead(b, host.screen);
        prefetch.waitUntilIdle();
        ASSERT_TRUE(prefetch.holds(b));
        c.apply(b, dir.file("spare.bmp"));
        const Block before = program.mainImage.Duplicate();
        EXPECT_FALSE(prefetch.take(b, host.screen, program.mainImage, stored, {a, true}));
        // The image is left for the ordinary read, untouched.
        ASSERT_EQ(program.mainImage.Handle().size(), before.size());
        EXPECT_EQ(std::memcmp(program.mainImage.Handle().data(), before.data(), before.size()), 0);
        EXPECT_FALSE(prefetch.holds(b));
    }
}

// A decode made under other options or for another screen is not the load they would give now.
TEST_F(Prefetch, ChangedOptionsOrScreenMakeTheFileReadAgain) {
    prefetch.decodeAhead(b, host.screen);
    prefetch.waitUntilIdle();
    program.settings.store(IntOption::ResizeOnLoad, 104);
    EXPECT_FALSE(prefetch.take(b, host.screen, program.mainImage, stored, {a, true}));

    prefetch.decodeAhead(b, host.screen);
    prefetch.waitUntilIdle();
    ScreenMetrics smaller = host.screen;
    smaller.fullScreenWidth /= 2;
    EXPECT_FALSE(prefetch.take(b, smaller, program.mainImage, stored, {a, true}));
}

// The worker never speaks: a decode that met a damaged file is dropped, and the ordinary read
// tells the user.
TEST_F(Prefetch, ADamagedFileIsLeftToTheOrdinaryRead) {
    std::vector<std::uint8_t> bytes = readBytes(b);
    bytes.resize(bytes.size() - 40);
    const std::string damaged = dir.file("damaged.bmp");
    writeBytes(damaged, bytes);
    DIBImage probe;
    ASSERT_TRUE(host.messages.empty());
    loadFile(program.engine, probe, damaged);
    ASSERT_FALSE(host.messages.empty()) << "the fixture must be one the reader complains of";
    host.messages.clear();
    host.titles.clear();

    prefetch.decodeAhead(damaged, host.screen);
    prefetch.waitUntilIdle();
    EXPECT_FALSE(prefetch.holds(damaged));
    EXPECT_FALSE(prefetch.take(damaged, host.screen, program.mainImage, stored, {a, true}));
    EXPECT_TRUE(host.messages.empty());
    EXPECT_TRUE(host.titles.empty());
}

// Going elsewhere drops what was decoded ahead; a colour-reducing display decodes nothing.
TEST_F(Prefetch, BoundedToTheNeighboursOfTheShownPicture) {
    const std::string c = dir.file("c.bmp");
    writePicture(c, 0x00FFFF);
    prefetch.decodeAhead(b, host.screen);
    prefetch.waitUntilIdle();
    EXPECT_FALSE(prefetch.take(c, host.screen, program.mainImage, stored, {a, true}));
    EXPECT_FALSE(prefetch.holds(b));

    program.settings.store(IntOption::NeedQuantizeRead, 1);
    prefetch.decodeAhead(b, host.screen);
    prefetch.waitUntilIdle();
    EXPECT_FALSE(prefetch.holds(b));
}

}  // namespace

// The first picture of a start-up: decoded by a prefetch made before the window, taken over by
// the window's, and waited for by the load; used only under the options it was decoded with.
TEST_F(Prefetch, TheFirstPictureIsAwaitedUnderTheOptionsItWasDecodedWith) {
    struct Case {
        const char* what;
        int resizeOnLoad;  // in the options of the start-up decode
        bool otherQuality;  // a JPEG quality other than the program's
        bool used;
    };
    const Case cases[] = {
        {"the same options", 101, false, true},
        {"other options", 101, true, false},
        {"a resize on load, which needs the screen", 102, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Settings early = program.settings;
        early.store(IntOption::ResizeOnLoad, std::int16_t(c.resizeOnLoad));
        if (c.otherQuality)
            early.store(IntOption::JpegQuality, std::int16_t(program.settings.JpegQuality() + 1));
        Engine startEngine;
        startEngine.settings = &early;
        PicturePrefetch first(startEngine);
        first.decodeFirstPicture(b);
        prefetch.takeOverDecode(first);
        DIBImage shown;
        const std::optional<bool> awaited = prefetch.await(b, host.screen, shown, stored, {});
        EXPECT_EQ(awaited.has_value(), c.used);
        if (c.used) {
            EXPECT_TRUE(*awaited);
            EXPECT_TRUE(sameBlock(shown, *readNow(b)));
        }
        EXPECT_FALSE(prefetch.holds(b));
    }
}
