// The settings record: defaults, the display class, setters that act, fields cut to size, --set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/settings.h"
#include "services/settings_assign.h"
#include "services/settings_file.h"

// The kernels are 5 by 5 and stored row by row: entry 0 is the outer corner, 12 the centre and 6
// the diagonal neighbour of the centre. These three tell the filters apart except for the last
// two, which differ only in their bias.
TEST(SettingsRecord, BuiltInFilterDefaults) {
    const FilterTable& t = defaultFilterTable();
    struct Expected {
        const char* name;
        int centre, corner, inner, divisor, bias;
    } const expected[] = {
        {"Smooth", 5, 0, 1, 13, 0},        {"Smooth +", 44, 1, 5, 100, 0},      {"Blur", 0, 1, 0, 16, 0},
        {"Sharpen", 32, 0, -2, 16, 0},     {"Detail", 10, 0, 0, 6, 0},          {"Edge enhance", 10, 0, -1, 2, 0},
        {"Edge enhance +", 9, 0, -1, 1, 0}, {"Find edges", 8, 0, -1, 1, 0},     {"Contour", 8, 0, -1, 1, 255},
    };
    for (int i = 0; i < kBuiltInFilterCount; ++i) {
        const FilterSpec& f = t[i];
        EXPECT_EQ(f.name, expected[i].name);
        EXPECT_EQ(f.kernel[12], expected[i].centre) << f.name;
        EXPECT_EQ(f.kernel[0], expected[i].corner) << f.name;
        EXPECT_EQ(f.kernel[6], expected[i].inner) << f.name;
        EXPECT_EQ(f.divisor, expected[i].divisor) << f.name;
        EXPECT_EQ(f.bias, expected[i].bias) << f.name;
        EXPECT_TRUE(f.color && f.red && f.green && f.blue) << f.name;
    }
    EXPECT_EQ(t[4].kernel[7], -1);  // Detail is a cross, not a square
    EXPECT_EQ(t[4].kernel[6], 0);
    // The places after the built-in filters hold an identity with the name "Identity", unlike a
    // filter missing from a settings file, which has no name.
    for (int i = kBuiltInFilterCount; i < kFilterCount; ++i) EXPECT_EQ(t[i], FilterSpec::identity("Identity"));
}

TEST(SettingsRecord, QuantizingDefaultsFollowTheDisplayClass) {
    struct Case {
        DisplayClass display;
        int needQuantize, useSysPalette;
    } const cases[] = {
        {DisplayClass::TrueColour, 0, 0},
        {DisplayClass::Palette, 1, 0},
        {DisplayClass::SixteenColour, 1, 1},
    };
    for (const Case& c : cases) {
        Settings s(c.display);
        // No display class gives 7, so the reset must really write both options for the checks to
        // pass.
        s.setNeedQuantizeRead(7);
        s.setUseSysPalette(7);
        s.reset(false);
        EXPECT_EQ(s.NeedQuantizeRead(), c.needQuantize);
        EXPECT_EQ(s.UseSysPalette(), c.useSysPalette);
    }
}

// A request by name comes first, then the environment variable, then the depth. An unknown name is
// passed over, so "nonsense" at 24 bits still gives true colour.
TEST(SettingsRecord, DisplayClassFromDepthAndRequest) {
    EXPECT_EQ(displayClassForDepth(32), DisplayClass::TrueColour);
    EXPECT_EQ(displayClassForDepth(24), DisplayClass::TrueColour);
    EXPECT_EQ(displayClassForDepth(8), DisplayClass::Palette);
    EXPECT_EQ(displayClassForDepth(4), DisplayClass::SixteenColour);
    ::unsetenv("VUZAD_AZI_DISPLAY");
    EXPECT_EQ(chooseDisplayClass(24, "sixteen"), DisplayClass::SixteenColour);
    EXPECT_EQ(chooseDisplayClass(24, "nonsense"), DisplayClass::TrueColour);
    ::setenv("VUZAD_AZI_DISPLAY", "palette", 1);
    EXPECT_EQ(chooseDisplayClass(24), DisplayClass::Palette);
    EXPECT_EQ(chooseDisplayClass(24, "truecolour"), DisplayClass::TrueColour);
    ::unsetenv("VUZAD_AZI_DISPLAY");
}

