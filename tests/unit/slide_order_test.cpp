// The slideshow's order: forward and back at the user's wish, failed slides passed over in the
// direction taken, the end without cycling, and folders standing for their pictures.
#include <gtest/gtest.h>

#include <filesystem>

#include "multi/slide_order.h"
#include "shell/folder_walk.h"
#include "shell/program_state.h"
#include "tests/support/bitmap_fixture.h"
#include "tests/unit/test_support.h"

namespace {

struct Event {
    int direction;  // the user's step after a shown slide
    bool shown;     // whether the slide opened
};

struct OrderCase {
    const char* what;
    int count;
    bool cycle;
    std::vector<Event> events;
    std::vector<int> visited;  // current() before each event, then after the last one
};

TEST(SlideOrder, StepsForwardAndBackAndPassesOverFailures) {
    const OrderCase cases[] = {
        {"plain run ends after the last", 3, false, {{1, true}, {1, true}, {1, true}}, {0, 1, 2, -1}},
        {"back a slide and on again", 3, false, {{1, true}, {-1, true}, {1, true}, {1, true}, {1, true}}, {0, 1, 0, 1, 2, -1}},
        {"back at the first wraps when cycling", 3, true, {{-1, true}, {-1, true}, {1, true}}, {0, 2, 1, 2}},
        {"forward at the last wraps when cycling", 2, true, {{1, true}, {1, true}}, {0, 1, 0}},
        {"a failure going back is passed over backwards", 4, false, {{1, true}, {1, true}, {-1, true}, {1, false}}, {0, 1, 2, 1, 0}},
        {"failing first slide going back turns forward", 3, false, {{1, true}, {-1, true}, {1, false}}, {0, 1, 0, 1}},
        {"every slide failing ends a cycling show", 3, true, {{1, false}, {1, false}, {1, false}}, {0, 1, 2, -1}},
        {"a lone slide cycles onto itself", 1, true, {{1, true}, {1, true}}, {0, 0, 0}},
    };
    for (const OrderCase& c : cases) {
        SlideOrder order(c.count, c.cycle);
        std::vector<int> visited = {order.current()};
        for (const Event& e : c.events) {
            order.advance(e.direction, e.shown);
            visited.push_back(order.current());
        }
        EXPECT_EQ(visited, c.visited) << c.what;
    }
}

TEST(SlideOrder, OnlyOfferedStepsLeadSomewhere) {
    SlideOrder plain(2, false);
    EXPECT_TRUE(plain.hasNext(1));
    EXPECT_FALSE(plain.hasNext(-1));  // Backspace at the first slide does nothing
    plain.advance(1, true);
    EXPECT_FALSE(plain.hasNext(1));  // the last slide does not wait
    EXPECT_TRUE(plain.hasNext(-1));
    SlideOrder lone(1, false);
    EXPECT_FALSE(lone.hasNext(1));  // one file without cycling: shown, and the show ends
    SlideOrder loneCycling(1, true);
    EXPECT_TRUE(loneCycling.hasNext(1));
    EXPECT_FALSE(loneCycling.hasNext(-1));
}

// A folder among the names stands for its pictures in natural order, found by content.
TEST(SlideOrder, AFolderStandsForItsPictures) {
    HostFixture fixture;
    ProgramState program;
    TempDir dir;
    std::filesystem::create_directory(dir.file("shots"));
    const std::vector<std::uint8_t> bmp = BitmapFixture{.width = 1, .height = 1, .bits = 24, .rows = {1, 2, 3, 0}}.file();
    for (const char* name : {"shots/b10.bmp", "shots/b2.gif", "shots/b1.bmp", "single.bmp"})
        writeBytes(dir.file(name), bmp);
    writeBytes(dir.file("shots/readme.txt"), {'h', 'i', '\n'});
    const auto pictures = [&](const std::string& folder) { return picturesInFolder(program.engine, folder); };
    const std::vector<std::string> names = expandFolders({dir.file("single.bmp"), dir.file("shots"), dir.file("gone.bmp")}, pictures);
    const std::vector<std::string> expected = {dir.file("single.bmp"), dir.file("shots/b1.bmp"), dir.file("shots/b2.gif"),
                                               dir.file("shots/b10.bmp"), dir.file("gone.bmp")};
    EXPECT_EQ(names, expected);
}

}  // namespace
