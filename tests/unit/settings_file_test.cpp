// The settings file: what a load takes, what a save writes, and files that are not ours.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "services/settings_file.h"
#include "test_support.h"

namespace {
// Points the settings folder at a temporary one for the test.
class SettingsFileTest : public ::testing::Test {
protected:
    // The old value is copied into a string before setenv runs, because the pointer from getenv
    // may not outlive the change. The flag keeps a variable that was set but empty apart from one
    // that was not set.
    void SetUp() override {
        if (const char* old = std::getenv("VUZAD_AZI_HOME")) saved_ = old, hadOld_ = true;
        ::setenv("VUZAD_AZI_HOME", dir_.path().c_str(), 1);
    }
    // Restores from the saved copy and not from the current environment, since some tests point
    // the variable at a subfolder while they run.
    void TearDown() override {
        if (hadOld_) ::setenv("VUZAD_AZI_HOME", saved_.c_str(), 1);
        else ::unsetenv("VUZAD_AZI_HOME");
    }
    // Built from dir_ and not from the environment, so a test that points the variable at a
    // subfolder has to spell out its own path.
    std::string path() const { return dir_.file("rarovu.ini"); }
    std::string fileText() const {
        std::vector<std::uint8_t> b = readBytes(path());
        return std::string(b.begin(), b.end());
    }
    // A file of ours holding the given lines after the identification section.
    void writeOurs(const std::string& rest) {
        // The three values come from the program's own constants, so a load accepts the file as
        // ours. The given lines have to open a section of their own, or they would fall into the
        // identification section.
        std::string text = std::string("[Vuzad Azi for Windows]\nAuthor=") + kProgramAuthor +
                           "\nCopyright=" + kProgramCopyright + "\nVersion=" + kProgramVersion + "\n" + rest;
        writeBytes(path(), std::vector<std::uint8_t>(text.begin(), text.end()));
    }

    TempDir dir_;
    std::string saved_;
    bool hadOld_ = false;
};

// One line of the file. A section heading is stored as an entry with an empty key, which is how
// the tests tell headings from options.
struct Line {
    std::string section, key, value;
};

// A small reader independent of the code under test. It carries the current section along, so
// "[Options]" followed by "DlgX=5" gives {Options, "", ""} and then {Options, DlgX, 5}.
std::vector<Line> linesOf(const std::string& text) {
    std::vector<Line> lines;
    std::istringstream in(text);
    std::string line, section;
    while (std::getline(in, line)) {
        // A blank line let through would become an entry with an empty key and be counted as a
        // second heading of the same section.
        if (line.empty()) continue;
        if (line[0] == '[') {
            section = line.substr(1, line.size() - 2);
            lines.push_back({section, "", ""});
            continue;
        }
        // The split is at the first equals sign, because a value may hold more of them, as the
        // formula x<=0.5 does.
        std::size_t eq = line.find('=');
        lines.push_back({section, line.substr(0, eq), line.substr(eq + 1)});
    }
    return lines;
}

// Keeps file order and duplicates, so comparing the result with a list checks order and repetition
// as well as presence.
std::vector<std::string> keysOf(const std::vector<Line>& lines, const std::string& section) {
    std::vector<std::string> keys;
    for (const Line& l : lines)
        if (l.section == section && !l.key.empty()) keys.push_back(l.key);
    return keys;
}

// The option keys in the exact order a full save writes them. A new option has to be added here at
// its place in that order.
std::vector<std::string> expectedOptionKeys() {
    std::vector<std::string> keys = {
        "AutoResize", "PosMode", "ShowSBars", "ResizeOnLoad", "DropTo", "WarnAllSaves", "PopupIcon",
        "ThickAreaFrame", "AnimateAreaFrame", "CopyClipbdFmt", "CombineMode", "NColorsCreatePal", "UseDithering",
        "NeedQuantizeRead", "UseSysPalette", "JpegQuality", "HeifQuality", "JxlLossless", "SaveJpegGS", "JpegEntOpt", "WarnJpegGsSave",
        "JpegDecompressionSetup", "LoadJpegGSNormal", "JpegDenomNormal", "JpegFastUpNormal", "JpegDCTTypeNormal",
        "LoadJpegGSPreview", "JpegDenomPreview", "JpegFastUpPreview", "JpegDCTTypePreview", "JpegExifRotate", "KeepMetadata", "ColorManage", "ColorIntent", "SSCycle",
        "SSFullScreen", "SSAuto", "SSNSecondsDelay", "UseTmpFiles", "TmpPath", "EnableUndo"};
    const char* fields[] = {"Text", "Font", "Opaque", "Bold", "Italic", "Underline", "Strike", "Alignment",
                            "Direction", "Points", "ColorRFore", "ColorGFore", "ColorBFore", "ColorRBack",
                            "ColorGBack", "ColorBBack"};
    for (const char* f : fields) keys.push_back(std::string("Normal") + f);
    // The contact record has no Text or Direction key, so it gives 14 keys where the normal record
    // gives 16.
    for (const char* f : fields)
        if (std::string(f) != "Text" && std::string(f) != "Direction") keys.push_back(std::string("Contact") + f);
    for (const char* k : {"CenterPrinterPage", "FitPrinterPage", "PercentColsPrint", "PercentRowsPrint", "ContaDim",
                          "ContaBackR", "ContaBackG", "ContaBackB", "PresentKeys", "FitLarge", "DesktopDialogs", "DlgX", "DlgY", "BigDlgX", "BigDlgY",
                          "LockRGBGamma", "NFunctions", "TBarCaption", "TBarRight", "CBackR", "CBackG", "CBackB",
                          "AutoQuantize"})
        keys.push_back(k);
    return keys;
}

// Every option changed from its default, with texts that test the file's edges.
Settings unusualSettings() {
    Settings s(DisplayClass::Palette);
    // Neighbouring options get different numbers (3, 4, 5 and so on), so two keys swapped in the
    // save or the load would show. The loop comes first so that the values set by name below are
    // the ones that stand.
    for (int i = 0; i < int(IntOption::Count); ++i) s.store(IntOption(i), 3 + i);
    s.setDlgX(-20);
    // The function numbers stay within 0 to 19, because a load turns others into 0 and the round
    // trip would then not match.
    s.setFunctionR(5);
    s.setFunctionG(19);
    s.setFunctionB(0);
    s.setTmpPath("/var/tmp/vuzad");
    s.setFunctionText(2, "sin(x)*0.5");
    // A load leaves the count at 20 once it has filled the table, so a smaller count here would
    // not come back.
    s.setNFunctions(20);
    FilterSpec f = FilterSpec::identity("Mine");
    // The extreme values sit at the first and last of the 25 places, so a list cut short or
    // shifted by one is noticed.
    f.kernel = {-255, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 255};
    f.divisor = 999;
    f.bias = -255;
    f.color = 7;
    f.green = false;
    // Slot 19 is the last of the 20 filters, which checks the upper end of the table.
    s.setFilter(19, f);
    TextAttributes normal;
    // A line break and a backslash cannot stand as they are in a file of one value per line, so
    // this text makes the save escape them and the load undo it.
    normal.text = "two\nlines with a \\ backslash";
    normal.font = "DejaVu Sans";
    normal.bold = normal.opaque = true;
    normal.alignment = 2;
    normal.direction = 1;
    normal.points = 24;
    // Red is the low byte, then green, then blue: 0x00123456 is red 0x56, green 0x34, blue 0x12.
    // Three different bytes show up a swapped component.
    normal.foreground = 0x00123456;
    normal.background = 0x00ABCDEF;
    s.setTextAttributes(TextRecord::Normal, normal);
    // Text and direction keep their defaults here, since the file has no contact keys for them and
    // changed values would be lost.
    TextAttributes contact;
    contact.italic = contact.strike = contact.underline = true;
    contact.foreground = 0x00010203;
    s.setTextAttributes(TextRecord::Contact, contact);
    return s;
}
}  // namespace