// The list below also records what must not happen: switching AutoQuantize or AutoResize off calls
// nothing, and neither does JpegQuality, which has no hook here.
TEST(SettingsRecord, SettersThatActCallTheirHooks) {
    Settings s;
    std::vector<std::string> calls;
    s.onEnableUndo = [&](int v) { calls.push_back("undo " + std::to_string(v)); };
    s.onAutoQuantize = [&] { calls.push_back("quantize"); };
    s.onAutoResize = [&] { calls.push_back("resize"); };
    s.onThickAreaFrame = [&](int v) { calls.push_back("frame " + std::to_string(v)); };
    s.onShowSBars = [&](int v) { calls.push_back("bars " + std::to_string(v)); };
    s.onBackgroundColor = [&](std::uint32_t c) { calls.push_back("background " + std::to_string(c)); };
    s.setEnableUndo(0);
    s.setAutoQuantize(1);  // already 1: runs again
    s.setAutoQuantize(0);
    s.setAutoResize(1);
    s.setAutoResize(0);
    s.setThickAreaFrame(0);
    s.setShowSBars(0);
    s.setJpegQuality(50);
    s.setBackgroundColor(0x00000102);
    s.reset(true);  // a reset acts on nothing
    // The background hook gets the packed colour: 0x102 is 256 + 2, hence 258.
    EXPECT_EQ(calls, (std::vector<std::string>{"undo 0", "quantize", "resize", "frame 0", "bars 0", "background 258"}));
}

// The accessors that take a setup and those with the setup in their name reach the same values.
// Changing one setup must leave the other alone, which the checks on the untouched one show.
TEST(SettingsRecord, JpegOptionsPerSetup) {
    Settings s;
    EXPECT_EQ(s.JpegDenom(kJpegNormal), 1);
    EXPECT_EQ(s.JpegDenom(kJpegPreview), 2);
    EXPECT_EQ(s.JpegFastUp(kJpegPreview), 1);
    EXPECT_EQ(s.JpegDCTType(kJpegPreview), 1);
    s.setJpegDenom(kJpegPreview, 8);
    s.setLoadJpegGS(kJpegNormal, 1);
    s.setJpegDCTType(kJpegNormal, 2);
    s.setJpegFastUp(kJpegNormal, 1);
    EXPECT_EQ(s.JpegDenomPreview(), 8);
    EXPECT_EQ(s.JpegDenomNormal(), 1);
    EXPECT_EQ(s.LoadJpegGSNormal(), 1);
    EXPECT_EQ(s.LoadJpegGSPreview(), 0);
    EXPECT_EQ(s.JpegDCTTypeNormal(), 2);
    EXPECT_EQ(s.JpegFastUpNormal(), 1);
}

