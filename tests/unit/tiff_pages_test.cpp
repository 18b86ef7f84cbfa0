// The pages of a TIFF file in the File menu's commands: the first opens, Next page and Previous
// page step within the file and stop at its ends, a change is asked about first, and the title
// names the page.

#include "formats/file_commands.h"
#include "shell/program_state.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include "core/image_lock.h"
#include "formats/image_format.h"
#include "test_support.h"

namespace {
class QuietUi : public FileCommandUi {
public:
    bool runOpenDialog(std::string&, int&, const std::string&) override { return false; }
    bool runSaveDialog(std::string&, int&, const std::string&) override { return false; }
    void repaintNow() override {}
    void placeWindow() override {}
    void updateTitle() override {}
};

// Pages of these sizes, each filled with its own grey.
void writePages(const std::string& path, const std::vector<std::pair<int, int>>& sizes) {
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(tif, nullptr);
    std::uint8_t grey = 40;
    for (auto [width, height] : sizes) {
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, height);
        std::vector<std::uint8_t> row(std::size_t(width), grey);
        for (int y = 0; y < height; ++y)
            TIFFWriteScanline(tif, row.data(), std::uint32_t(y), 0);
        TIFFWriteDirectory(tif);
        grey = std::uint8_t(grey + 80);
    }
    TIFFClose(tif);
}

class TiffPagesTest : public ::testing::Test, public HostFixture {
protected:
    ProgramState program;
    FileState files;
    QuietUi ui;
    FileCommands commands{program.engine, program.mainImage, files, ui};
    TempDir dir;

    void expectPage(int page, int width, int greyRed) {
        EXPECT_EQ(files.page, page);
        EXPECT_EQ(program.mainImage.Width(), width);
        ImageLock lock(program.mainImage);
        ASSERT_TRUE(lock);
        EXPECT_EQ(program.mainImage.RowPtr(0)[2], greyRed) << "page " << page + 1;
    }
};
}  // namespace

TEST_F(TiffPagesTest, NextAndPreviousPageStepWithinTheFileAndStopAtItsEnds) {
    const std::string path = dir.file("pages.tif");
    writePages(path, {{4, 3}, {6, 2}, {5, 5}});
    ASSERT_TRUE(commands.openNamedFile(path));
    EXPECT_EQ(files.pages, 3);
    expectPage(0, 4, 40);
    commands.stepPageCommand(-1);  // before the first: nothing
    expectPage(0, 4, 40);
    commands.stepPageCommand(1);
    expectPage(1, 6, 120);
    commands.stepPageCommand(1);
    expectPage(2, 5, 200);
    const std::size_t messages = host.messages.size();
    commands.stepPageCommand(1);  // past the last: nothing, and nothing said
    expectPage(2, 5, 200);
    EXPECT_EQ(host.messages.size(), messages);
    EXPECT_EQ(files.currentPath, path);

    // A changed page is asked about; Cancel keeps it.
    files.changed = true;
    host.answer(kIdCancel);
    commands.stepPageCommand(-1);
    expectPage(2, 5, 200);
    EXPECT_TRUE(files.changed);
    host.answer(kIdNo);
    commands.stepPageCommand(-1);
    expectPage(1, 6, 120);
    EXPECT_FALSE(files.changed);

    // Another file starts at its first page, and one of a single page has no pages to step.
    const std::string single = dir.file("single.tif");
    writePages(single, {{3, 3}});
    ASSERT_TRUE(commands.openNamedFile(single));
    EXPECT_EQ(files.pages, 1);
    EXPECT_EQ(files.page, 0);
}

TEST(TiffPageTitle, NamesThePageAfterTheFileNameForAFileOfSeveral) {
    EXPECT_EQ(titleWithPage("scan.tif - Vuzad Azi", "scan.tif", 1, 5), "scan.tif [page 2 of 5] - Vuzad Azi");
    EXPECT_EQ(titleWithPage("scan.tif - Vuzad Azi", "scan.tif", 0, 1), "scan.tif - Vuzad Azi");
    EXPECT_EQ(titleWithPage("untitled", "scan.tif", 1, 5), "untitled");
}
