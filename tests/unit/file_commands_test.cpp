// The open and save dialogs' checks and the file commands, with the dialogs scripted.

#include "formats/file_commands.h"
#include "shell/program_state.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include "formats/dispatch.h"
#include "formats/file_checks.h"
#include "formats/image_format.h"
#include "services/progress.h"
#include "shell/shell_commands.h"
#include "tests/support/bitmap_fixture.h"
#include "test_support.h"

namespace {
// A 2 x 2 true-colour Windows bitmap.
std::vector<std::uint8_t> tinyBmp() {
    return BitmapFixture{.width = 2, .height = 2, .bits = 24, .rows = std::vector<std::uint8_t>(16, 0x80)}.file();
}

class ScriptedUi : public FileCommandUi {
public:
    bool runOpenDialog(std::string& path, int& type, const std::string&) override { return answer(path, type); }
    bool offersTrash() const override { return trash; }
    bool moveToTrash(const std::string& path) override {
        trashed.push_back(path);
        return trashTakes;
    }
    bool trash = false;       // whether a trash is offered at all
    bool trashTakes = true;   // whether it takes the file
    std::vector<std::string> trashed;
    bool runSaveDialog(std::string& path, int& type, const std::string&) override {
        offeredName = path;
        return answer(path, type);
    }
    void repaintNow() override {
        if (onRepaint)
            onRepaint();
    }
    std::function<void()> onRepaint;
    void placeWindow() override { ++placements; }
    void updateTitle() override {}

    std::string chosenPath;  // empty: the dialog is cancelled
    // Counts from 1, while the lists of file types are indexed from 0: type 7 is
    // saveFileTypes()[6], WebP.
    int chosenType = 1;
    std::string offeredName;
    int placements = 0;

private:
    // A cancelled dialog leaves path and type as the command passed them.
    bool answer(std::string& path, int& type) {
        if (chosenPath.empty())
            return false;
        path = chosenPath;
        type = chosenType;
        return true;
    }
};

// The members are built in the order they stand, so commands has to come after the program state,
// the file state and the dialogs it is given. GoogleTest makes a new fixture for each test, so no
// title, setting or queued answer set in these members carries over.
class FileCommandsTest : public ::testing::Test, public HostFixture {
protected:
    ProgramState program;
    FileState files;
    ScriptedUi ui;
    FileCommands commands{program.engine, program.mainImage, files, ui};
    TempDir dir;
};
}  // namespace

TEST(FileTypes, TheOpenListFindsJpegFilesByEveryNameTheyGoBy) {
    const FileType& open = openFileTypes()[0];
    EXPECT_STREQ(open.description, "JPEG (*.jpg)");
    EXPECT_STREQ(open.pattern, "*.jpg;*.jpeg;*.jpe;*.jfif");
    EXPECT_STREQ(saveFileTypes()[0].pattern, "*.jpg");  // a save still writes .jpg
    EXPECT_STREQ(openFileTypes()[1].pattern, saveFileTypes()[1].pattern);
    // PNG and WebP follow the five, in both lists (a later format comes after them).
    ASSERT_GE(openFileTypes().size(), 7u);
    ASSERT_GE(saveFileTypes().size(), 7u);
    EXPECT_STREQ(openFileTypes()[5].description, "PNG (*.png)");
    EXPECT_STREQ(saveFileTypes()[6].description, "WebP (*.webp)");
    EXPECT_EQ(saveFileTypes()[6].format, WebP);
}