TEST(SettingsRecord, TextsAreCutToTheirFields) {
    Settings s;
    // Names hold 14 characters, so 6 of these 20 are lost.
    s.setFilter(3, FilterSpec::identity(std::string(20, 'n')));
    EXPECT_EQ(s.filter(3).name.size(), 14u);
    // Cut names keep no blank at the end: the file could not give it back.
    s.setFilter(3, FilterSpec::identity("Edget enhance +"));
    // The cut to 14 characters leaves a blank at the end, which is then dropped, so 13 remain.
    EXPECT_EQ(s.filter(3).name, "Edget enhance");
    s.setFunctionText(0, " x*2\nrest");
    // The text ends at the line feed and the leading blank goes too, because one line of the file
    // could not bring either back.
    EXPECT_EQ(s.functionText(0), "x*2");
    // Nor enclosing quotes, which a load drops.
    s.setFilter(4, FilterSpec::identity(" \"'Mine'\" "));
    // Trimming repeats until nothing is left to remove: first the blanks, then the double quotes,
    // then the single ones.
    EXPECT_EQ(s.filter(4).name, "Mine");
    s.setFilter(4, FilterSpec::identity("\"Mine'"));
    // The quotes at the two ends differ, so they form no pair and stay.
    EXPECT_EQ(s.filter(4).name, "\"Mine'");
    TextAttributes a;
    a.font = std::string(40, 'f');
    a.text = std::string(300, 't');
    s.setTextAttributes(TextRecord::Contact, a);
    EXPECT_EQ(s.textAttributes(TextRecord::Contact).font.size(), 31u);
    // The record holds more than the 129 characters a load returns, so a text this long comes back
    // shorter from the file.
    EXPECT_EQ(s.textAttributes(TextRecord::Contact).text.size(), 254u);
    s.setFunctionText(19, std::string(300, 'x'));
    EXPECT_EQ(s.functionText(19).size(), 254u);
    // Valid indices are 0 to 19. Writing past them does nothing and reading past them gives an
    // empty text.
    s.setFunctionText(20, "ignored");
    EXPECT_EQ(s.functionText(20), "");
    s.setNFunctions(50);
    EXPECT_EQ(s.NFunctions(), 20);
    s.setFunctionR(4);
    s.setFunctionG(3);
    // With four functions the last index is 3, so red, which pointed to 4, falls back to 0 while
    // green keeps 3.
    s.setNFunctions(4);
    EXPECT_EQ(s.FunctionR(), 0);
    EXPECT_EQ(s.FunctionG(), 3);
    // The count is held between 1 and 20, so there is at least one function for the channels to
    // point to.
    s.setNFunctions(0);
    EXPECT_EQ(s.NFunctions(), 1);
}

TEST(SettingsRecord, NormaliseTmpPath) {
    // At most 78 characters are kept before the closing slash, 79 in all. Repeated slashes at the
    // end shrink to one. In the last row the cut falls right behind a slash, so none is added and
    // the result has just 78.
    struct Case {
        std::string in, out;
    } const cases[] = {
        {"", "./"}, {".", "./"}, {"./", "./"}, {"/tmp", "/tmp/"}, {"/tmp///", "/tmp/"}, {"/", "/"}, {"//", "/"},
        {std::string(100, 'a'), std::string(78, 'a') + "/"},
        {std::string(78, 'a') + "//", std::string(78, 'a') + "/"},
        {" /tmp ", "/tmp/"}, {"   ", "./"}, {"/x" + std::string(100, '/'), "/x/"},
        {std::string(77, 'a') + "/b", std::string(77, 'a') + "/"},
    };
    for (const Case& c : cases) EXPECT_EQ(normaliseTmpPath(c.in), c.out) << c.in;
}

// The two colours are packed in opposite orders, so a value copied from one to the other would
// swap red and blue.
TEST(SettingsRecord, ColorsKeepTheirByteOrder) {
    Settings s;
    EXPECT_EQ(s.backgroundColor(), 0x00FFFFFFu);
    s.setCBackR(0x12), s.setCBackG(0x34), s.setCBackB(0x56);
    EXPECT_EQ(s.backgroundColor(), 0x00123456u);  // blue in the low byte
    s.setContactBackground(0x00030201);
    EXPECT_EQ(s.ContaBackR(), 1);  // red in the low byte
    EXPECT_EQ(s.ContaBackB(), 3);
}

