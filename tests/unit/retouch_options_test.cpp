// The field rules of the option dialogs' logic: the custom colour count, the presets of dialog
// 38 and what Quantizing Options writes back, the filter panel's edits, the Jpeg setups.
#include <gtest/gtest.h>

#include "core/color_depth_options.h"
#include "formats/jpeg_options.h"
#include "retouch/add_text.h"
#include "retouch/filter_panel.h"
#include "services/filter_library.h"
#include "services/settings.h"

// Spaces around the number are accepted, but a sign, a trailing letter or an empty text is
// refused, and so is a number too long for the range.
TEST(ColorDepthOptions, CustomCountTakesOnlyWholeNumbersFrom16To256) {
    const struct {
        const char* text;
        bool ok;
        int count;
    } cases[] = {{"16", true, 16}, {"256", true, 256}, {" 100 ", true, 100}, {"15", false, 0}, {"257", false, 0},
                 {"", false, 0},   {"-20", false, 0},  {"+20", false, 0},   {"2a", false, 0}, {"99999999", false, 0}};
    for (const auto& c : cases) {
        int count = -1;
        EXPECT_EQ(parseCustomCount(c.text, count), c.ok) << c.text;
        if (c.ok)
            EXPECT_EQ(count, c.count) << c.text;
    }
}

TEST(ColorDepthOptions, PresetsAndTheQuantizingOptionsWrittenBack) {
    Settings s;
    s.setUseSysPalette(0);
    s.setNColorsCreatePal(2);
    // Without the system palette a stored count of 2 selects black and white. With true as second
    // argument the preset has no palette, and its count is 0.
    ColorDepthChoice c = colorDepthPreset(s, false);
    EXPECT_TRUE(c.palette);
    EXPECT_FALSE(c.trueColorAllowed);
    EXPECT_EQ(c.choice, kPaletteBlackWhite);
    EXPECT_EQ(chosenCount(c), 2);
    EXPECT_FALSE(colorDepthPreset(s, true).palette);
    EXPECT_EQ(chosenCount(colorDepthPreset(s, true)), 0);

    s.setNeedQuantizeRead(1);
    s.setNColorsCreatePal(77);
    c = quantizingPreset(s);
    // 77 matches none of the fixed choices, so it becomes the custom count.
    EXPECT_EQ(c.choice, kPaletteCustom);
    EXPECT_EQ(c.custom, 77);
    c.choice = kPaletteWindows;
    storeQuantizing(s, c);
    EXPECT_EQ(s.UseSysPalette(), 1);
    EXPECT_EQ(s.NColorsCreatePal(), 16);
    // Switching the palette off clears both flags but leaves the count of 16 stored.
    c.palette = false;
    storeQuantizing(s, c);
    EXPECT_EQ(s.NeedQuantizeRead(), 0);
    EXPECT_EQ(s.UseSysPalette(), 0);
    EXPECT_EQ(s.NColorsCreatePal(), 16);
}

TEST(FilterPanel, EditsInRangeAreStoredOthersRefused) {
    // The same filter goes through all the cases, so accepted edits add up and the checks after
    // the loop see the last accepted value of each field.
    FilterSpec f = FilterSpec::identity("x");
    const struct {
        int edit;
        const char* text;
        bool ok;
    } cases[] = {{kFilterDivisorEdit, "999", true}, {kFilterDivisorEdit, "0", false}, {kFilterDivisorEdit, "1000", false},
                 {kFilterBiasEdit, "-255", true},   {kFilterBiasEdit, "256", false}, {200, "300", false},
                 {224, "-7", true},                 {212, "", false},                {212, "4x", false}};
    for (const auto& c : cases) {
        const FilterSpec before = f;
        EXPECT_EQ(readFilterField(f, c.edit, c.text), c.ok) << c.edit << " " << c.text;
        if (!c.ok)
            EXPECT_EQ(f, before);
    }
    EXPECT_EQ(f.divisor, 999);
    EXPECT_EQ(f.bias, -255);
    // Edit 224 lands in kernel[24], so the kernel edits are numbered from 200.
    EXPECT_EQ(f.kernel[24], -7);
    EXPECT_EQ(filterFieldText(f, 224), "-7");
}

