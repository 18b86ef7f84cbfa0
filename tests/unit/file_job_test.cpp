/*
 * Saves one picture and loads it back in four formats, while the host asks the engine at each pump
 * for the state of that picture and of an uninvolved one. The answers gather as pairs in a set,
 * where repeats collapse. A set of exactly one pair therefore proves that at least one pump came
 * and that none saw a different state.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "formats/dispatch.h"
#include "platform/test_host.h"
#include "services/long_operation.h"
#include "shell/program_state.h"
#include "tests/unit/test_support.h"

namespace {

// At every pump of a read or write, notes what the engine says of two images.
class WatchingHost : public TestHost {
public:
    bool processEvents() override {
        // Pumps that come while engine is null record nothing; once it is set, worked and other
        // must be too, as both are dereferenced.
        if (engine)
            seen.insert({fileIoState(*engine, *worked), fileIoState(*engine, *other)});
        return TestHost::processEvents();
    }

    const Engine* engine = nullptr;
    const DIBImage* worked = nullptr;
    const DIBImage* other = nullptr;
    std::set<std::pair<IoState, IoState>> seen;
};

TEST(FileJobs, TheEngineTellsWhichImageIsBeingReadOrWritten) {
    WatchingHost host;
    ScopedHost scoped(host);
    LongOperation operation;
    ProgramState program;
    TempDir dir;
    DIBImage& image = program.mainImage;
    ASSERT_TRUE(image.Create(40, 40, true, nullptr, 0, 0));
    host.engine = &program.engine;
    host.worked = &image;
    host.other = &program.areaImage;

    for (const int format : {Gif, Targa, Jpeg, Png}) {
        SCOPED_TRACE(format);
        const std::string path = dir.file("picture");
        image.SetFormat(format);
        host.seen.clear();
        ASSERT_TRUE(saveFile(program.engine, image, path)) << host.lastText();
        EXPECT_EQ(host.seen, (std::set<std::pair<IoState, IoState>>{{IoState::Saving, IoState::Idle}}));

        // Without this the Saving pair from the save would still be in the set.
        host.seen.clear();
        ASSERT_TRUE(loadFile(program.engine, image, path)) << host.lastText();
        EXPECT_EQ(host.seen, (std::set<std::pair<IoState, IoState>>{{IoState::Loading, IoState::Idle}}));
        EXPECT_EQ(fileIoState(program.engine, image), IoState::Idle);
        EXPECT_EQ(program.engine.runningJobs, nullptr);
    }
}

}  // namespace
