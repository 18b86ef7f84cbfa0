// Runs over many files: the dispatcher, name-list files, batch compression, the files a run
// may write and the composition of a contact sheet.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/image_lock.h"
#include "formats/dispatch.h"
#include "formats/image_format.h"
#include "multi/batch_compression.h"
#include "multi/batch_convert.h"
#include "multi/contact_sheet.h"
#include "multi/name_list.h"
#include "multi/name_run.h"
#include "multi/run_outputs.h"
#include "multi/run_state.h"
#include "shell/program_state.h"
#include "test_support.h"

namespace {

// The batch JPEG run as the window and the command line start it, on four workers.
RunCount batchJpeg(Engine& engine, const std::vector<std::string>& names,
                   std::function<bool()> cancelRemaining = [] { return false; }, int jobs = 4) {
    // The default callback lets a run go on after a failed load; a test that wants it ended there
    // returns true instead.
    BatchConvert batch(engine);
    batch.format = Jpeg;
    batch.jobs = jobs;
    batch.cancelRemaining = std::move(cancelRemaining);
    return runBatchConvert(batch, names);
}

// A picture of one colour, saved in the format.
void writePicture(ProgramState& p, const std::string& path, int w, int h, std::uint32_t bgr0, int format) {
    // The colour given to the constructor is the one CreateFilled paints with. Red is in the third
    // byte, so 0x00FF0000 is a red picture and 0x000000FF a blue one.
    DIBImage image(bgr0);
    // A failed ASSERT returns from this helper only; the calling test runs on and fails later at
    // whatever needed the file.
    ASSERT_TRUE(image.CreateFilled(w, h, true, nullptr, 0, 0));
    image.SetFormat(format);
    ASSERT_TRUE(saveFile(p.engine, image, path));
}

// Packs a pixel the way writePicture takes its colour: blue lowest, then green, then red. The step
// of 3 bytes fits 24-bit pictures only, and x and y are not checked. The lock is held for as long
// as the row pointer is in use.
std::uint32_t pixelAt(DIBImage& image, int x, int y) {
    ImageLock lock(image);
    const std::uint8_t* p = image.RowPtr(y) + 3 * x;
    return p[0] | (p[1] << 8) | (p[2] << 16);
}

// Stands in for the window: it notes what the dispatcher asks of it and does no work of its own.
// Each of the four run methods ends in ran, which also tries to start a second run from inside the
// first.
class RecordingTarget : public RunTarget {
public:
    void setDropsAccepted(bool accepted) override { drops.push_back(accepted); }
    bool askSaveChanges() override { return saveAnswer; }
    void runSlideshow(const std::vector<std::string>& n) override { ran("slideshow", n); }
    void runBatchCompression(const std::vector<std::string>& n) override { ran("batch", n); }
    void runPrinting(const std::vector<std::string>& n) override { ran("print", n); }
    void makeContactSheet(const std::vector<std::string>& n) override { ran("sheet", n); }
    void afterRun() override { ++afterRuns; }

    // Notes the names before the nested drop is tried. Were that drop accepted, it would come back
    // into ran, add to runs and put /nested.bmp in names, which the tests' checks on both would
    // show.
    void ran(const char* what, const std::vector<std::string>& n) {
        runs.push_back(what);
        names = n;
        activeDuringRun = run->isRunActive();
        // A drop arriving during the run is ignored.
        FileList none;
        runFiles(*run, *settings, *this, none, {"/nested.bmp"});
    }