TEST_F(FileCommandsTest, OpenChecks) {
    const std::string good = dir.file("good.bmp");
    writeBytes(good, tinyBmp());
    // These first four names are settled without a message, which the check of host.messages below
    // confirms.
    EXPECT_EQ(checkOpenName(nullptr, ""), NameCheck::Refuse);
    EXPECT_EQ(checkOpenName(nullptr, dir.file("*.bmp")), NameCheck::Filter);
    EXPECT_EQ(checkOpenName(nullptr, dir.path()), NameCheck::ChangeDirectory);
    EXPECT_EQ(checkOpenName(nullptr, "/dev/null"), NameCheck::Refuse);  // not a regular file
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(checkOpenName(nullptr, dir.file("missing.bmp")), NameCheck::Refuse);
    EXPECT_EQ(host.lastText(), "Pathname:\n\n" + dir.file("missing.bmp") + "\n\nis not valid");
    // The messages name the file as it was typed into the name box.
    EXPECT_EQ(checkOpenName(nullptr, dir.file("missing.bmp"), "missing.bmp"), NameCheck::Refuse);
    EXPECT_EQ(host.lastText(), "Pathname:\n\nmissing.bmp\n\nis not valid");
    EXPECT_EQ(checkOpenName(nullptr, good), NameCheck::Accept);

    // A flock lock belongs to the open file description, not to the process. The shared lock taken
    // here therefore stands in the way of the check although both run in one process; closing the
    // descriptor drops it.
    int fd = ::open(good.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(fd, LOCK_SH), 0);
    EXPECT_EQ(checkOpenName(nullptr, good), NameCheck::Refuse);
    EXPECT_EQ(host.lastText(), "FILE ALREADY IN USE:\n\n" + good);
    ::close(fd);
    EXPECT_EQ(checkOpenName(nullptr, good), NameCheck::Accept);

    // A record lock held by another process refuses the file too.
    int ready[2], release[2];
    // The child reports on ready once it has tried to lock, and then waits on release, which keeps
    // it alive, and the lock with it, while the parent runs its check.
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    // Record locks belong to a process and never conflict with its own, so a second process has to
    // hold this one.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit and so does not return into its copies of the fixture and of
    // the test runner.
    if (child == 0) {
        int held = ::open(good.c_str(), O_RDONLY);
        struct flock lock = {};
        // A read lock is the kind that a descriptor opened for reading may take. With l_start and
        // l_len left at 0 and SEEK_SET it covers the whole file.
        lock.l_type = F_RDLCK;
        lock.l_whence = SEEK_SET;
        char c = ::fcntl(held, F_SETLK, &lock) == 0 ? 'y' : 'n';
        (void)!::write(ready[1], &c, 1);
        (void)!::read(release[0], &c, 1);
        ::_exit(0);
    }
    char c = 0;
    // Blocks until the child has tried its lock. Without this wait the check could run before the
    // lock exists.
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    // With 'n' the file would not be locked, and the refusal expected next would have no cause.
    EXPECT_EQ(c, 'y');
    EXPECT_EQ(checkOpenName(nullptr, good), NameCheck::Refuse);
    EXPECT_EQ(host.lastText(), "FILE ALREADY IN USE:\n\n" + good);
    (void)!::write(release[1], &c, 1);
    ::waitpid(child, nullptr, 0);
    for (int p : {ready[0], ready[1], release[0], release[1]})
        ::close(p);
    // The child has ended by now, as waitpid returned, and its record lock went with it.
    EXPECT_EQ(checkOpenName(nullptr, good), NameCheck::Accept);
}

TEST_F(FileCommandsTest, SaveChecks) {
    const std::string existing = dir.file("old.bmp");
    writeBytes(existing, tinyBmp());
    // The answer is queued before the call, because the question is asked inside checkSaveName.
    host.answer(kIdNo);
    EXPECT_EQ(checkSaveName(nullptr, existing), NameCheck::Refuse);
    EXPECT_EQ(host.lastText(), "FILE EXISTS:\n\n" + existing + "\n\nOK TO OVERWRITE?");
    host.answer(kIdYes);
    EXPECT_EQ(checkSaveName(nullptr, existing), NameCheck::Accept);

    const std::string fresh = dir.file("new.bmp");
    EXPECT_EQ(checkSaveName(nullptr, fresh), NameCheck::Accept);
    EXPECT_FALSE(std::filesystem::exists(fresh));  // the test file is taken away again
    // The folder does not exist, so the file cannot be created; the name is refused with a message
    // and no overwrite question.
    EXPECT_EQ(checkSaveName(nullptr, dir.file("no/such/folder.bmp")), NameCheck::Refuse);
    EXPECT_EQ(host.lastText(), "Cannot create:\n\n" + dir.file("no/such/folder.bmp"));
    EXPECT_EQ(checkSaveName(nullptr, dir.file("no/such/folder.bmp"), "no/such/folder.bmp"), NameCheck::Refuse);
    EXPECT_EQ(host.lastText(), "Cannot create:\n\nno/such/folder.bmp");
    // An empty name counts as a filter here, whereas checkOpenName refuses it.
    EXPECT_EQ(checkSaveName(nullptr, ""), NameCheck::Filter);
}