TEST(FilterPanel, RenameAndDefaults) {
    Settings s;
    EXPECT_FALSE(renameFilter(s, 3, ""));
    // A name that is too long is cut to 14 characters and still accepted; only the empty one is
    // refused.
    EXPECT_TRUE(renameFilter(s, 3, "A name of twenty ch"));
    EXPECT_EQ(s.filter(3).name, "A name of twen");
    EXPECT_TRUE(renameFilter(s, 12, "Mine"));
    setDefaultFilters(s);
    EXPECT_EQ(s.filter(3), defaultFilterTable()[3]);
    EXPECT_EQ(s.filter(12).name, "Mine");  // only the first nine come back
}

TEST(JpegOptions, BothSetupsGoBackAndTheShownOneIsActive) {
    Settings s;
    // The state holds both setups at once, and shown merely picks the one named in the title.
    // Storing writes both and makes the shown one active.
    JpegOptionsState state = jpegOptionsFrom(s);
    EXPECT_EQ(state.title(), "Jpeg I/O Options (Normal mode)");
    state.setups[kJpegPreview].denominator = 4;
    state.setups[kJpegNormal].dctMethod = 2;
    state.shown = kJpegPreview;
    EXPECT_EQ(state.exifRotate, 1);
    state.exifRotate = 0;
    EXPECT_EQ(state.title(), "Jpeg I/O Options (Preview mode)");
    storeJpegOptions(s, state);
    EXPECT_EQ(s.JpegExifRotate(), 0);
    EXPECT_EQ(jpegOptionsFrom(s).exifRotate, 0);
    EXPECT_EQ(s.JpegDenom(kJpegPreview), 4);
    EXPECT_EQ(s.JpegDCTType(kJpegNormal), 2);
    EXPECT_EQ(s.JpegDecompressionSetup(), int(kJpegPreview));
}

TEST(AddText, RectangleRangesFontAndPoints) {
    // Rect edges are inclusive, so a 100 by 80 image ends at 99 and 79. A null area means the
    // whole image.
    EXPECT_EQ(addTextRectangle(nullptr, 100, 80), (Rect{0, 0, 99, 79}));
    const Rect frame{-5, 10, 40, 500};
    EXPECT_EQ(addTextRectangle(&frame, 100, 80), (Rect{0, 10, 40, 79}));
    // Nothing of this area is left after limiting, so the whole image is taken instead.
    const Rect offPicture{150, 90, 249, 139};  // an area dragged off the image
    EXPECT_EQ(addTextRectangle(&offPicture, 100, 80), (Rect{0, 0, 99, 79}));
    // The area is 40 by 40. The position may go up to the image size less the area, 100 - 40 = 60
    // and 80 - 40 = 40; the size up to what remains from the corner, 100 - 10 = 90 and 80 - 20 =
    // 60.
    const TextRectRanges r = textRectRanges(Rect{10, 20, 49, 59}, 100, 80);
    EXPECT_EQ(r.leftMax, 60);
    EXPECT_EQ(r.topMax, 40);
    EXPECT_EQ(r.widthMax, 90);
    EXPECT_EQ(r.heightMax, 60);
    const std::vector<std::string> faces = {"Bitstream", "DejaVu Sans", "DejaVu Serif"};
    // Matching ignores case and accepts the start of a name; the first hit wins, and no hit gives
    // entry 0.
    EXPECT_EQ(fontEntryFor(faces, "dejavu"), 1);
    EXPECT_EQ(fontEntryFor(faces, "DejaVu Se"), 2);
    EXPECT_EQ(fontEntryFor(faces, "Gone"), 0);
    EXPECT_EQ(pointEntryFor(4), 0);
    // Entries start at 4 points, so 127 is entry 127 - 4 = 123.
    EXPECT_EQ(pointEntryFor(127), 123);
    EXPECT_EQ(pointEntryFor(200), 6);  // the entry "10"
}