    // Neither pointer is owned, and ran uses both unchecked, so they must be set before the first
    // run; RunTest does so.
    RunState* run = nullptr;
    Settings* settings = nullptr;
    // What askSaveChanges replies; false means the user keeps the unsaved image, which cancels the
    // run.
    bool saveAnswer = true;
    bool activeDuringRun = false;
    std::vector<bool> drops;
    std::vector<std::string> runs, names;
    int afterRuns = 0;
};

// program and run are declared before target, so the objects target points to are built before it
// and outlive it.
class RunTest : public ::testing::Test, public HostFixture {
protected:
    RunTest() {
        target.run = &run;
        target.settings = &program.settings;
    }
    ProgramState program;
    RunState run;
    RecordingTarget target;
    FileList list;
    TempDir dir;
};

// Each character 6 pixels wide, 12 high; masks are solid ink.
class BlockFont : public RasterFont {
public:
    // size() counts bytes, so "abc" measures 18 by 12 and an accented letter in UTF-8 counts as
    // two characters.
    TextExtent measure(const std::string& text) const override { return {6 * int(text.size()), 12}; }
    // One byte of mask for each pixel, rows without padding; the text itself is ignored, so a test
    // can find a label by position alone.
    bool renderMask(const std::string&, TextAlign, int width, int height, std::uint8_t* mask) const override {
        std::fill(mask, mask + std::size_t(width) * std::size_t(height), std::uint8_t(255));
        return true;
    }
};
// Gives the same font for whatever is asked, which keeps the label layout independent of the fonts
// installed.
class BlockFonts : public TextRasterizer {
public:
    std::vector<std::string> fontFamilies() const override { return {"system"}; }
    int dotsPerInchY() const override { return 96; }
    std::unique_ptr<RasterFont> createFont(const FontSpec&) const override { return std::make_unique<BlockFont>(); }
};
}  // namespace