TEST_F(FileCommandsTest, OpenLoadsAndAFailedOpenKeepsThePictureButIsReopenable) {
    const std::string good = dir.file("Good.bmp");
    writeBytes(good, tinyBmp());
    ui.chosenPath = good;
    commands.openCommand();
    EXPECT_FALSE(program.mainImage.IsEmpty());
    EXPECT_EQ(files.currentPath, good);
    EXPECT_EQ(files.currentName, "good.bmp");
    EXPECT_EQ(files.dialogDirectory, dir.path());
    EXPECT_GE(ui.placements, 1);

    std::filesystem::remove(good);
    EXPECT_FALSE(commands.openNamedFile(good));
    EXPECT_EQ(files.currentPath, good);
    EXPECT_FALSE(program.mainImage.IsEmpty());
    EXPECT_EQ(files.reopenPath, good);
    writeBytes(good, tinyBmp());
    commands.reopenCommand();  // tries the same path again
    EXPECT_EQ(files.currentPath, good);
}

TEST_F(FileCommandsTest, SaveAsTakesTheTypeFromTheExtension) {
    const std::string source = dir.file("source.bmp");
    writeBytes(source, tinyBmp());
    ASSERT_TRUE(commands.openNamedFile(source));
    struct Case {
        int listed;
        const char* name;
        int format;
    } const cases[] = {
        {1, "picture.gif", Gif},        // JPEG listed, GIF named
        {2, "picture.TGA", Targa},
        {1, "picture.PNG", Png},
        {7, "picture.x", WebP},          // no known extension: the list decides
        {3, "picture.bmp", WindowsBmp},  // OS/2 listed, .bmp named: Windows header
        {3, "picture.os2", Os2Bmp},
    };
    // The saves run one after another on the same image, so each case starts from the name and
    // format the case before it left.
    for (const Case& c : cases) {
        ui.chosenPath = dir.file(c.name);
        ui.chosenType = c.listed;
        commands.saveAsCommand();
        // The format stays even when the writer of that format failed.
        EXPECT_EQ(program.mainImage.GetFormat(), c.format) << c.name;
    }
    // The name box starts with the current name, the one of the last save.
    EXPECT_EQ(ui.offeredName, "picture.bmp");
    // Byte 14 starts the info header with its size: 12 for OS/2, 40 for Windows. PNG has its
    // letters from byte 1, and WebP has "WEBP" from byte 8, after "RIFF" and a length.
    EXPECT_EQ(readBytes(dir.file("picture.os2"))[14], 12);
    EXPECT_EQ(readBytes(dir.file("picture.bmp"))[14], 40);
    EXPECT_EQ(readBytes(dir.file("picture.PNG"))[1], 'P');
    EXPECT_EQ(readBytes(dir.file("picture.x"))[8], 'W');

    // A cancelled dialog changes nothing.
    ui.chosenPath.clear();
    commands.saveAsCommand();
    EXPECT_EQ(program.mainImage.GetFormat(), Os2Bmp);
}

TEST_F(FileCommandsTest, SaveAsksWithWarnAllSavesAndClearsTheChange) {
    const std::string source = dir.file("source.bmp");
    writeBytes(source, tinyBmp());
    ASSERT_TRUE(commands.openNamedFile(source));
    files.changed = true;
    host.answer(kIdNo);
    // After No the change mark has to stay, or the unsaved work would no longer be asked about.
    commands.saveCommand();
    EXPECT_EQ(host.lastText(), "Save this image to file:\n\n" + source + "\n\nin Windows BMP format?");
    EXPECT_TRUE(files.changed);
    host.answer(kIdYes);
    commands.saveCommand();
    EXPECT_FALSE(files.changed);

    // Untitled: Save is Save as.
    files.setTitleFile("UNTITLED");
    ui.chosenPath = dir.file("named.bmp");
    commands.saveCommand();
    EXPECT_EQ(ui.offeredName, "untitled");
    EXPECT_EQ(files.currentPath, dir.file("named.bmp"));
}