TEST_F(SettingsFileTest, NoFileGivesDefaultsAndLeavesACompleteFileInOrder) {
    ::setenv("VUZAD_AZI_HOME", (dir_.path() + "/not/yet").c_str(), 1);
    // A sticky option is changed first to show that a load without a file resets those too: DlgX
    // goes from 5 to 60, where resetSettings(s, false) would have kept the 5.
    Settings s;
    s.setDlgX(5);
    EXPECT_FALSE(loadSettings(s));
    EXPECT_EQ(s.DlgX(), 60);
    // Neither "not" nor "yet" exists beforehand, so finding the file here also shows that the save
    // creates the missing folders.
    const std::string file = dir_.path() + "/not/yet/rarovu.ini";
    ASSERT_TRUE(std::filesystem::is_regular_file(file));
    std::vector<std::uint8_t> bytes = readBytes(file);
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ(text, renderSettings(Settings()));

    std::vector<Line> lines = linesOf(text);
    std::vector<std::string> sections;
    for (const Line& l : lines)
        if (l.key.empty()) sections.push_back(l.section);
    EXPECT_EQ(sections, (std::vector<std::string>{"Vuzad Azi for Windows", "Options", "Functions", "Filters"}));
    EXPECT_EQ(keysOf(lines, "Vuzad Azi for Windows"), (std::vector<std::string>{"Author", "Copyright", "Version"}));
    EXPECT_EQ(keysOf(lines, "Options"), expectedOptionKeys());

    std::vector<std::string> functions;
    for (int i = 0; i < 20; ++i) functions.push_back("Function" + std::to_string(i));
    for (const char* k : {"FunctionR", "FunctionG", "FunctionB", "UseFunctionR", "UseFunctionG", "UseFunctionB"})
        functions.push_back(k);
    EXPECT_EQ(keysOf(lines, "Functions"), functions);

    std::vector<std::string> filters;
    // The eight keys of one filter stand together before the next filter starts, which makes 160
    // keys in this order.
    for (int i = 0; i < 20; ++i)
        for (const char* f : {"Name", "Color", "R", "G", "B", "Div", "Bias", "Spec"})
            filters.push_back("Filter" + std::to_string(i) + f);
    EXPECT_EQ(keysOf(lines, "Filters"), filters);

    // The line break belongs to the searched text, so that a longer value with the same beginning
    // does not match.
    EXPECT_NE(text.find("Version=1.2\n"), std::string::npos);
    EXPECT_NE(text.find("Filter8Name=Contour\n"), std::string::npos);
    EXPECT_NE(text.find("Filter8Bias=255\n"), std::string::npos);
    // The 25 weights are written row by row: 32 in the centre at place 12, with eight weights of
    // -2 around it.
    EXPECT_NE(text.find("Filter3Spec=0,0,0,0,0,0,-2,-2,-2,0,0,-2,32,-2,0,0,-2,-2,-2,0,0,0,0,0,0\n"), std::string::npos);
    EXPECT_NE(text.find("Function9=x<=0.5?sin(x*pi)/2:(sin(x*pi+pi)+1)/2+0.5\n"), std::string::npos);
    EXPECT_NE(text.find("TmpPath=./\n"), std::string::npos);
}

