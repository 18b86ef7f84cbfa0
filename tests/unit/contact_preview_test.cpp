// The contact-sheet preview's editing arithmetic and the printed picture's place on a page.
#include <gtest/gtest.h>

#include "multi/contact_preview.h"
#include "multi/folder_list.h"
#include "multi/print_layout.h"
#include "test_support.h"

namespace {
// Edges are inclusive, so a width of 200 from left 100 ends at 299. The record's own width and
// height take the size of the picture file, which gives the proportions for resizing.
ContactRecord thumbnail(int left, int top, int w, int h, int fileW, int fileH) {
    ContactRecord r;
    r.left = std::int16_t(left), r.top = std::int16_t(top);
    r.right = std::int16_t(left + w - 1), r.bottom = std::int16_t(top + h - 1);
    r.width = std::int16_t(fileW), r.height = std::int16_t(fileH);
    return r;
}
int widthOf(const ContactRecord& r) { return r.right - r.left + 1; }
int heightOf(const ContactRecord& r) { return r.bottom - r.top + 1; }
}  // namespace

TEST(ContactPreview, CoordinatesRoundToNearest) {
    const PreviewScale s{400, 300, 800, 600};
    EXPECT_EQ(s.toPreviewX(3), 2);  // (3 * 400 + 400) / 800
    // 1 * 400 is exactly half of 800, and (400 + 400) / 800 gives 1, so a half rounds up.
    EXPECT_EQ(s.toPreviewX(1), 1);
    EXPECT_EQ(s.toSheetX(2), 4);
    EXPECT_EQ(s.toSheetY(299), 598);
}