TEST(SettingsRecord, ProfileTextEscapesRoundTrip) {
    // These texts hold what a profile line would otherwise lose or change: line ends, outer blanks
    // and enclosing quotes, together with backslashes that look like escapes.
    for (std::string text : {"", "plain", "a\nb\r\nc", "back\\slash\\n", "\\", "  spaced  ", " ", "\ttab\t",
                             "\\\n", "\\\\", "\"quoted\"", "'q'", "\"", "a\\\"b", "C:\\new\\"})
        EXPECT_EQ(decodeProfileText(encodeProfileText(text)), text) << text;
    // Only what would be misread is escaped. A backslash before an n is doubled, or it would come
    // back as a line feed, while the one in "C:\photos\" stays single. Outer blanks become \s
    // because reading trims them. One escaped quote at the start is enough to break an enclosing
    // pair, and a quote without a partner needs none.
    struct Case {
        const char* text;
        const char* stored;
    } const cases[] = {
        {"a\nb", "a\\nb"},
        // Backslashes and inner blanks are written as they are.
        {"C:\\photos\\", "C:\\photos\\"},
        {"a\tb c", "a\tb c"},
        {"x\\n", "x\\\\n"},
        {" \"hi\" ", "\\s\"hi\"\\s"},
        {"\"hi\"", "\\\"hi\""},
        {"\"hi", "\"hi"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(encodeProfileText(c.text), c.stored) << c.text;
        EXPECT_EQ(decodeProfileText(c.stored), c.text) << c.stored;
    }
    // A backslash left alone at the end by a cut stays.
    EXPECT_EQ(decodeProfileText("cut\\"), "cut\\");
}

// Assignments take the same keys as the file, in any case, but check their values more strictly
// than a load does.
TEST(SettingsAssign, EveryKeyOfTheFileCanBeSet) {
    Settings s;
    std::string error;
    struct Case {
        const char* key;
        const char* value;
    } const good[] = {
        {"JpegQuality", "90"},  {"dlgx", "-20"},          {"TmpPath", "/var/tmp//"}, {"NormalText", "a\\b"},
        {"NormalFont", "Sans"}, {"ContactPoints", "14"},  {"Function3", "x*2"},      {"FunctionG", "19"},
        {"Filter2Spec", "5,6,7"}, {"filter4name", "Mine"}, {"Filter4Div", "3"},     {"NormalColorGBack", "9"},
        {"NColorsCreatePal", "2"}, {"JpegDenomPreview", "4"}, {"NFunctions", "20"},
    };
    for (const Case& c : good) EXPECT_TRUE(assignSetting(s, c.key, c.value, error)) << c.key << ": " << error;
    EXPECT_EQ(s.JpegQuality(), 90);
    EXPECT_EQ(s.DlgX(), -20);
    EXPECT_EQ(s.TmpPath(), "/var/tmp/");
    EXPECT_EQ(s.textAttributes(TextRecord::Normal).text, "a\\b");
    EXPECT_EQ(s.textAttributes(TextRecord::Normal).font, "Sans");
    // Only the green byte was assigned and the default background is 0, so 9 appears alone in the
    // second byte.
    EXPECT_EQ(s.textAttributes(TextRecord::Normal).background, 0x00000900u);
    EXPECT_EQ(s.textAttributes(TextRecord::Contact).points, 14);
    EXPECT_EQ(s.functionText(3), "x*2");
    EXPECT_EQ(s.FunctionG(), 19);
    EXPECT_EQ(s.filter(2).kernel[1], 6);
    // The list starts from an identity, as in a load: the built-in filter at this index has 0 in
    // its centre.
    EXPECT_EQ(s.filter(2).kernel[12], 1);
    EXPECT_EQ(s.filter(4).name, "Mine");
    EXPECT_EQ(s.filter(4).divisor, 3);
    EXPECT_EQ(s.NColorsCreatePal(), 2);
    EXPECT_EQ(s.JpegDenomPreview(), 4);

    // Taken after the good assignments, so the comparison at the end shows that no refused one
    // left a partial change.
    const std::string before = renderSettings(s);
    // Refused are unknown keys, the identification keys, indices of 20, numbers that are empty or
    // followed by other text, values out of range and the two Contact fields the file does not
    // have. A load would accept a JpegQuality of 96; here it is an error.
    const Case bad[] = {
        {"Nonsense", "1"},  {"Author", "x"},          {"Version", "1.2"},      {"Function20", "x"},
        {"Filter20Name", "x"}, {"JpegQuality", "96"}, {"JpegQuality", "7x"},   {"JpegQuality", ""},
        {"NColorsCreatePal", "8"}, {"JpegDenomNormal", "3"}, {"FunctionR", "20"}, {"Filter1Div", "abc"},
        {"ContactText", "x"}, {"ContactDirection", "1"}, {"NFunctions", "0"},  {"DlgX", "40000"},
    };
    for (const Case& c : bad) EXPECT_FALSE(assignSetting(s, c.key, c.value, error)) << c.key << "=" << c.value;
    EXPECT_EQ(renderSettings(s), before);
}