TEST_F(FileCommandsTest, ChangedImageQuestion) {
    files.changed = true;
    host.answer(kIdCancel);
    // False tells the caller to stop what it was about to do. No gives true: the user lets the
    // change go.
    EXPECT_FALSE(commands.askSaveChanges());
    EXPECT_EQ(host.lastText(), "Image was changed, do you wish to save it?");
    host.answer(kIdNo);
    EXPECT_TRUE(commands.askSaveChanges());
    files.changed = false;
    // With nothing changed the answer is true at once; the unchanged message count shows that no
    // question was put.
    std::size_t asked = host.messages.size();
    EXPECT_TRUE(commands.askSaveChanges());
    EXPECT_EQ(host.messages.size(), asked);
}

TEST_F(FileCommandsTest, DeleteKeepsTheImageAndNamesTheFailure) {
    const std::string source = dir.file("gone.bmp");
    writeBytes(source, tinyBmp());
    ASSERT_TRUE(commands.openNamedFile(source));
    host.answer(kIdYes);
    commands.deleteCommand();
    EXPECT_EQ(host.messages.back().text, "DELETE FILE:\n\n" + source);
    EXPECT_FALSE(std::filesystem::exists(source));
    EXPECT_FALSE(program.mainImage.IsEmpty());
    host.answer(kIdYes);
    commands.deleteCommand();
    // The program's words, the file and the system's reason.
    EXPECT_EQ(host.lastText(), "Path or file name not found:\n\n" + source + "\n\nNo such file or directory");
    EXPECT_EQ(deleteFailureText(EACCES, "/x/a.bmp"), "Cannot delete the file:\n\n/x/a.bmp\n\nPermission denied");
    EXPECT_EQ(deleteFailureText(EBUSY, "a.bmp"), "Error deleting file:\n\na.bmp\n\nDevice or resource busy");
}

TEST_F(FileCommandsTest, DeleteMovesToTheTrashAndRemovesForGoodOnlyWhereNoTrashTakesTheFile) {
    const std::string source = dir.file("kept.bmp");
    writeBytes(source, tinyBmp());
    ASSERT_TRUE(commands.openNamedFile(source));
    ui.trash = true;
    host.answer(kIdNo);
    commands.deleteCommand();
    EXPECT_EQ(host.lastText(), "Move this file to the trash?\n\n" + source);
    EXPECT_TRUE(ui.trashed.empty());

    host.answer(kIdYes);
    commands.deleteCommand();
    EXPECT_EQ(ui.trashed, std::vector<std::string>{source});
    EXPECT_TRUE(std::filesystem::exists(source));  // the trash took it: nothing removed here
    EXPECT_EQ(host.messages.size(), 2u);

    // No trash takes it: asked again, then removed.
    ui.trashTakes = false;
    host.answer(kIdYes);
    host.answer(kIdNo);
    commands.deleteCommand();
    EXPECT_EQ(host.lastText(), "The file cannot be moved to the trash.\n\nDELETE FILE for good:\n\n" + source);
    EXPECT_TRUE(std::filesystem::exists(source));
    host.answer(kIdYes);
    host.answer(kIdYes);
    commands.deleteCommand();
    EXPECT_FALSE(std::filesystem::exists(source));
}

// A file the desktop cannot open leaves the picture as it was (pixels, name, change and undo),
// and it is exactly a file that a conversion refuses too.
TEST_F(FileCommandsTest, AFailedOpenLeavesThePictureAsItWasAndAgreesWithTheConversion) {
    const std::string good = dir.file("good.bmp");
    writeBytes(good, BitmapFixture{.width = 3, .height = 2, .bits = 24, .rows = std::vector<std::uint8_t>(24, 0x40)}.file());
    const std::string png = dir.file("whole.png");
    {
        DIBImage picture;
        ASSERT_TRUE(loadFile(program.engine, picture, good));
        picture.SetFormat(Png);
        ASSERT_TRUE(saveFile(program.engine, picture, png));
    }
    std::vector<std::uint8_t> truncatedPng = readBytes(png);
    truncatedPng.resize(truncatedPng.size() - 20);
    std::vector<std::uint8_t> shortBmp = tinyBmp();
    shortBmp.resize(shortBmp.size() - 6);
    const std::string text = "not a picture at all\n";
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } const cases[] = {
        {"empty.bmp", {}},
        {"short.bmp", shortBmp},
        {"text.jpg", std::vector<std::uint8_t>(text.begin(), text.end())},
        {"truncated.png", truncatedPng},
        {"fine.png", readBytes(png)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        writeBytes(path, c.bytes);
        ASSERT_TRUE(commands.openNamedFile(good));
        program.mainImage.SetUndoImage(program.mainImage.Duplicate());  // a change with its undo copy
        ASSERT_TRUE(program.mainImage.FlipHorizontal());
        files.changed = true;
        const std::vector<std::uint8_t> shown(program.mainImage.Handle().data(),
                                              program.mainImage.Handle().data() + program.mainImage.Handle().size());
        DIBImage converted;
        const bool conversionReads = loadFile(program.engine, converted, path);
        const bool opened = commands.openNamedFile(path);
        EXPECT_EQ(opened, conversionReads);
        EXPECT_EQ(opened, std::string(c.name) == "fine.png");
        if (opened)
            continue;
        EXPECT_EQ(files.currentPath, good);
        EXPECT_TRUE(files.changed);
        EXPECT_TRUE(program.mainImage.HasUndo());
        EXPECT_EQ(program.mainImage.GetFormat(), WindowsBmp);
        const Block& now = program.mainImage.Handle();
        EXPECT_EQ(std::vector<std::uint8_t>(now.data(), now.data() + now.size()), shown);
    }
}

