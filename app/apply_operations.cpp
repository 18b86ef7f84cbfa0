// The --apply operations: each is a row of the table below, run in order on the loaded image
// with the values its dialog takes.
#include "app/apply_operations.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <string>
#include <vector>

#include "app/headless_options.h"
#include "core/color_mapper.h"
#include "retouch/color_adjust.h"
#include "retouch/curves.h"
#include "retouch/filter.h"
#include "retouch/text_overlay.h"
#include "services/messages.h"

namespace {

// Any status but kDone stops the chain of operations, and runHeadless returns it unchanged as the
// exit status of the run.
constexpr int kDone = 0, kFailed = 1, kUsage = 2;

// Whole decimal numbers separated by commas, exactly count of them.
bool parseIntegers(const std::string& text, int count, std::vector<int>& values) {
    values.clear();
    const char* p = text.c_str();
    for (int i = 0; i < count; ++i) {
        char* end = nullptr;
        errno = 0;
        const long v = std::strtol(p, &end, 10);
        // When no digits follow, strtol leaves end at p, which is how an empty text or the gap in
        // "1,,2" is refused. The range is tested on the long, before the value is narrowed to int.
        if (end == p || errno != 0 || v < -32768 || v > 32767)
            return false;
        values.push_back(int(v));
        p = end;
        // A comma is required only between two numbers, so for a count of 3 the text "1,2,3"
        // leaves p at the terminator, while "1,2,3," leaves it on a comma and fails the last
        // check.
        if (i + 1 < count) {
            if (*p != ',')
                return false;
            ++p;
        }
    }
    // Leftover text refuses the whole list. runFilter depends on this: "3x3" stops at the x, so it
    // is looked up as a name and not taken as position 3.
    return *p == 0;
}

// Returning the status lets a caller set the message and leave in one statement.
int usageError(std::string& error, const std::string& why) {
    error = why;
    return kUsage;
}

// The message goes out through reportNoMemory and error stays as it was, so runHeadless, which
// prints only a non-empty error, does not add a second line.
int noMemory() {
    reportNoMemory();
    return kFailed;
}

// Sliders of the adjustment dialogs, checked against their ranges, then one preview kept as OK keeps it.
template <AdjustMode Mode>
int runAdjustment(ProgramState& program, DIBImage& image, const std::string& args, std::string& error) {
    // The mode is a template argument so that each adjustment gives a plain function the table can
    // point to. The slider count, labels and ranges come from the mode's info, which lets one body
    // serve dialogs of one and of three sliders.
    const AdjustModeInfo& info = adjustModeInfo(Mode);
    std::vector<int> v;
    if (!parseIntegers(args, info.sliders, v))
        return usageError(error, std::string(info.caption) + " needs " + (info.sliders == 3 ? "three values" : "one value"));
    // All the sliders are checked before the session begins, so a value out of range leaves the
    // image untouched.
    for (int i = 0; i < info.sliders; ++i)
        if (!info.ranges[i].contains(v[std::size_t(i)]))
            return usageError(error, std::string(info.caption) + ": " + info.labels[i] + " must lie within " +
                                         std::to_string(info.ranges[i].minimum) + "..." +
                                         std::to_string(info.ranges[i].maximum));
    // No Cancel here: the one pass maps the image onto itself.
    AdjustSession session;
    if (!session.beginWithoutCopy(image))
        return kFailed;
    ChannelTables& tables = program.channelTables;
    switch (Mode) {
    // The last argument tells whether the three channels share one value: 120,120,120 gives true
    // and 120,120,100 gives false.
    case AdjustMode::Gamma: ApplyGamma(session, tables, v[0], v[1], v[2], v[0] == v[1] && v[1] == v[2]); break;
    case AdjustMode::ColorBalance: ApplyColorBalance(session, v[0], v[1], v[2]); break;
    case AdjustMode::Hsv: ApplyHsvAdjust(session, v[0], v[1], v[2]); break;
    case AdjustMode::YCbCr: ApplyYCbCrAdjust(session, program.ycbcr, v[0], v[1], v[2]); break;
    // Contrast, SineH, Log and Exp come here. They differ only in the Mode passed on, and only the
    // first value is read.
    default: ApplyCurveAdjust(session, tables, Mode, v[0]); break;
    }
    session.finish(true);
    return kDone;
}

// The two unnamed strings are there to fit the run pointer of HeadlessOperation; applyOperation
// refuses a value for this row before calling it.
int runGrayScale(ProgramState& program, DIBImage& image, const std::string&, std::string&) {
    return GrayScale(image, program.ycbcr) ? kDone : kFailed;
}

int runNegative(ProgramState& program, DIBImage& image, const std::string&, std::string&) {
    return Negative(image, program.ycbcr) ? kDone : kFailed;
}

// One function for all three channels, or three separated by ";".
int runCurve(ProgramState& program, DIBImage& image, const std::string& args, std::string& error) {
    std::vector<std::string> texts;
    std::size_t start = 0;
    // For "x;y;z" the loop pushes "x" and "y" and leaves start at 4, just past the second
    // separator.
    for (std::size_t semi; (semi = args.find(';', start)) != std::string::npos; start = semi + 1)
        texts.push_back(args.substr(start, semi - start));
    // The piece after the last separator, or the whole text when there is none. A closing ";"
    // therefore adds an empty piece, which counts towards the total checked next.
    texts.push_back(args.substr(start));
    if (texts.size() != 1 && texts.size() != 3)
        return usageError(error, "curve needs one function or three separated by ';'");
    // Every text is compiled before the editor exists, so a mistake in the third function is
    // reported before the curve of the first is computed.
    for (const std::string& text : texts) {
        const int code = compileFunctionText(program.evaluator, text);
        if (code < 0)
            return noMemory();
        // An execution error is let through here: the text did compile, and
        // ComputeCurveFromFunction decides below whether a curve comes out of it.
        if (code != kExprNoErrors && code != kExprExecutionError)
            return usageError(error, std::string(ExpressionEvaluator::ExprErrorText(code)) + ": " + text);
    }
    CurvePanelState state;
    // With a single text the loop below runs once, for channel 0, and the lock makes that one
    // curve serve all three channels. With three texts each channel gets its own.
    state.lock = texts.size() == 1;
    CurveEditor editor(program.channelTables, program.evaluator, state);
    for (int channel = 0; channel < int(texts.size()); ++channel) {
        // The position of a text is cast straight to the channel, so the order of the texts must
        // follow the order of the CurveChannel values.
        state.current = CurveChannel(channel);
        if (!editor.ComputeCurveFromFunction(texts[std::size_t(channel)]))
            return kFailed;
    }
    // No Cancel here: the one pass maps the image onto itself.
    AdjustSession session;
    if (!session.beginWithoutCopy(image))
        return kFailed;
    // The editor worked on the program's channel tables; the image itself changes only in this
    // pass.
    ApplyChannelTables(session, program.channelTables);
    session.finish(true);
    return kDone;
}

// Case is ignored, so a filter can be named without matching the capitals of the settings.
bool sameText(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// A filter of the settings' library, by its position or its name.
int runFilter(ProgramState& program, DIBImage& image, const std::string& args, std::string& error) {
    std::vector<int> v;
    int index = -1;
    // A number is tried first, so a filter whose name is itself a small number can be reached only
    // by position. A number beyond the limits of parseIntegers, such as 40000, falls through to
    // the name search and is reported as an unknown filter.
    if (parseIntegers(args, 1, v)) {
        if (v[0] < 0 || v[0] >= kFilterCount)
            return usageError(error, "filter index must lie within 0..." + std::to_string(kFilterCount - 1));
        index = v[0];
    } else {
        // The search stops at the first match, so of several filters with the same name the one
        // with the lowest position is taken.
        for (int i = 0; i < kFilterCount && index < 0; ++i)
            if (sameText(program.settings.filter(i).name, args))
                index = i;
        // This comes before the test of the image, so a wrong name is a usage error even for an
        // image that filters leave alone.
        if (index < 0)
            return usageError(error, "unknown filter: " + args);
    }
    // Palette images and images of 4 pixels or fewer a side are left alone, as in the dialog.
    if (!filterApplies(image))
        return kDone;
    // A filter reads each pixel's neighbours, so it works from an unchanged copy.
    AdjustSession session;
    if (!session.begin(image))
        return kFailed;
    ApplyFilter(program.settings.filter(index), session);
    session.finish(true);
    return kDone;
}

// The number ties a table row to its case: 0 and 1 are the flips, 2 is rotate-left and 3 is
// rotate-right. A failure of any of them is reported as lack of memory.
template <int Which>
int runGeometry(ProgramState&, DIBImage& image, const std::string&, std::string&) {
    bool ok = false;
    switch (Which) {
    case 0: ok = image.FlipHorizontal(); break;
    case 1: ok = image.FlipVertical(); break;
    case 2: ok = image.Rotate(false); break;
    default: ok = image.Rotate(true); break;
    }
    return ok ? kDone : noMemory();
}

int runResize(ProgramState&, DIBImage& image, const std::string& args, std::string& error) {
    const std::size_t x = args.find('x');
    std::vector<int> w, h;
    // The order of the tests matters: the text is cut only when an "x" was found, and w[0] and
    // h[0] are read only after both halves parsed. "640x480" gives 640 and 480; "640" alone,
    // "640x" and "0x480" are refused.
    if (x == std::string::npos || !parseIntegers(args.substr(0, x), 1, w) || !parseIntegers(args.substr(x + 1), 1, h) ||
        w[0] < 1 || h[0] < 1 || w[0] > kMaxSide || h[0] > kMaxSide)
        return usageError(error, "resize needs WxH with sides of 1..." + std::to_string(kMaxSide));
    return image.Resize(w[0], h[0]) ? kDone : noMemory();
}

// The Color Depth command: true colour, black and white, or 16...256 colours (16 meaning the
// Windows colours), dithered as UseDithering says.
int runColors(ProgramState& program, DIBImage& image, const std::string& args, std::string& error) {
    // A count of 0 stands for true colour and is what "true" passes on to ReduceColors.
    int count = 0;
    std::vector<int> v;
    if (args != "true") {
        // Besides 16...256 only 2, black and white, is accepted; 3 to 15 are refused.
        if (!parseIntegers(args, 1, v) || (v[0] != 2 && (v[0] < 16 || v[0] > 256)))
            return usageError(error, "Use an integer between 16 and 256.");
        count = v[0];
    }
    if (!program.engine.colorMapper)
        return noMemory();
    // The copy has to be taken before ReduceColors changes the image, and it is attached only once
    // that has succeeded. If no copy could be made, the reduction still goes ahead, just without
    // an undo image.
    Block undo = image.Duplicate();
    if (!image.ReduceColors(*program.engine.colorMapper, count, program.settings.UseDithering() != 0, count == 16))
        return noMemory();
    if (undo)
        image.SetUndoImage(std::move(undo));
    return kDone;
}

// Whole numbers separated by `separator`, exactly `count` of them.
bool parseNumbers(const std::string& text, char separator, std::size_t count, std::vector<int>& out) {
    out.clear();
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        const std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Refuses an empty text, a doubled separator as in "1,,2" and a separator at either end.
        if (part.empty())
            return false;
        char* stop = nullptr;
        errno = 0;
        const long v = std::strtol(part.c_str(), &stop, 10);
        // The whole part must be used up by the number, so "12a" fails. Negative values pass, and
        // callers that need positive ones test for that themselves.
        if (*stop != '\0' || errno != 0 || v < -kMaxSide || v > kMaxSide)
            return false;
        out.push_back(int(v));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    // The count is compared only at the end, so too few and too many numbers fail alike.
    return out.size() == count;
}

bool parseRect(const std::string& args, Rect& rect) {
    std::vector<int> v;
    if (!parseNumbers(args, ',', 4, v))
        return false;
    // The braces fill the fields in order, so the text must give left, top, right, bottom.
    rect = {v[0], v[1], v[2], v[3]};
    return !rect.isEmpty();
}

int runRedimension(ProgramState&, DIBImage& image, const std::string& args, std::string& error) {
    std::vector<int> v;
    // Only the lower limit is tested here, as parseNumbers has already refused sides above
    // kMaxSide.
    if (!parseNumbers(args, 'x', 2, v) || v[0] < 1 || v[1] < 1) {
        error = "redimension needs WxH, each 1 to 32767: " + args;
        return kUsage;
    }
    if (!image.Redimension(v[0], v[1])) {
        reportNoMemory();
        return kFailed;
    }
    return kDone;
}

int runCrop(ProgramState&, DIBImage& image, const std::string& args, std::string& error) {
    Rect rect, inside;
    if (!parseRect(args, rect)) {
        error = "crop needs L,T,R,B with L <= R and T <= B: " + args;
        return kUsage;
    }
    // ClipToBounds trims its argument, so it gets a copy to compare with the request. In a 100x100
    // image, 90,90,109,109 would be trimmed and no longer match, so the crop is refused rather
    // than quietly made smaller.
    inside = rect;
    if (!image.ClipToBounds(inside) || !(inside == rect)) {
        error = "crop rectangle is not inside the image: " + args;
        return kUsage;
    }
    if (!image.RedimensionToRect(rect)) {
        reportNoMemory();
        return kFailed;
    }
    return kDone;
}

// As Add Text does it: the region goes into an area image, the text is drawn over the whole
// area, and applying the area pastes it back where it came from.
int runText(ProgramState& program, DIBImage& image, const std::string& args, std::string& error) {
    Rect rect;
    if (!parseRect(args, rect)) {
        error = "text needs L,T,R,B with L <= R and T <= B: " + args;
        return kUsage;
    }
    // Unlike crop, text accepts a rectangle that sticks out of the image and goes on with the part
    // inside; only one with no part inside is an error.
    if (!image.ClipToBounds(rect)) {
        error = "text rectangle is outside the image: " + args;
        return kUsage;
    }
    const TextAttributes& attributes = program.settings.textAttributes(TextRecord::Normal);
    // An empty text is finished before the fonts are asked for, so a run with nothing to draw does
    // not need them.
    if (attributes.text.empty())
        return kDone;
    const TextRasterizer* rasterizer = program.fonts();
    if (!rasterizer) {
        error = "text cannot be drawn: no fonts are available";
        return kFailed;
    }
    DIBImage area(image.FillColor());
    if (!area.CopyRegionFrom(image, rect)) {
        reportNoMemory();
        return kFailed;
    }
    if (!DrawTextIntoImage(rasterizer, area, attributes)) {
        error = "text cannot be drawn in font \"" + attributes.font + "\"";
        return kFailed;
    }
    Rect whole;
    area.GetBounds(whole);
    // The area was copied from the clipped rectangle, so pasting all of it at that rectangle's
    // corner covers exactly the pixels it came from.
    if (!image.Paste(rect.left, rect.top, area, whole, program.colorMapper, program.settings.pasteOptions())) {
        reportNoMemory();
        return kFailed;
    }
    return kDone;
}

enum class Arguments { None, Required };

// One row: the name before "=", whether a value must follow, and the function that does the work
// and returns kDone, kFailed or kUsage.
struct HeadlessOperation {
    const char* name;
    Arguments arguments;
    int (*run)(ProgramState&, DIBImage&, const std::string&, std::string&);
};

// applyOperation searches these rows by exact, case-sensitive name, so a new operation needs only
// a function of this signature and a row.
constexpr HeadlessOperation kOperations[] = {
    {"gamma", Arguments::Required, runAdjustment<AdjustMode::Gamma>},
    {"balance", Arguments::Required, runAdjustment<AdjustMode::ColorBalance>},
    {"hsv", Arguments::Required, runAdjustment<AdjustMode::Hsv>},
    {"ycbcr", Arguments::Required, runAdjustment<AdjustMode::YCbCr>},
    {"contrast", Arguments::Required, runAdjustment<AdjustMode::Contrast>},
    {"sineh", Arguments::Required, runAdjustment<AdjustMode::SineH>},
    {"log", Arguments::Required, runAdjustment<AdjustMode::Log>},
    {"exp", Arguments::Required, runAdjustment<AdjustMode::Exp>},
    {"grayscale", Arguments::None, runGrayScale},
    {"negative", Arguments::None, runNegative},
    {"curve", Arguments::Required, runCurve},
    {"filter", Arguments::Required, runFilter},
    {"flip-h", Arguments::None, runGeometry<0>},
    {"flip-v", Arguments::None, runGeometry<1>},
    {"rotate-left", Arguments::None, runGeometry<2>},
    {"rotate-right", Arguments::None, runGeometry<3>},
    {"resize", Arguments::Required, runResize},
    {"colors", Arguments::Required, runColors},
    {"redimension", Arguments::Required, runRedimension},
    {"crop", Arguments::Required, runCrop},
    {"text", Arguments::Required, runText},
};

}  // namespace

int applyOperation(ProgramState& program, const std::string& operation, DIBImage& image, std::string& error) {
    const std::size_t eq = operation.find('=');
    // Without "=" eq is npos and substr takes the whole text. With one, the split is at the first
    // "=", and any later ones stay in the value.
    const std::string name = operation.substr(0, eq);
    const bool hasArgs = eq != std::string::npos;
    const std::string args = hasArgs ? operation.substr(eq + 1) : std::string();
    for (const HeadlessOperation& op : kOperations) {
        if (name != op.name)
            continue;
        // The "=" alone counts as a value here, so "flip-h=" is refused as well as "flip-h=1".
        if (op.arguments == Arguments::None && hasArgs)
            return usageError(error, name + " takes no value");
        if (op.arguments == Arguments::Required && (!hasArgs || args.empty()))
            return usageError(error, name + " needs a value");
        return op.run(program, image, args, error);
    }
    return usageError(error, "unknown operation: " + operation);
}

int applyHeadlessOperations(ProgramState& program, const HeadlessOptions& options, DIBImage& image,
                            std::string& error) {
    // Operations before a failing one have already changed the image, but runHeadless then returns
    // without saving, so no output is written from a half-done chain.
    for (const std::string& operation : options.operations)
        if (const int status = applyOperation(program, operation, image, error); status != kDone)
            return status;
    return kDone;
}