TEST_F(SettingsFileTest, ALoadAndASaveReproduceTheFileByteForByte) {
    const Settings original = unusualSettings();
    saveSettings(original);
    const std::string first = fileText();

    // Uses the same display class as unusualSettings, so both sides start from the same defaults.
    Settings loaded(DisplayClass::Palette);
    ASSERT_TRUE(loadSettings(loaded));
    // Comparing the rendered text covers every key the file has; the checks below name the fields
    // that are easiest to lose, so a failure is quicker to place.
    EXPECT_EQ(renderSettings(loaded), first);
    EXPECT_EQ(loaded.DlgX(), -20);
    EXPECT_EQ(loaded.textAttributes(TextRecord::Normal), original.textAttributes(TextRecord::Normal));
    EXPECT_EQ(loaded.textAttributes(TextRecord::Contact), original.textAttributes(TextRecord::Contact));
    EXPECT_EQ(loaded.filters(), original.filters());
    // The path was set without a closing slash and comes back with one.
    EXPECT_EQ(loaded.TmpPath(), "/var/tmp/vuzad/");

    // The second save goes over an existing file, and must neither add, drop nor move a line.
    saveSettings(loaded);
    EXPECT_EQ(fileText(), first);
}

// Function3 is empty and Function5 holds nothing but quotes, so both drop out and later entries
// move up: a, b, c, x*2, y. Place i after those gets the root x^(1/(i+1)), so place 5 becomes
// x^(1/6) and place 19 becomes x^(1/20). Function25 lies outside the table.
TEST_F(SettingsFileTest, FunctionsCloseUpAndTheRestIsFilledWithRoots) {
    writeOurs("[Functions]\nFunction0=a\nFunction1=b\nFunction2=c\nFunction3=\nFunction4=x*2\nFunction5=''''\n"
              "Function6=\"y\"\nFunction25=ignored\nFunctionR=19\nFunctionG=25\nFunctionB=-1\nUseFunctionB=0\n");
    Settings s;
    // The count held before the load does not limit it: the table is filled to 20 again.
    s.setNFunctions(3);
    ASSERT_TRUE(loadSettings(s));
    EXPECT_EQ(s.NFunctions(), 20);
    const char* expected[] = {"a", "b", "c", "x*2", "y", "x^(1/6)"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(s.functionText(i), expected[i]) << i;
    EXPECT_EQ(s.functionText(19), "x^(1/20)");
    EXPECT_EQ(s.FunctionR(), 19);
    // 25 and -1 are not places in the table, so both channels fall back to function 0, while the
    // 19 above is kept.
    EXPECT_EQ(s.FunctionG(), 0);
    EXPECT_EQ(s.FunctionB(), 0);
    EXPECT_EQ(s.UseFunctionB(), 0);
    // This key is missing from the file, and a missing use flag reads as on.
    EXPECT_EQ(s.UseFunctionR(), 1);

    // With no functions at all, place 0 is plain x and not the built-in x^2, and nothing remains
    // of the table from the load before.
    writeOurs("[Functions]\n");
    ASSERT_TRUE(loadSettings(s));
    EXPECT_EQ(s.functionText(0), "x");
    EXPECT_EQ(s.functionText(1), "x^(1/2)");
}

// The rule is one closing slash: repeated ones are reduced, a missing one is added, and an empty
// or absent value becomes "./". A path made of slashes alone becomes the root folder.
TEST_F(SettingsFileTest, TmpPathIsNormalisedOnLoad) {
    struct Case {
        const char* line;
        std::string expected;
    } const cases[] = {
        {"TmpPath=\n", "./"},
        {"TmpPath=/tmp//\n", "/tmp/"},
        {"TmpPath=/tmp\n", "/tmp/"},
        {"TmpPath=///\n", "/"},
        {"", "./"},
        {"TmpPath=/a/b c/\n", "/a/b c/"},
    };
    for (const Case& c : cases) {
        writeOurs(std::string("[Options]\n") + c.line);
        Settings s;
        // The row without a TmpPath line depends on this: the expected "./" shows that an absent
        // key does not keep the earlier path.
        s.setTmpPath("/elsewhere");
        ASSERT_TRUE(loadSettings(s));
        EXPECT_EQ(s.TmpPath(), c.expected) << c.line;
    }
    // The value is 121 characters long and ends in d. It comes back as 79 with a slash at the end,
    // so the cut leaves room for the slash that is added.
    writeOurs("[Options]\nTmpPath=/" + std::string(120, 'd') + "\n");
    Settings s;
    ASSERT_TRUE(loadSettings(s));
    EXPECT_EQ(s.TmpPath().size(), 79u);
    EXPECT_EQ(s.TmpPath().back(), '/');
}

// Each slot starts as an identity kernel, 1 at place 12 and 0 elsewhere, and a list overwrites it
// from the front as far as it can be read. "5,6,7" therefore changes places 0 to 2 and leaves the
// 1 in the centre.
TEST_F(SettingsFileTest, FilterKeysFillAnUnnamedIdentity) {
    writeOurs("[Filters]\nFilter2Spec=5,6,7\nFilter3Spec=1, -2,x,4\nFilter4Name=A name far too long\n"
              "Filter4Div=0\nFilter4Color=9\nFilter4G=0\nFilter4B=2\nFilter0Name=Smooth\nFilter5Spec=3 , 4\t,5 6,7\n");
    Settings s;
    ASSERT_TRUE(loadSettings(s));
    FilterSpec three = FilterSpec::identity();
    three.kernel[0] = 5, three.kernel[1] = 6, three.kernel[2] = 7;
    EXPECT_EQ(s.filter(2), three);
    EXPECT_EQ(s.filter(2).kernel[12], 1);
    EXPECT_EQ(s.filter(3).kernel[0], 1);
    EXPECT_EQ(s.filter(3).kernel[1], -2);
    // The x ends the list, so the 4 behind it is not read and both places keep the 0 of the
    // identity.
    EXPECT_EQ(s.filter(3).kernel[2], 0);
    EXPECT_EQ(s.filter(3).kernel[3], 0);
    // The name comes back as its first 14 characters.
    EXPECT_EQ(s.filter(4).name, "A name far too");
    EXPECT_EQ(s.filter(4).divisor, 0);  // taken as it is
    EXPECT_EQ(s.filter(4).color, 9);
    EXPECT_FALSE(s.filter(4).green);
    EXPECT_EQ(s.filter(4).blue, 2);  // flags too are taken as they are
    // Blanks around a comma do not end the list; a number followed by anything else does.
    EXPECT_EQ(std::vector<int>(s.filter(5).kernel.begin(), s.filter(5).kernel.begin() + 4),
              (std::vector<int>{3, 4, 5, 0}));
    // Keys the file lacks do not bring back the built-in filter.
    EXPECT_EQ(s.filter(0), FilterSpec::identity("Smooth"));
    // No key of this slot is in the file, and it still loses its built-in filter for the unnamed
    // identity.
    EXPECT_EQ(s.filter(19), FilterSpec::identity());
}

// Whole numbers are taken without a range check, texts are cut to a fixed length, and a missing
// key is treated by kind: some options keep the value held before the load, colour components read
// as 255.
TEST_F(SettingsFileTest, MissingAndOutOfRangeValues) {
    writeOurs("[Options]\nJpegQuality=500\nPosMode=-3\nDlgY=-20\nCBackG=0\nContaBackB=7\nNormalColorGFore=0\n"
              "NormalFont=" + std::string(40, 'f') + "\nNormalText=" + std::string(200, 't') + "\nTBarRight=0\n"
              "SSNSecondsDelay=\nNormalBold=2\nContactStrike=-1\n");
    Settings s;
    // Black is set beforehand so that the 255 found in the missing red and blue shows they were
    // not kept from before.
    s.setBackgroundColor(0);
    s.setBigDlgX(-5);
    ASSERT_TRUE(loadSettings(s));
    EXPECT_EQ(s.JpegQuality(), 500);
    EXPECT_EQ(s.PosMode(), -3);
    EXPECT_EQ(s.DlgY(), -20);
    EXPECT_EQ(s.BigDlgX(), -5);  // missing sticky key: kept
    EXPECT_EQ(s.TBarRight(), 0);
    EXPECT_EQ(s.SSNSecondsDelay(), 0);  // there but empty: no number, not the default
    EXPECT_EQ(s.backgroundColor(), 0x00FF00FFu);  // missing components read as 255
    // Blue is 7 from the file and sits in the third byte; red and green are missing and read as
    // 255, which gives 0x0007FFFF.
    EXPECT_EQ(s.contactBackground(), 0x0007FFFFu);
    const TextAttributes& a = s.textAttributes(TextRecord::Normal);
    EXPECT_EQ(a.foreground, 0x00FF00FFu);
    // 40 characters are cut to 31 here, and the 200 of the text below to 129.
    EXPECT_EQ(a.font.size(), 31u);
    EXPECT_EQ(a.bold, 2);  // flags are taken as they are
    EXPECT_EQ(s.textAttributes(TextRecord::Contact).strike, -1);
    EXPECT_EQ(a.text.size(), 129u);
}

// A stored file from before the present-day keys keeps the keys it had (Ctrl+S, Ctrl+C place
// the window there); a new file and Default! have them on; the view and dialog options missing
// from a file take their defaults.
TEST_F(SettingsFileTest, PresentDayKeysStayOffForAFileWithoutThem) {
    ::setenv("VUZAD_AZI_HOME", (dir_.path() + "/fresh").c_str(), 1);
    Settings fresh;
    // The first load finds no file, writes one and returns false; the second reads that file and
    // returns true. Together they show that both the reset and the written file have the keys on.
    EXPECT_FALSE(loadSettings(fresh));
    EXPECT_EQ(fresh.PresentKeys(), 1);
    ASSERT_TRUE(loadSettings(fresh));  // the file just written says so too
    EXPECT_EQ(fresh.PresentKeys(), 1);

    ::setenv("VUZAD_AZI_HOME", dir_.path().c_str(), 1);
    // The file is ours but has no PresentKeys line, so that option reads as 0, although a reset
    // gives 1.
    writeOurs("[Options]\nFitLarge=0\n");
    Settings s;
    ASSERT_TRUE(loadSettings(s));
    EXPECT_EQ(s.PresentKeys(), 0);
    EXPECT_EQ(s.FitLarge(), 0);
    EXPECT_EQ(s.DesktopDialogs(), 0);
    writeOurs("[Options]\nPresentKeys=1\nDesktopDialogs=1\n");
    ASSERT_TRUE(loadSettings(s));
    EXPECT_EQ(s.PresentKeys(), 1);
    // The same record held 0 from the load before, so this 1 is the default for a missing key and
    // not a value kept.
    EXPECT_EQ(s.FitLarge(), 1);
    EXPECT_EQ(s.DesktopDialogs(), 1);
    writeOurs("[Options]\n");
    ASSERT_TRUE(loadSettings(s));
    // The load has just turned the keys off; the reset turns them on even though it keeps the
    // sticky options.
    resetSettings(s, false);
    EXPECT_EQ(s.PresentKeys(), 1);
}

// With false the reset spares the sticky group: dialog positions, functions, filters, toolbar side
// and background. LockRGBGamma, JpegQuality, TmpPath and the text attributes return to their
// defaults. With true nothing is spared.
TEST_F(SettingsFileTest, DefaultKeepsTheStickyOptionsAndTables) {
    Settings s;
    s.setDlgX(-7);
    s.setBigDlgY(3);
    s.setFunctionText(0, "x*3");
    s.setFunctionG(4);
    FilterSpec f = FilterSpec::identity("Custom");
    s.setFilter(1, f);
    s.setTBarRight(0);
    s.setBackgroundColor(0x00102030);
    s.setLockRGBGamma(0);
    s.setJpegQuality(40);
    s.setTmpPath("/x");
    TextAttributes t;
    t.text = "hello";
    s.setTextAttributes(TextRecord::Normal, t);

    resetSettings(s, false);
    EXPECT_EQ(s.DlgX(), -7);
    EXPECT_EQ(s.BigDlgY(), 3);
    EXPECT_EQ(s.functionText(0), "x*3");
    EXPECT_EQ(s.FunctionG(), 4);
    EXPECT_EQ(s.filter(1), f);
    EXPECT_EQ(s.TBarRight(), 0);
    EXPECT_EQ(s.backgroundColor(), 0x00102030u);
    EXPECT_EQ(s.LockRGBGamma(), 1);
    EXPECT_EQ(s.JpegQuality(), 75);
    EXPECT_EQ(s.TmpPath(), "./");
    EXPECT_EQ(s.textAttributes(TextRecord::Normal), TextAttributes());

    resetSettings(s, true);
    EXPECT_EQ(renderSettings(s), renderSettings(Settings()));
}

// The changes mix both groups. DlgX, the function, the filter and TBarCaption are sticky and reach
// the file; JpegQuality and TmpPath are not, and the file keeps 75 and "./".
TEST_F(SettingsFileTest, AnExitWithoutSaveAllWritesOnlyTheStickyKeys) {
    saveSettings(Settings());
    Settings s;
    ASSERT_TRUE(loadSettings(s));
    s.setDlgX(-20);
    s.setFunctionText(5, "x/2");
    s.setFilter(9, FilterSpec::identity("Moved"));
    s.setTBarCaption(1);
    s.setJpegQuality(33);
    s.setTmpPath("/changed");
    saveStickySettings(s);

    Settings after;
    ASSERT_TRUE(loadSettings(after));
    EXPECT_EQ(after.DlgX(), -20);
    EXPECT_EQ(after.functionText(5), "x/2");
    EXPECT_EQ(after.filter(9).name, "Moved");
    EXPECT_EQ(after.TBarCaption(), 1);
    EXPECT_EQ(after.JpegQuality(), 75);
    EXPECT_EQ(after.TmpPath(), "./");
    // Nothing moved: the file is still in the order of a full save.
    Settings expected = s;
    expected.setJpegQuality(75);
    expected.setTmpPath("./");
    EXPECT_EQ(fileText(), renderSettings(expected));
}

TEST_F(SettingsFileTest, AForeignFileIsReplacedByACompleteDefaultFile) {
    // The author alone is wrong; the version matches. One differing identification value is enough
    // for the file to be refused.
    const std::string foreign = "[Vuzad Azi for Windows]\nAuthor=Someone else\nCopyright=Vuzad Azi\nVersion=1.2\n"
                                "[Options]\nDlgX=5\n";
    writeBytes(path(), std::vector<std::uint8_t>(foreign.begin(), foreign.end()));
    Settings s;
    s.setDlgX(-1);
    s.setFunctionText(0, "x*9");
    EXPECT_FALSE(loadSettings(s));
    // Neither the 5 in the refused file nor the -1 held before survives, since the load makes a
    // full reset.
    EXPECT_EQ(s.DlgX(), 60);
    EXPECT_EQ(s.functionText(0), "x^2");
    EXPECT_EQ(fileText(), renderSettings(Settings()));

    writeOurs("");  // identification only: ours, every option from the reset
    Settings t;
    EXPECT_TRUE(loadSettings(t));
}

TEST_F(SettingsFileTest, FilesThatCannotBeReadGiveTheDefaults) {
    const std::string defaults = renderSettings(Settings());

    std::vector<std::uint8_t> garbage(300000);
    // The fixed seed gives the same bytes on every run, so a failure can be repeated. Unsigned
    // arithmetic wraps at 32 bits, and the top byte of the state is taken.
    std::uint32_t x = 12345;
    for (auto& b : garbage) b = std::uint8_t((x = x * 1103515245u + 12345u) >> 24);
    writeBytes(path(), garbage);
    Settings s;
    // DlgX is changed before each load in this test, so that finding the defaults afterwards
    // proves a reset took place.
    s.setDlgX(1);
    EXPECT_FALSE(loadSettings(s));
    EXPECT_EQ(renderSettings(s), defaults);
    EXPECT_EQ(fileText(), defaults);

    // File modes do not stop root from reading, so the unreadable case can only be tried as
    // another user.
    if (::geteuid() != 0) {
        ::chmod(path().c_str(), 0);
        s.setDlgX(1);
        EXPECT_FALSE(loadSettings(s));
        EXPECT_EQ(renderSettings(s), defaults);
        ::chmod(path().c_str(), 0644);
    }

    // A folder in the file's place can be neither read as settings nor replaced by a file. The
    // load still has to give defaults, and the folder has to stay.
    std::filesystem::remove(path());
    std::filesystem::create_directory(path());
    s.setDlgX(1);
    EXPECT_FALSE(loadSettings(s));
    EXPECT_EQ(renderSettings(s), defaults);
    saveStickySettings(s);  // fails silently
    EXPECT_TRUE(std::filesystem::is_directory(path()));
}

TEST_F(SettingsFileTest, AHostileFileOfOursLoadsWhatItCan) {
    // 3 MiB of zero bytes in one value is below the size limit, so the file is still parsed, and
    // the keys after it must be found.
    std::string text = "[Options]\nJunk=" + std::string(3u << 20, '\0') + "\n";
    for (int i = 0; i < 5000; ++i) text += "[Section" + std::to_string(i) + "]\nk=" + std::string(50, 'v') + "\n";
    // The section and key names are in lower case and belong to a second options section, so
    // finding them shows that case is ignored and that sections of one name are searched together.
    // The last line has no line break.
    text += "[options]\ndlgx=-33\nPercentColsPrint=99999999\n[Functions]\nFunction0=" + std::string(10000, 'y');
    writeOurs(text);
    Settings s;
    ASSERT_TRUE(loadSettings(s));
    EXPECT_EQ(s.DlgX(), -33);
    // 99999999 is limited to 32767.
    EXPECT_EQ(s.PercentColsPrint(), 32767);
    EXPECT_EQ(s.functionText(0), std::string(129, 'y'));
}

// The file changes five options that have hooks. Comparing the whole list shows that the frame
// hook ran once, with the loaded value, and that the other four stayed silent although their
// options were set.
TEST_F(SettingsFileTest, ALoadRebuildsTheAreaFrameAndRunsNoOtherHook) {
    writeOurs("[Options]\nThickAreaFrame=0\nEnableUndo=0\nAutoQuantize=1\nAutoResize=1\nShowSBars=0\n");
    Settings s;
    std::vector<std::string> calls;
    s.onThickAreaFrame = [&](int v) { calls.push_back("frame " + std::to_string(v)); };
    s.onEnableUndo = [&](int) { calls.push_back("undo"); };
    s.onAutoQuantize = [&] { calls.push_back("quantize"); };
    s.onAutoResize = [&] { calls.push_back("resize"); };
    s.onShowSBars = [&](int) { calls.push_back("bars"); };
    ASSERT_TRUE(loadSettings(s));
    EXPECT_EQ(calls, std::vector<std::string>{"frame 0"});
    EXPECT_EQ(s.EnableUndo(), 0);
    EXPECT_EQ(s.ShowSBars(), 0);
}

// A plain test without the fixture, because it sets and restores three variables itself.
// VUZAD_AZI_HOME names the folder directly and wins; next comes an absolute XDG_CONFIG_HOME, then
// .config under HOME. An empty variable counts as unset, and a relative XDG path is passed over.
TEST(SettingsFilePath, FollowsTheEnvironment) {
    struct Case {
        const char* home;
        const char* xdg;
        const char* vuzad;
        std::string expected;
    } const cases[] = {
        {"/h", nullptr, "/v", "/v/rarovu.ini"},
        {"/h", nullptr, "/v/", "/v/rarovu.ini"},
        {"/h", "/x", nullptr, "/x/vuzad-azi/rarovu.ini"},
        {"/h", "relative", nullptr, "/h/.config/vuzad-azi/rarovu.ini"},
        {"/h", "", "", "/h/.config/vuzad-azi/rarovu.ini"},
    };
    std::string saved[3];
    bool had[3];
    const char* names[] = {"HOME", "XDG_CONFIG_HOME", "VUZAD_AZI_HOME"};
    for (int i = 0; i < 3; ++i) {
        const char* v = std::getenv(names[i]);
        had[i] = v != nullptr;
        if (v) saved[i] = v;
    }
    for (const Case& c : cases) {
        // Same order as names; a null pointer means the variable is removed, which differs from
        // setting it to an empty string.
        const char* values[] = {c.home, c.xdg, c.vuzad};
        for (int i = 0; i < 3; ++i)
            values[i] ? ::setenv(names[i], values[i], 1) : ::unsetenv(names[i]);
        EXPECT_EQ(settingsFilePath(), c.expected);
    }
    for (int i = 0; i < 3; ++i)
        had[i] ? ::setenv(names[i], saved[i].c_str(), 1) : ::unsetenv(names[i]);
}

namespace {
// At start-up the record holds 0 in every sticky integer before the file is read.
TEST_F(SettingsFileTest, StartupLoadLeavesMissingStickyKeysAtZero) {
    // Just one sticky key is present, so DlgY and TBarRight show what is left when the file says
    // nothing: 0, where loadSettings would have kept the record's values.
    writeOurs("[Options]\nDlgX=12\n");
    Settings s;
    ASSERT_TRUE(loadSettingsAtStartup(s));
    EXPECT_EQ(s.DlgX(), 12);
    EXPECT_EQ(s.DlgY(), 0);
    EXPECT_EQ(s.TBarRight(), 0);  // the toolbar starts on the left
    EXPECT_EQ(s.backgroundColor(), 0x00FFFFFFu);  // background components read as 255
    EXPECT_EQ(s.WarnAllSaves(), 1);  // basic options come from the reset before the load
}

// Without a file the zeroed start does not show through: the sticky options get their real
// defaults, 60 and 1.
TEST_F(SettingsFileTest, StartupLoadWithoutAFileGivesFullDefaults) {
    Settings s;
    EXPECT_FALSE(loadSettingsAtStartup(s));
    EXPECT_EQ(s.DlgX(), 60);
    EXPECT_EQ(s.TBarRight(), 1);
}
}  // namespace

namespace {
std::string textOf(const std::string& path) {
    std::vector<std::uint8_t> b = readBytes(path);
    return std::string(b.begin(), b.end());
}

void writeText(const std::string& path, const std::string& text) {
    writeBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}
}  // namespace

// A file the load cannot take is kept beside the new one before the defaults replace it.
TEST_F(SettingsFileTest, AFileThatCannotBeReadIsKeptBesideTheDefaults) {
    const std::string defaults = renderSettings(Settings());
    const std::string otherVersion = std::string("[Vuzad Azi for Windows]\nAuthor=") + kProgramAuthor +
                                     "\nCopyright=" + kProgramCopyright + "\nVersion=2.0\n[Options]\nDlgX=5\n";
    // The length is given because the text holds zero bytes, and a string built from the pointer
    // alone would end at the first of them.
    const std::string binary("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe", 18);
    struct Case {
        const char* what;
        std::string text;
        std::size_t size;  // grown to this size with a hole, when larger than the text
        mode_t mode;
    } const cases[] = {
        {"another version", otherVersion, 0, 0644},
        {"binary", binary, 0, 0644},
        {"over 16 MB", otherVersion, Profile::kMaxFileBytes + 1, 0644},
        {"unreadable", otherVersion, 0, 0200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.mode == 0200 && ::geteuid() == 0)
            continue;  // root reads it all the same
        // The kept file of the previous case has to go as well, or this one would be kept under a
        // numbered name.
        std::filesystem::remove(path());
        std::filesystem::remove(path() + ".old");
        writeText(path(), c.text);
        if (c.size) std::filesystem::resize_file(path(), c.size);
        ::chmod(path().c_str(), c.mode);
        Settings s;
        EXPECT_FALSE(loadSettings(s));
        EXPECT_EQ(fileText(), defaults);
        ::chmod((path() + ".old").c_str(), 0644);
        // The size covers the whole kept file; the text check below covers its beginning, since
        // the grown case continues with zero bytes.
        EXPECT_EQ(std::filesystem::file_size(path() + ".old"), c.size ? c.size : c.text.size());
        EXPECT_EQ(textOf(path() + ".old").substr(0, c.text.size()), c.text);
    }

    // The kept files take the next free number; none is replaced.
    writeText(path(), "not ours");
    // The .old name is still taken by the last case of the loop, and this takes number 1, so the
    // next kept file has to get number 2.
    writeText(dir_.file("rarovu.ini.1.old"), "older");
    Settings s;
    EXPECT_FALSE(loadSettings(s));
    EXPECT_EQ(textOf(dir_.file("rarovu.ini.1.old")), "older");
    EXPECT_EQ(textOf(dir_.file("rarovu.ini.2.old")), "not ours");
    EXPECT_EQ(textOf(path() + ".old").substr(0, otherVersion.size()), otherVersion);
    EXPECT_EQ(fileText(), defaults);
}

// A file the user made read-only stays as it is, at start-up, on Save all! and at exit; the
// first save that could not be made says so, once.
TEST_F(SettingsFileTest, AReadOnlyFileIsNeverReplaced) {
    // Collects the messages shown to the user, so that they can be counted.
    HostFixture fixture;
    writeOurs("[Options]\nDlgX=12\n");
    const std::string ours = fileText();
    ::chmod(path().c_str(), 0444);
    Settings s;
    ASSERT_TRUE(loadSettings(s));
    s.setDlgX(99);
    // Three saves of both kinds are tried and one message is expected, so the notice has to be
    // remembered across saveSettings and saveStickySettings.
    saveStickySettings(s);
    saveSettings(s);
    saveStickySettings(s);
    EXPECT_EQ(fileText(), ours);
    ASSERT_EQ(fixture.host.messages.size(), 1u);
    EXPECT_EQ(fixture.host.messages[0].text,
              "The settings could not be saved: the file is read-only.\n\n" + path());

    // A foreign one too: it is neither replaced nor copied.
    ::chmod(path().c_str(), 0644);
    writeText(path(), "[Vuzad Azi for Windows]\nVersion=0.1\n");
    ::chmod(path().c_str(), 0444);
    EXPECT_FALSE(loadSettings(s));
    EXPECT_EQ(fileText(), "[Vuzad Azi for Windows]\nVersion=0.1\n");
    EXPECT_FALSE(std::filesystem::exists(path() + ".old"));
    EXPECT_EQ(fixture.host.messages.size(), 1u);
}

// A settings file that is a link (to a file kept with other dotfiles) is written where it
// points, the link left as it is, whether the file there exists yet or not.
TEST_F(SettingsFileTest, ALinkedFileIsWrittenWhereItPoints) {
    std::filesystem::create_directory(dir_.file("dotfiles"));
    const std::string kept = dir_.file("dotfiles/rarovu.ini");
    // The target is relative, so it is resolved from the folder of the link and not from the
    // working directory of the test.
    std::filesystem::create_symlink("dotfiles/rarovu.ini", path());

    Settings s;
    EXPECT_FALSE(loadSettings(s));  // the link points at nothing yet
    EXPECT_TRUE(std::filesystem::is_symlink(path()));
    EXPECT_EQ(textOf(kept), renderSettings(Settings()));

    s.setDlgX(33);
    saveSettings(s);
    saveStickySettings(s);
    EXPECT_TRUE(std::filesystem::is_symlink(path()));
    Settings loaded;
    // Reads the target by its own path, which shows that the saves reached it and not a new file
    // in place of the link.
    ASSERT_TRUE(readSettingsFile(loaded, kept));
    EXPECT_EQ(loaded.DlgX(), 33);

    // A foreign file there is kept beside it, not beside the link.
    writeText(kept, "foreign");
    EXPECT_FALSE(loadSettings(s));
    EXPECT_TRUE(std::filesystem::is_symlink(path()));
    EXPECT_EQ(textOf(kept + ".old"), "foreign");
    EXPECT_EQ(textOf(kept), renderSettings(Settings()));
    // The link and the dotfiles folder are the two entries; a third would be a kept or temporary
    // file left beside the link.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 2);
}