// A picture made smaller on loading is not written over its file unasked: the question names
// both sizes and Enter answers No.
TEST_F(FileCommandsTest, SavingAShrunkPictureOverItsFileAsksFirst) {
    const std::string wide = dir.file("wide.bmp");
    writeBytes(wide, BitmapFixture{.width = 2048, .height = 8, .bits = 24,
                                   .rows = std::vector<std::uint8_t>(2048 * 3 * 8, 0x20)}.file());
    const std::vector<std::uint8_t> original = readBytes(wide);
    program.settings.setResizeOnLoad(102);  // only shrink, to the 1024 x 768 screen
    program.settings.setWarnAllSaves(0);
    ASSERT_TRUE(commands.openNamedFile(wide));
    ASSERT_EQ(program.mainImage.Width(), 1024);
    files.changed = true;

    host.answer(kIdNo);
    commands.saveCommand();
    EXPECT_EQ(host.lastText(), "This picture was made smaller when it was loaded. Write it over\n\n" + wide +
                                   "\n\nat 1024 x 4 pixels (the file holds 2048 x 8) ?");
    EXPECT_TRUE(host.messages.back().style & kMbDefButton2);
    EXPECT_EQ(readBytes(wide), original);
    EXPECT_TRUE(files.changed);

    // Save as onto the same file asks too; to another file it does not.
    ui.chosenPath = wide;
    host.answer(kIdNo);
    commands.saveAsCommand();
    EXPECT_EQ(readBytes(wide), original);
    const std::size_t asked = host.messages.size();
    ui.chosenPath = dir.file("small.bmp");
    commands.saveAsCommand();
    EXPECT_EQ(host.messages.size(), asked);
    EXPECT_TRUE(std::filesystem::exists(dir.file("small.bmp")));

    // Once written over, the file holds the shown size and Save no longer asks.
    ASSERT_TRUE(commands.openNamedFile(wide));
    host.answer(kIdYes);
    commands.saveCommand();
    EXPECT_NE(readBytes(wide), original);
    const std::size_t afterYes = host.messages.size();
    commands.saveCommand();
    EXPECT_EQ(host.messages.size(), afterYes);
}

TEST_F(FileCommandsTest, CommandLineRunAsksAfterAFailureWithNamesLeft) {
    const std::string good = dir.file("good.bmp");
    writeBytes(good, tinyBmp());
    host.answer(kIdNo);  // go on after the missing one
    commands.runNames({dir.file("missing.bmp"), good});
    EXPECT_EQ(files.currentPath, good);
    // The failed open puts a message of its own as well, so the question is looked for among all
    // of them.
    bool asked = false;
    for (const auto& m : host.messages)
        asked |= m.text == "Cancel remaining open operations ?";
    EXPECT_TRUE(asked);
}