TEST(ContactPreview, EdgesWithinOnePixelLeftAndRightWin) {
    // Preview and sheet have the same size, so the positions below are sheet pixels. The thumbnail
    // covers 100 to 299 across and 100 to 249 down.
    const PreviewScale s{800, 600, 800, 600};
    const ContactRecord r = thumbnail(100, 100, 200, 150, 4, 3);
    // One pixel beside an edge still counts, such as 300 next to the right edge at 299, while 97
    // is three pixels off. The corner 100,100 touches two edges and must give Left.
    struct Case { int x, y; PreviewEdge edge; } cases[] = {
        {150, 99, PreviewEdge::Top},     {150, 101, PreviewEdge::Top},    {150, 249, PreviewEdge::Bottom},
        {99, 150, PreviewEdge::Left},    {300, 150, PreviewEdge::Right},  {100, 100, PreviewEdge::Left},
        {150, 150, PreviewEdge::None},   {150, 97, PreviewEdge::None},    {97, 150, PreviewEdge::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(previewEdgeAt(r, s, c.x, c.y), c.edge) << c.x << "," << c.y;
    // The third thumbnail lies inside the second, so 125,125 hits both.
    std::vector<ContactRecord> records = {thumbnail(0, 0, 50, 50, 1, 1), r, thumbnail(120, 120, 10, 10, 1, 1)};
    EXPECT_EQ(previewRecordAt(records, s, 125, 125), 1);  // the first in order wins
    EXPECT_EQ(previewRecordAt(records, s, 600, 500), -1);
}

TEST(ContactPreview, ResizingKeepsProportionsAndMinimum) {
    ContactRecord r = thumbnail(10, 10, 400, 300, 4000, 3000);
    // The last argument is the edge's new coordinate. Bottom 159 gives height 150, then width 4000
    // * 150 / 3000 = 200.
    resizeContactRecord(r, PreviewEdge::Bottom, 10 + 150 - 1);  // 4:3 from the bottom edge
    EXPECT_EQ(heightOf(r), 150);
    EXPECT_EQ(widthOf(r), 200);
    EXPECT_EQ(r.left, 10);
    // With the right edge at 209, left becomes 110. The height 3000 * 100 / 4000 = 75 then puts
    // the top at 85.
    resizeContactRecord(r, PreviewEdge::Left, r.right - 99);     // height follows, bottom stays
    EXPECT_EQ(widthOf(r), 100);
    EXPECT_EQ(heightOf(r), 75);
    EXPECT_EQ(r.bottom, 10 + 150 - 1);
    resizeContactRecord(r, PreviewEdge::Right, r.left + 2);      // below 10: the smaller side is 10
    EXPECT_EQ(heightOf(r), 10);
    EXPECT_EQ(widthOf(r), 13);  // 4000 * 10 / 3000
    // Dragging the top edge past the bottom still leaves a valid thumbnail.
    resizeContactRecord(r, PreviewEdge::Top, r.bottom + 40);
    EXPECT_GE(heightOf(r), 10);
    EXPECT_GE(widthOf(r), 10);

    moveContactRecord(r, -5, 700);  // nothing is clamped
    EXPECT_EQ(r.left, -5);
    EXPECT_EQ(r.top, 700);
    EXPECT_GE(widthOf(r), 10);
}

TEST(ContactPreview, GlobalResize) {
    std::vector<ContactRecord> records = {thumbnail(0, 0, 101, 76, 4, 3), thumbnail(5, 5, 11, 21, 1, 2)};
    resizeAllContactRecords(records, 200);
    EXPECT_EQ(records[0].right, 200);   // trunc(100 * 2 + 0.5)
    EXPECT_EQ(records[0].bottom, 150);  // 3 * 200 / 4
    // This scales the already doubled records. The second would become narrower than 10, so its
    // width is held at 10 and the 1 by 2 file size gives the height 20.
    resizeAllContactRecords(records, 20);
    EXPECT_EQ(widthOf(records[1]), 10);
    EXPECT_EQ(heightOf(records[1]), 20);
}

TEST(PrintLayout, PlacementFollowsTheOptions) {
    const PrinterPage portrait{2400, 3300, 1, 1};
    // Centring leaves (2400 - 640) / 2 = 880 at the left. Fitting 100 by 50 to the page width
    // gives 2400 * 50 / 100 = 1200. In the last case the page's 2 and 1 halve the width and double
    // the height.
    struct Case { int w, h; PrintOptions o; PrinterPage page; PrintPlacement want; } cases[] = {
        {640, 480, {false, false, 100, 100}, portrait, {0, 0, 640, 480}},
        {640, 480, {false, true, 100, 100}, portrait, {880, 1410, 640, 480}},
        {640, 480, {false, false, 200, 100}, portrait, {0, 0, 1280, 480}},
        {100, 50, {true, false, 100, 100}, portrait, {0, 0, 2400, 1200}},
        {100, 50, {false, false, 100, 100}, {300, 300, 2, 1}, {0, 0, 50, 100}},
    };
    for (const Case& c : cases) {
        const PrintPlacement p = placeOnPage(c.w, c.h, c.page, c.o);
        EXPECT_EQ(p.x, c.want.x);
        EXPECT_EQ(p.y, c.want.y);
        EXPECT_EQ(p.width, c.want.width);
        EXPECT_EQ(p.height, c.want.height);
    }
    EXPECT_EQ(checkPlacement(placeOnPage(3000, 10, portrait, {false, false, 100, 100}), portrait), PrintCheck::Overflows);
    EXPECT_EQ(checkPlacement(placeOnPage(1, 1, portrait, {false, false, 20, 20}), portrait), PrintCheck::NullSize);
    // 900 percent of 640 would overflow the page, so this fits because fitting to the page
    // overrides the percentages.
    EXPECT_EQ(checkPlacement(placeOnPage(640, 480, portrait, {true, true, 900, 20}), portrait), PrintCheck::Fits);
}

TEST(FolderList, FilesByPatternThenFolders) {
    TempDir dir;
    for (const char* name : {"b.JPG", "a.jpg", "c.bmp", "noext"})
        writeBytes(dir.file(name), {1});
    ::mkdir(dir.file("sub").c_str(), 0755);
    // The pattern ignores case and applies to files; folders are listed after them whatever the
    // pattern, with the parent first.
    EXPECT_EQ(listFolder(dir.path(), "*.jpg"), (std::vector<std::string>{"a.jpg", "b.JPG", "[..]", "[sub]"}));
    // Four files and two folder entries: *.* also takes noext, which has no dot.
    EXPECT_EQ(listFolder(dir.path(), "*.*").size(), 6u);
    EXPECT_EQ(enterFolder("/a/b", "[..]"), "/a");
    EXPECT_EQ(enterFolder("/a", "[..]"), "/");
    EXPECT_EQ(enterFolder("/a/", "[c]"), "/a/c");
    EXPECT_FALSE(isFolderEntry("x.jpg"));
}