TEST_F(RunTest, DropsGoToDropToAfterTheQuestion) {
    // An empty question means that none may be asked, as for the slideshow; a null ran means that
    // the answer was No and nothing may start.
    struct Case { int dropTo; int answer; const char* question; const char* ran; } cases[] = {
        {kRunSlideshow, kIdYes, "", "slideshow"},
        {kRunBatch, kIdYes, "Are you sure you want to drop to Compress?", "batch"},
        {kRunPrinter, kIdNo, "Are you sure you want to drop to Printer?", nullptr},
        {kRunContactSheet, kIdYes, "Are you sure you want to drop to Contact Sheet?", "sheet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dropTo);
        host.messages.clear();
        target.runs.clear();
        program.settings.setDropTo(c.dropTo);
        // The answer is set only where a question is due, so none is left over for the next case.
        if (*c.question)
            host.answer(c.answer);
        // One name comes twice on purpose: a run must get the names in their order with duplicates
        // kept.
        runFiles(run, program.settings, target, list, {"/a.bmp", "/b.bmp", "/a.bmp"});
        EXPECT_EQ(host.lastText(), c.question);
        ASSERT_EQ(target.runs.size(), c.ran ? 1u : 0u);
        if (c.ran) {
            EXPECT_EQ(target.runs[0], c.ran);
            EXPECT_EQ(target.names, (std::vector<std::string>{"/a.bmp", "/b.bmp", "/a.bmp"}));
            EXPECT_TRUE(target.activeDuringRun);
        }
        EXPECT_FALSE(run.isRunActive());
        EXPECT_TRUE(isIdle());
    }
    // One call for each of the four drops: the declined one counts too, and the nested drops add
    // none.
    EXPECT_EQ(target.afterRuns, 4);
    // Drops are refused during the run and accepted again after it.
    EXPECT_FALSE(target.drops.front());
    EXPECT_TRUE(target.drops.back());
}

TEST_F(RunTest, PickedListRunsItsDestinationAndRestoresDropTo) {
    program.settings.setDropTo(kRunSlideshow);
    // An empty pick is refused before it touches DropTo, so the slideshow set above is still in
    // force.
    EXPECT_FALSE(storePickedList(list, program.settings, {}, kRunPrinter));
    EXPECT_EQ(program.settings.DropTo(), kRunSlideshow);
    // A stored list borrows DropTo: the setting names the picked destination until runFiles has
    // dealt with the list, then gets its earlier value back.
    ASSERT_TRUE(storePickedList(list, program.settings, {"/x.jpg"}, kRunPrinter));
    EXPECT_EQ(program.settings.DropTo(), kRunPrinter);
    // No names are passed here; they come from the stored list.
    runFiles(run, program.settings, target, list, {});
    // A picked list is not questioned.
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(target.runs, std::vector<std::string>{"print"});
    EXPECT_EQ(program.settings.DropTo(), kRunSlideshow);
    // The list is used up by its run, so a later drop is not taken for a picked list.
    EXPECT_FALSE(list.listMode);
    EXPECT_TRUE(list.names.empty());

    // Keeping an unsaved image cancels the run, and still gives DropTo back.
    target.runs.clear();
    target.saveAnswer = false;
    ASSERT_TRUE(storePickedList(list, program.settings, {"/x.jpg"}, kRunBatch));
    runFiles(run, program.settings, target, list, {});
    EXPECT_TRUE(target.runs.empty());
    EXPECT_EQ(program.settings.DropTo(), kRunSlideshow);
    // Still the one call from the first run: cancelling at the save question skips afterRun, while
    // a No to the drop question does not.
    EXPECT_EQ(target.afterRuns, 1);
}

TEST_F(RunTest, NameListsRoundTripAndRefuseWhatIsNotAList) {
    // A space, a duplicate, a relative path and letters outside ASCII must all survive the file
    // unchanged.
    const std::vector<std::string> names = {"/photos/a b.jpg", "/photos/a b.jpg", "relative/ünï.gif"};
    const std::string path = dir.file("list.txt");
    ASSERT_TRUE(writeNameList(path, names));
    // Reading appends, so a name that is in the vector already stays in front of those from the
    // file.
    std::vector<std::string> back = {"/kept.bmp"};
    ASSERT_TRUE(readNameList(path, back));
    EXPECT_EQ(back, (std::vector<std::string>{"/kept.bmp", names[0], names[1], names[2]}));

    // Covers three line rules at once: the carriage return is dropped, the blank line gives no
    // name, and the last line counts without a newline.
    writeBytes(path, {'a', '\r', '\n', '\n', 'b'});
    back.clear();
    ASSERT_TRUE(readNameList(path, back));
    EXPECT_EQ(back, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(host.messages.empty());

    // Each file breaks one rule: a zero byte, a line one byte over the limit, and a file ten bytes
    // over the size limit whose lines are all empty.
    struct Bad { const char* what; std::vector<std::uint8_t> bytes; } bad[] = {
        {"binary", {'a', '\n', 0, 'b', '\n'}},
        {"long line", std::vector<std::uint8_t>(kNameListMaxLine + 1, 'x')},
        {"huge", std::vector<std::uint8_t>(std::size_t(kNameListMaxBytes) + 10, '\n')},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.what);
        writeBytes(path, b.bytes);
        back.clear();
        EXPECT_FALSE(readNameList(path, back));
        // A refused list leaves no names behind, not even the good first line "a" of the binary
        // case.
        EXPECT_TRUE(back.empty());
        EXPECT_EQ(host.lastText(), "Error reading: " + path + " !");
    }
    // A file that cannot be opened is reported differently from one that opens but is refused for
    // its contents, as above.
    EXPECT_FALSE(readNameList(dir.file("missing.txt"), back));
    EXPECT_EQ(host.lastText(), "Error opening: " + dir.file("missing.txt") + " !");
    EXPECT_FALSE(readNameList(dir.path(), back));
    // A pipe with no writer is refused at once rather than waited on.
    ASSERT_EQ(::mkfifo(dir.file("pipe.txt").c_str(), 0600), 0);
    EXPECT_FALSE(readNameList(dir.file("pipe.txt"), back));
    EXPECT_EQ(host.lastText(), "Error opening: " + dir.file("pipe.txt") + " !");
    EXPECT_FALSE(writeNameList(dir.file("no/such/folder.txt"), names));
    EXPECT_EQ(host.lastText(), "Error creating: " + dir.file("no/such/folder.txt") + " !");
}

TEST_F(RunTest, BatchJpegNames) {
    // Only an ending after the last dot of the file name itself is replaced. The dot in the folder
    // /p.d and the leading dot of .hidden start no ending, so .jpg is added there; x.tar.gif loses
    // just its .gif.
    struct Case { const char* in; const char* out; } cases[] = {
        {"/p/photo.bmp", "/p/photo.jpg"}, {"/p/photo.JPG", "/p/photo.jpg"}, {"/p/x.tar.gif", "/p/x.tar.jpg"},
        {"/p.d/photo", "/p.d/photo.jpg"}, {"/p/.hidden", "/p/.hidden.jpg"}, {"rel.tga", "rel.jpg"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(batchJpegName(c.in), c.out) << c.in;
}

TEST_F(RunTest, BatchWritesJpegsBesideTheSourcesAndGoesOnAfterABadFile) {
    writePicture(program, dir.file("one.bmp"), 40, 30, 0x00FF0000, WindowsBmp);
    writePicture(program, dir.file("two.jpg"), 20, 10, 0x0000FF00, Jpeg);
    // The signature is a valid GIF one but the data stops a byte after it, so the load fails
    // although the type can be told.
    writeBytes(dir.file("bad.gif"), {'G', 'I', 'F', '8', '9', 'a', 1});
    const auto before = readBytes(dir.file("two.jpg"));
    program.settings.setJpegQuality(30);
    // Counts how often the run asks whether to stop; returning false lets it go on.
    int questions = 0;
    const RunCount count = batchJpeg(
        program.engine, {dir.file("one.bmp"), dir.file("bad.gif"), dir.file("missing.tga"), dir.file("two.jpg")},
        [&] { ++questions; return false; });
    EXPECT_EQ(count.done, 2);
    EXPECT_EQ(count.failed, 2);
    // One question for each failed load, bad.gif and missing.tga; the two good files ask nothing.
    EXPECT_EQ(questions, 2);
    EXPECT_EQ(probeFormatAndSize(program.engine, dir.file("one.jpg")).format, Jpeg);
    EXPECT_FALSE(std::filesystem::exists(dir.file("bad.jpg")));
    // A JPEG source is recompressed in place at the current quality.
    EXPECT_NE(readBytes(dir.file("two.jpg")), before);
    EXPECT_EQ(probeFormatAndSize(program.engine, dir.file("two.jpg")).width, 20);

    // Yes to the question after a failed load ends the run there: nothing after it is
    // written, though a worker may have read ahead.
    std::filesystem::remove(dir.file("one.jpg"));
    const RunCount stopped = batchJpeg(program.engine, {dir.file("missing.tga"), dir.file("one.bmp")}, [] { return true; });
    EXPECT_EQ(stopped.done, 0);
    // The unopened missing.tga is one, and one.bmp, which the stop kept from being written, is the
    // other: names not reached count as failed.
    EXPECT_EQ(stopped.failed, 2);
    EXPECT_FALSE(std::filesystem::exists(dir.file("one.jpg")));
}

TEST_F(RunTest, BatchNeverReplacesAnotherPictureOfTheRun) {
    // The three pictures differ in colour and the JPEG also in size, so what photo.jpg holds after
    // a run tells which source wrote it.
    writePicture(program, dir.file("photo.bmp"), 16, 8, 0x00FF0000, WindowsBmp);
    writePicture(program, dir.file("photo.gif"), 16, 8, 0x000000FF, Gif);
    writePicture(program, dir.file("photo.jpg"), 4, 4, 0x0000FF00, Jpeg);
    // Without photo.jpg in the run, the second source of one output is skipped: the first
    // one's JPEG stays.
    RunCount count = batchJpeg(program.engine, {dir.file("photo.bmp"), dir.file("photo.gif")});
    EXPECT_EQ(count.done, 1);
    EXPECT_EQ(count.failed, 1);
    EXPECT_EQ(host.lastText(), dir.file("photo.jpg") + ": written already in this run from " + dir.file("photo.bmp") +
                                   "; " + dir.file("photo.gif") + " is skipped");
    ASSERT_TRUE(loadFile(program.engine, program.mainImage, dir.file("photo.jpg")));
    // The limit is 200 rather than 255 because JPEG does not keep colours exactly.
    EXPECT_GT(pixelAt(program.mainImage, 8, 4) >> 16 & 0xFF, 200u);  // red, from the bitmap
    // The same holds for one file named twice, and under another spelling of its name.
    count = batchJpeg(program.engine, {dir.file("photo.gif"), dir.path() + "/./photo.gif"});
    EXPECT_EQ(count.done, 1);
    EXPECT_EQ(count.failed, 1);
    // With it, the other sources do not write over it; it is recompressed itself.
    writePicture(program, dir.file("photo.jpg"), 4, 4, 0x0000FF00, Jpeg);
    // The bitmap comes before photo.jpg here, so the refusal cannot depend on the JPEG having been
    // handled already: the whole list is known before anything is written.
    count = batchJpeg(program.engine, {dir.file("photo.bmp"), dir.file("photo.jpg"), dir.file("photo.gif")});
    EXPECT_EQ(count.done, 1);
    EXPECT_EQ(count.failed, 2);
    EXPECT_EQ(host.lastText(), dir.file("photo.jpg") + " is one of the pictures of this run and is not replaced");
    // The bitmap and the GIF are 16 wide, so a width of 4 shows that neither was written over the
    // JPEG.
    EXPECT_EQ(probeFormatAndSize(program.engine, dir.file("photo.jpg")).width, 4);
}

TEST_F(RunTest, BatchStopsAfterAFailedSave) {
    writePicture(program, dir.file("a.bmp"), 8, 8, 0, WindowsBmp);
    writePicture(program, dir.file("b.bmp"), 8, 8, 0, WindowsBmp);
    // a.jpg cannot be written: a folder stands in its place.
    std::filesystem::create_directory(dir.file("a.jpg"));
    // On one worker (on more, a file already past its turn is still written).
    const RunCount count = batchJpeg(program.engine, {dir.file("a.bmp"), dir.file("b.bmp")}, [] { return false; }, 1);
    EXPECT_EQ(count.done, 0);
    // a.bmp failed to save and b.bmp was never written. The callback said to go on, so a failed
    // save ends the run where a failed load would only have asked.
    EXPECT_EQ(count.failed, 2);
    EXPECT_FALSE(std::filesystem::exists(dir.file("b.jpg")));
}

// A picture and a link to it are one output: however the workers meet, the second is
// written already, as on one worker.
TEST_F(RunTest, BatchWritesAPictureNamedTwiceThroughALinkOnce) {
    writePicture(program, dir.file("real.jpg"), 8, 8, 0, Jpeg);
    // The target is relative, so it is looked up in the link's own folder.
    std::filesystem::create_symlink("real.jpg", dir.file("link.jpg"));
    // Four workers may meet in a different order each time, so the run is repeated; each round
    // must give the same counts and the same message.
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        const RunCount count = batchJpeg(program.engine, {dir.file("real.jpg"), dir.file("link.jpg")});
        EXPECT_EQ(count.done, 1);
        EXPECT_EQ(count.failed, 1);
        // The place in the list decides, not which worker is first: real.jpg is written and
        // link.jpg skipped.
        EXPECT_EQ(host.lastText(), dir.file("link.jpg") + ": written already in this run from " + dir.file("real.jpg") +
                                       "; " + dir.file("link.jpg") + " is skipped");
        EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.jpg")));
    }
}

TEST_F(RunTest, RunOutputsStayInsideTheRun) {
    namespace fs = std::filesystem;
    writePicture(program, dir.file("photo.bmp"), 8, 8, 0, WindowsBmp);
    writePicture(program, dir.file("holiday.png"), 8, 8, 0, Png);
    writePicture(program, dir.file("real.jpg"), 8, 8, 0, Jpeg);
    writePicture(program, dir.file("sheet.png"), 8, 8, 0, Png);
    writePicture(program, dir.file("old.jpg"), 8, 8, 0, Jpeg);
    fs::create_symlink("holiday.png", dir.file("photo.jpg"));     // a link out of the run
    fs::create_symlink("real.jpg", dir.file("link.jpg"));         // a link to a picture of the run
    writePicture(program, dir.file("album.png"), 8, 8, 0, Png);
    fs::create_symlink("album.png", dir.file("mislabel.jpg"));  // in the run, but a PNG by name
    // The target does not exist, but writing through the link would create it, so this must count
    // as a link out of the run and not as a free name.
    fs::create_symlink("nowhere.jpg", dir.file("dangling.jpg"));
    // Only these three are pictures of the run. link.jpg is not among them, yet it leads to
    // real.jpg and so has to be treated as that picture.
    const RunOutputs outputs({dir.file("photo.bmp"), dir.file("real.jpg"), dir.file("mislabel.jpg")});
    // An empty source stands for a contact sheet, which has no single source that it might
    // rewrite.
    struct Case { const char* source; const char* output; int format; OutputCheck expected; } cases[] = {
        {"photo.bmp", "new.jpg", Jpeg, OutputCheck::Free},
        {"photo.bmp", "old.jpg", Jpeg, OutputCheck::Free},  // a plain file of the type is replaced
        {"real.jpg", "real.jpg", Jpeg, OutputCheck::Free},  // rewritten in place
        {"real.jpg", "link.jpg", Jpeg, OutputCheck::Free},  // rewritten through its own link
        {"photo.bmp", "real.jpg", Jpeg, OutputCheck::AnotherInput},
        {"photo.bmp", "link.jpg", Jpeg, OutputCheck::AnotherInput},
        {"photo.bmp", "photo.jpg", Jpeg, OutputCheck::LinkOutsideRun},
        {"photo.bmp", "dangling.jpg", Jpeg, OutputCheck::LinkOutsideRun},
        {"mislabel.jpg", "mislabel.jpg", Jpeg, OutputCheck::NameOfAnotherType},
        {"photo.bmp", "sheet.png", Jpeg, OutputCheck::NameOfAnotherType},
        {"photo.bmp", "sheet.png", Png, OutputCheck::Free},
        {"photo.bmp", "photo.bmp", Os2Bmp, OutputCheck::Free},  // an OS/2 bitmap is a .bmp file too
        // A sheet is made of every picture: none of them is its own.
        {"", "real.jpg", Jpeg, OutputCheck::AnotherInput},
        {"", "link.jpg", Jpeg, OutputCheck::AnotherInput},
        {"", "photo.jpg", Jpeg, OutputCheck::LinkOutsideRun},
        {"", "sheet.png", Png, OutputCheck::Free},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " -> " + c.output);
        // The empty source is handed on as it is; made into a path in the folder, it would no
        // longer mean "no source".
        EXPECT_EQ(outputs.check(*c.source ? dir.file(c.source) : "", dir.file(c.output), c.format), c.expected);
    }
}

TEST_F(RunTest, BatchLeavesFilesOutsideTheRunAsTheyWere) {
    namespace fs = std::filesystem;
    writePicture(program, dir.file("photo.bmp"), 8, 8, 0, WindowsBmp);
    writePicture(program, dir.file("holiday.png"), 8, 8, 0, Png);
    writePicture(program, dir.file("real.jpg"), 8, 8, 0, Jpeg);
    writePicture(program, dir.file("album.png"), 8, 8, 0, Png);
    fs::create_symlink("holiday.png", dir.file("photo.jpg"));
    fs::create_symlink("album.png", dir.file("mislabel.jpg"));
    fs::create_symlink("real.jpg", dir.file("link.jpg"));
    // The bytes are taken before the run, since a picture written through a link would leave the
    // link itself looking untouched.
    const auto holiday = readBytes(dir.file("holiday.png"));
    const auto album = readBytes(dir.file("album.png"));
    const auto real = readBytes(dir.file("real.jpg"));
    // A quality chosen for this run, so that recompressing real.jpg changes its bytes.
    program.settings.setJpegQuality(20);
    const RunCount count = batchJpeg(program.engine, {dir.file("mislabel.jpg"), dir.file("link.jpg")});
    // The refused output comes first and the run still reaches link.jpg: a refusal, unlike a
    // failed save, does not end it.
    EXPECT_EQ(count.done, 1);
    EXPECT_EQ(count.failed, 1);
    EXPECT_EQ(host.lastText(),
              dir.file("mislabel.jpg") + ": a link to album.png, whose name says PNG; not replaced by JPEG data");
    EXPECT_EQ(readBytes(dir.file("album.png")), album);
    // A picture of the run is recompressed through its own link, which stays a link.
    EXPECT_NE(readBytes(dir.file("real.jpg")), real);
    EXPECT_TRUE(fs::is_symlink(dir.file("link.jpg")));

    // photo.bmp would become photo.jpg, which is the link to holiday.png; neither that picture nor
    // the link may change.
    EXPECT_EQ(batchJpeg(program.engine, {dir.file("photo.bmp")}).failed, 1);
    EXPECT_EQ(host.lastText(),
              dir.file("photo.jpg") + ": a link to holiday.png, which is not a picture of this run; not written");
    EXPECT_EQ(readBytes(dir.file("holiday.png")), holiday);
    EXPECT_TRUE(fs::is_symlink(dir.file("photo.jpg")));
}

TEST_F(RunTest, ContactSheetPlacesThumbnailsAndLabels) {
    BlockFonts fonts;
    TextAttributes label = program.settings.textAttributes(TextRecord::Contact);
    label.foreground = 0x00FFFFFF;
    // Without a background of its own, a label leaves only its ink on the sheet.
    label.opaque = 0;
    program.settings.setTextAttributes(TextRecord::Contact, label);
    // This setting has red in the lowest byte, the reverse of pixelAt, so 0x00000080 here is read
    // back as 0x00800000 below.
    program.settings.setContactBackground(0x00000080);  // dark red
    program.settings.setContaDim(0);
    // Thumbnails are read with a reduced JPEG scale; the value is kept to check that the build
    // puts the user's setting back.
    const int denominator = program.settings.JpegDenom(program.settings.JpegDecompressionSetup());
    writePicture(program, dir.file("blue.bmp"), 400, 300, 0x000000FF, WindowsBmp);
    writePicture(program, dir.file("green.jpg"), 2000, 1500, 0x0000FF00, Jpeg);
    // A full copy is cut to 2000 bytes, of the 360000 that 400 by 300 pixels need. The file can
    // still be opened and fails only while loading, which is a different case from gone.bmp at the
    // end.
    writeBytes(dir.file("broken.bmp"), readBytes(dir.file("blue.bmp")));
    std::filesystem::resize_file(dir.file("broken.bmp"), 2000);

    ContactSheetRun sheet{program.engine, program.mainImage, program.areaImage, run, &fonts, 0, 0,
                          {dir.file("blue.bmp"), dir.file("green.jpg"), dir.file("broken.bmp")}, {}};
    run.beginRun();
    const RunCount count = buildContactSheet(sheet);
    run.endRun();
    EXPECT_EQ(count.done, 2);
    // A picture that fails to load counts as failed, but the sheet is still made with the others.
    EXPECT_EQ(count.failed, 1);
    ASSERT_EQ(program.mainImage.Width(), 640);
    ASSERT_EQ(program.mainImage.Height(), 480);
    EXPECT_TRUE(program.areaImage.IsEmpty());
    EXPECT_EQ(program.settings.JpegDenom(program.settings.JpegDecompressionSetup()), denominator);

    // The middle of a record lies inside the thumbnail, away from edges that scaling or rounding
    // could move by a pixel.
    auto centre = [](const ContactRecord& r) { return std::pair{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; };
    auto [bx, by] = centre(sheet.records[0]);
    auto [gx, gy] = centre(sheet.records[1]);
    auto [kx, ky] = centre(sheet.records[2]);
    // An exact match is possible here: the bitmap loses nothing, and scaling one flat colour gives
    // that colour again.
    EXPECT_EQ(pixelAt(program.mainImage, bx, by), 0x000000FFu);
    // The green JPEG was read reduced; its colour survives within the codec's error.
    const std::uint32_t g = pixelAt(program.mainImage, gx, gy);
    EXPECT_LT(g & 0xFF, 8u);
    EXPECT_GT((g >> 8) & 0xFF, 240u);
    // The broken file leaves its cell the sheet's colour, and its label is drawn all the same.
    EXPECT_EQ(pixelAt(program.mainImage, kx, ky), 0x00800000u);
    // Three pixels below the record is inside the label, which is 12 high; the font's solid mask
    // makes any point in it the white foreground.
    const ContactRecord& k = sheet.records[2];
    EXPECT_EQ(pixelAt(program.mainImage, kx, k.bottom + 3), 0x00FFFFFFu);
    EXPECT_EQ(pixelAt(program.mainImage, 1, 1), 0x00800000u);

    // A file that cannot be opened builds nothing.
    sheet.names.push_back(dir.file("gone.bmp"));
    // Emptied first, so that the check at the end cannot be met or missed because of the earlier
    // sheet.
    program.mainImage.Clear();
    // Two of the four names are good, and still none is done: a name that cannot be opened refuses
    // the whole sheet before it is begun.
    EXPECT_EQ(buildContactSheet(sheet).done, 0);
    EXPECT_EQ(host.lastText(), "Cannot open file: " + dir.file("gone.bmp"));
    EXPECT_TRUE(program.mainImage.IsEmpty());
}

TEST_F(RunTest, NameRunsOpenInOrderAndCycleUntilStopped) {
    // Spaces, tabs and newlines all separate names, and those at either end give no empty name.
    EXPECT_EQ(splitNameText("  a.bmp\tb.gif\n c.jpg "), (std::vector<std::string>{"a.bmp", "b.gif", "c.jpg"}));
    std::vector<std::string> opened;
    int questions = 0;
    std::vector<bool> drops;
    // The callbacks open a name, ask whether to stop after a failure, and turn drops on or off;
    // "bad" is the one name that fails to open.
    NameRun names{run,
                  [&](const std::string& n) {
                      opened.push_back(n);
                      EXPECT_TRUE(run.isRunActive());
                      // The fifth open is the user's stop.
                      if (opened.size() == 5)
                          run.requestStop();
                      return n != "bad";
                  },
                  [&] { ++questions; return false; }, [&](bool a) { drops.push_back(a); }};
    runNameText(names, "a bad c", false);
    EXPECT_EQ(opened, (std::vector<std::string>{"a", "bad", "c"}));
    // Only "bad" raises the question, and the false it gets back lets the run go on to "c".
    EXPECT_EQ(questions, 1);
    EXPECT_FALSE(run.isRunActive());
    // Drops are refused once at the start and accepted once at the end, not around each name.
    EXPECT_EQ(drops, (std::vector<bool>{false, true}));

    opened.clear();
    runNameText(names, "a bad c", true);
    // The second round starts again at the front and ends with the fifth open, although "c" was
    // still to come.
    EXPECT_EQ(opened, (std::vector<std::string>{"a", "bad", "c", "a", "bad"}));
    // A list where nothing opens is not repeated for ever.
    opened.clear();
    runNameText(names, "bad bad", true);
    // One round of two names and no more. That is short of the fifth open, so it is the failures
    // that ended the run and not the requested stop.
    EXPECT_EQ(opened.size(), 2u);
}