TEST_F(FileCommandsTest, RelativeNamesOfARunAreTakenFromWhereTheRunStarted) {
    std::filesystem::create_directory(dir.file("sub"));
    writeBytes(dir.file("sub/a.bmp"), tinyBmp());
    writeBytes(dir.file("sub/b.bmp"), tinyBmp());
    std::filesystem::current_path(dir.path());
    // The first load moves the current directory into sub/; the second name still works.
    commands.runNames({"sub/a.bmp", "sub/b.bmp"});
    // The current directory belongs to the whole process, so it is moved out of the temporary
    // folder before later tests run.
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(files.currentPath, dir.file("sub/b.bmp"));
    EXPECT_EQ(files.reopenPath, dir.file("sub/b.bmp"));
}

TEST_F(FileCommandsTest, ConfirmExit) {
    bool stopped = false;
    auto stop = [&] { stopped = true; };
    files.changed = true;
    host.answer(kIdCancel);
    // Cancel at the save question keeps the program open; No, further down, lets it close without
    // saving.
    EXPECT_FALSE(confirmExit(commands, files, false, stop));
    host.answer(kIdNo);
    EXPECT_TRUE(confirmExit(commands, files, false, stop));

    // A long operation running: No keeps running, Yes stops it and exits later.
    files.changed = false;
    host.answer(kIdNo);
    EXPECT_FALSE(confirmExit(commands, files, true, stop));
    EXPECT_EQ(host.lastText(), "Cancel current operation and exit?");
    EXPECT_FALSE(isExiting());
    // Two questions follow, and the answers are used in the order they are queued: first the save,
    // then the running operation.
    files.changed = true;
    host.answer(kIdNo);   // do not save
    host.answer(kIdYes);  // cancel the operation and exit
    // Still false although the user agreed: the operation has to wind down first. The stop
    // callback has been called, and isExiting() remembers the decision.
    EXPECT_FALSE(confirmExit(commands, files, true, [&] { stopped = true; }));
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(isExiting());
    // The change mark is cleared, so the Exit that comes later does not ask about saving again.
    EXPECT_FALSE(files.changed);
    EXPECT_TRUE(confirmExit(commands, files, true, stop));  // the posted Exit then closes
}

// A save that does not happen (the write fails, or the save is turned down) stops Exit,
// Open and every command behind the changed-image question, with the change kept.
TEST_F(FileCommandsTest, AnUnsavedChangeStopsTheCommandThatAskedToSaveIt) {
    const std::string source = dir.file("kept.bmp");
    writeBytes(source, tinyBmp());
    ASSERT_TRUE(commands.openNamedFile(source));
    files.setTitleFile(dir.file("no-such-folder/kept.bmp"));  // a write there fails
    const std::string other = dir.file("other.bmp");
    writeBytes(other, tinyBmp());
    bool stopped = false;
    auto yesSaveIt = [&] {
        files.changed = true;
        host.answer(kIdYes);  // save it
        host.answer(kIdYes);  // in that format
    };

    yesSaveIt();
    EXPECT_FALSE(commands.askSaveChanges());
    EXPECT_TRUE(files.changed);
    yesSaveIt();
    EXPECT_FALSE(confirmExit(commands, files, false, [&] { stopped = true; }));
    EXPECT_FALSE(stopped);
    EXPECT_TRUE(files.changed);
    yesSaveIt();
    ui.chosenPath = other;
    commands.openCommand();
    EXPECT_EQ(files.currentPath, dir.file("no-such-folder/kept.bmp"));
    EXPECT_TRUE(files.changed);

    // Yes and then No at the format question: nothing was saved, so nothing goes on.
    files.changed = true;
    host.answer(kIdYes);
    host.answer(kIdNo);
    EXPECT_FALSE(commands.askSaveChanges());

    // A save that works lets the command go on.
    files.setTitleFile(source);
    yesSaveIt();
    EXPECT_TRUE(commands.askSaveChanges());
    EXPECT_FALSE(files.changed);
}

TEST_F(FileCommandsTest, AFailedSaveAsKeepsTheNameAndTheType) {
    const std::string source = dir.file("photo.bmp");
    writeBytes(source, tinyBmp());
    ASSERT_TRUE(commands.openNamedFile(source));
    program.mainImage.SetFormat(Jpeg);
    files.saveType = 1;
    ui.chosenPath = dir.file("no-such-folder/photo.bmp");
    ui.chosenType = 2;
    commands.saveAsCommand();
    EXPECT_EQ(files.currentPath, source);
    EXPECT_EQ(program.mainImage.GetFormat(), Jpeg);
    EXPECT_EQ(files.saveType, 1);
}

TEST_F(FileCommandsTest, QuantizingCheckAndDiagnosis) {
    struct Case {
        DisplayClass display;
        int quantize, system;
        bool asks;
        int quantizeAfter, systemAfter, colors;
    } const cases[] = {
        {DisplayClass::Palette, 0, 0, true, 1, 0, 256},
        {DisplayClass::Palette, 1, 0, false, 1, 0, 256},
        {DisplayClass::SixteenColour, 1, 0, true, 1, 1, 16},
        {DisplayClass::TrueColour, 1, 0, true, 0, 0, 256},
        {DisplayClass::TrueColour, 0, 1, false, 0, 1, 256},
    };
    for (const Case& c : cases) {
        Settings settings(c.display);
        settings.setNeedQuantizeRead(c.quantize);
        settings.setUseSysPalette(c.system);
        host.messages.clear();
        host.answer(kIdYes);
        EXPECT_EQ(checkQuantizingOptions(settings), c.asks);
        host.answers.clear();
        EXPECT_EQ(!host.messages.empty(), c.asks);
        EXPECT_EQ(settings.NeedQuantizeRead(), c.quantizeAfter);
        EXPECT_EQ(settings.UseSysPalette(), c.systemAfter);
        EXPECT_EQ(settings.NColorsCreatePal(), c.colors);
    }
    Settings sixteen(DisplayClass::SixteenColour);
    sixteen.setNeedQuantizeRead(1);
    sixteen.setUseSysPalette(0);
    showDiagnosis(sixteen, 4);
    EXPECT_EQ(host.lastText(), "Device is in 16 color mode. Set Quantizing options to Palette and Windows' 16 "
                               "colors. These are currently CHECKED and UNCHECKED.");
    Settings trueColor(DisplayClass::TrueColour);
    trueColor.setNeedQuantizeRead(0);
    // 24 and 32 bits a pixel are both true colour; 15 and 16 are high colour.
    for (const auto& [bits, mode] : {std::pair{24, "TRUE"}, {32, "TRUE"}, {16, "HIGH"}, {15, "HIGH"}}) {
        showDiagnosis(trueColor, bits);
        EXPECT_EQ(host.lastText(), std::string("Device is in ") + mode +
                                       " color mode. You can set the Quantizing options to TRUE color. "
                                       "This option is currently CHECKED.")
            << bits;
    }
    EXPECT_EQ(host.messages.back().style, kMbIconAsterisk | kMbOk);
}

TEST_F(FileCommandsTest, GreyscaleJpegQuestionAndColorForOneSave) {
    const std::string source = dir.file("source.bmp");
    writeBytes(source, tinyBmp());
    ASSERT_TRUE(commands.openNamedFile(source));
    program.settings.setSaveJpegGS(1);
    ui.chosenPath = dir.file("grey.jpg");
    // Type 2 is GIF, but the .jpg name wins, so the grey question is asked and saveType becomes 1.
    ui.chosenType = 2;

    host.answer(kIdCancel);
    commands.saveAsCommand();
    EXPECT_EQ(host.lastText(), "Are you sure you want to save in GRAYSCALE JPEG format ?");
    EXPECT_EQ(program.mainImage.GetFormat(), WindowsBmp);  // a cancelled save as changes nothing
    EXPECT_EQ(files.saveType, 1);                          // but the type follows the name

    // No: this one save in colour; the option is back on afterwards.
    int seenDuringSave = -1;
    host.answer(kIdNo);
    ui.onRepaint = [&] { seenDuringSave = program.settings.SaveJpegGS(); };
    commands.saveAsCommand();
    // The option is switched off while the file is written and is back at 1 once the command
    // returns.
    EXPECT_EQ(seenDuringSave, 0);
    EXPECT_EQ(program.settings.SaveJpegGS(), 1);
    EXPECT_EQ(program.mainImage.GetFormat(), Jpeg);

    // Save of a JPEG with WarnAllSaves names the grey format in its one question.
    files.setTitleFile(dir.file("grey.jpg"));
    host.messages.clear();
    host.answer(kIdNo);
    commands.saveCommand();
    // The grey format is named within the usual save question, so the user is not asked twice.
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.lastText(), "Save this image to file:\n\n" + dir.file("grey.jpg") + "\n\nin GRAYSCALE JPEG format?");
}
