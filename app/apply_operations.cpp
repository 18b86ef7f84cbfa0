// The --apply operations: each is a row of the table below, run in order on the loaded image
// with the values its dialog takes.
#include "app/apply_operations.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <strings.h>
#include <string>
#include <vector>

#include "app/headless_options.h"
#include "core/color_mapper.h"
#include "retouch/adjustments.h"
#include "retouch/color_adjust.h"
#include "retouch/curves.h"
#include "retouch/filter.h"
#include "retouch/text_overlay.h"
#include "services/messages.h"

namespace {

// Each operation ends in one of these, and runHeadless passes a nonzero one on as the exit status.
// kUsage comes with its reason in error; kFailed may leave error empty when the message has
// already been reported.
constexpr int kDone = 0, kFailed = 1, kUsage = 2;

// Whole decimal numbers separated by commas, exactly count of them.
bool parseIntegers(const std::string& text, int count, std::vector<int>& values) {
    // On false, values may hold the numbers read before the bad one, so callers use it only after
    // true. strtol skips blanks before a number and takes a sign, so "10, -5" passes for a count
    // of 2 while "10 ,-5" does not.
    values.clear();
    const char* p = text.c_str();
    for (int i = 0; i < count; ++i) {
        char* end = nullptr;
        // strtol sets errno on overflow but does not clear it, so a value left by an earlier call
        // would reject a good number.
        errno = 0;
        const long v = std::strtol(p, &end, 10);
        // end == p means no digits were found, as in the middle of "1,,3". The range test also
        // keeps the int conversion below free of loss.
        if (end == p || errno != 0 || v < -32768 || v > 32767)
            return false;
        values.push_back(int(v));
        p = end;
        // A comma is stepped over only between two numbers. With a count of 2, "1,2," stops at its
        // last comma and "1,2,3" at its second, and both then fail the test for the end of the
        // text.
        if (i + 1 < count) {
            if (*p != ',')
                return false;
            ++p;
        }
    }
    return *p == 0;
}

// Sets the reason and returns the status together, so a runner can refuse its arguments in a
// single return statement.
int usageError(std::string& error, const std::string& why) {
    error = why;
    return kUsage;
}

// The message goes out through reportNoMemory and error is left alone, so the caller, which prints
// only a non-empty error, does not add a second line.
int noMemory() {
    reportNoMemory();
    return kFailed;
}

// Sliders of the adjustment dialogs, checked against their ranges, then one pass of the row's
// function kept as OK keeps the dialog's preview.
int runAdjustment(const Adjustment& adjustment, ProgramState& program, DIBImage& image, const std::string& args,
                  std::string& error) {
    const int sliders = adjustment.sliders();
    std::vector<int> v;
    if (!parseIntegers(args, sliders, v))
        return usageError(error, std::string(adjustment.caption) + " needs " + (sliders == 3 ? "three values" : "one value"));
    // Value-initialised, so an entry that a row with fewer sliders does not set is not left
    // indeterminate when apply receives it.
    AdjustValues values{};
    for (int i = 0; i < sliders; ++i) {
        const SliderRange& range = adjustment.ranges[i];
        // All values are checked before the session begins, so a bad last value leaves the image
        // untouched.
        if (!range.contains(v[std::size_t(i)]))
            return usageError(error, std::string(adjustment.caption) + ": " + adjustment.labels[i] + " must lie within " +
                                         std::to_string(range.minimum) + "..." + std::to_string(range.maximum));
        values[std::size_t(i)] = v[std::size_t(i)];
    }
    // No Cancel here: the one pass maps the image onto itself.
    AdjustSession session;
    if (!session.beginWithoutCopy(image))
        return kFailed;
    adjustment.apply({session, program.channelTables, program.ycbcr}, values);
    session.finish(true);
    return kDone;
}

// The unnamed parameters only fit the Runner signature. The row's values field is null, so
// applyOperation has already refused any argument.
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
    // Each turn cuts the text before a semicolon, and the push after the loop adds what remains,
    // even if empty. "x" gives one text, "a;b;c" gives three, and "a;b;" also gives three, the
    // last one empty.
    for (std::size_t semi; (semi = args.find(';', start)) != std::string::npos; start = semi + 1)
        texts.push_back(args.substr(start, semi - start));
    texts.push_back(args.substr(start));
    if (texts.size() != 1 && texts.size() != 3)
        return usageError(error, "curve needs one function or three separated by ';'");
    // Every function is compiled before the editor is made, so a mistake in the third one is
    // reported before any curve has been computed from the first two.
    for (const std::string& text : texts) {
        const int code = compileFunctionText(program.evaluator, text);
        // Negative codes are handled as lack of memory; the other codes are expression results
        // that ExprErrorText can put into words.
        if (code < 0)
            return noMemory();
        // An execution error is not refused here: the text goes on to ComputeCurveFromFunction
        // like one that compiled without errors.
        if (code != kExprNoErrors && code != kExprExecutionError)
            return usageError(error, std::string(ExpressionEvaluator::ExprErrorText(code)) + ": " + text);
    }
    CurvePanelState state;
    // With a single function the loop below runs for channel 0 only, so the lock has to be set for
    // that one curve to serve all three channels.
    state.lock = texts.size() == 1;
    CurveEditor editor(program.channelTables, program.evaluator, state);
    for (int channel = 0; channel < int(texts.size()); ++channel) {
        // The position of a text picks its channel, in the R;G;B order that the help line gives.
        state.current = CurveChannel(channel);
        // The session has not begun yet, so a failure here leaves the image as it was.
        if (!editor.ComputeCurveFromFunction(texts[std::size_t(channel)]))
            return kFailed;
    }
    // No Cancel here: the one pass maps the image onto itself.
    AdjustSession session;
    if (!session.beginWithoutCopy(image))
        return kFailed;
    ApplyChannelTables(session, program.channelTables);
    session.finish(true);
    return kDone;
}

// Compares without regard to case, so a filter can be named in capitals or small letters.
// Operation names, by contrast, must match exactly.
bool sameText(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// A filter of the settings' library, by its position or its name.
int runFilter(ProgramState& program, DIBImage& image, const std::string& args, std::string& error) {
    std::vector<int> v;
    int index = -1;
    // A number is tried first, so a filter whose name is itself a small whole number can be
    // reached only by its place. Text that parseIntegers refuses, such as "40000", which is over
    // its limit, is looked up as a name instead.
    if (parseIntegers(args, 1, v)) {
        if (v[0] < 0 || v[0] >= kFilterCount)
            return usageError(error, "filter index must lie within 0..." + std::to_string(kFilterCount - 1));
        index = v[0];
    } else {
        // The loop ends once index is set, so of two filters with the same name the one in the
        // lower place is taken.
        for (int i = 0; i < kFilterCount && index < 0; ++i)
            if (sameText(program.settings.filter(i).name, args))
                index = i;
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

// The case is a template argument, so each instantiation has the plain Runner signature and can
// stand in the table: 0 flips left to right, 1 top to bottom, 2 turns left and anything else turns
// right.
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
    // Splits at the first small x: "800x600" gives "800" and "600". "800X600" has no split point,
    // and "8x6x4" leaves "6x4", which parseIntegers refuses.
    const std::size_t x = args.find('x');
    std::vector<int> w, h;
    // The order of the tests matters: w[0] and h[0] may be read only after both parses have
    // succeeded, since a failed parse can leave its vector empty.
    if (x == std::string::npos || !parseIntegers(args.substr(0, x), 1, w) || !parseIntegers(args.substr(x + 1), 1, h) ||
        w[0] < 1 || h[0] < 1 || w[0] > kMaxSide || h[0] > kMaxSide)
        return usageError(error, "resize needs WxH with sides of 1..." + std::to_string(kMaxSide));
    return image.Resize(w[0], h[0]) ? kDone : noMemory();
}

// The Color Depth command: true colour, black and white, or 16...256 colours (16 meaning the
// Windows colours), dithered as UseDithering says.
int runColors(ProgramState& program, DIBImage& image, const std::string& args, std::string& error) {
    // Zero stands for true colour and is reached only through the word "true"; a typed 0 is
    // refused below, so the two cannot be confused.
    int count = 0;
    std::vector<int> v;
    if (args != "true") {
        // Two colours is the one count allowed below 16, so 3 to 15 are refused.
        if (!parseIntegers(args, 1, v) || (v[0] != 2 && (v[0] < 16 || v[0] > 256)))
            return usageError(error, "Use an integer between 16 and 256.");
        count = v[0];
    }
    if (count == 0 && image.NumColors() == 0)
        return kDone;  // already true colour: nothing to change
    // Tested before the duplicate is made, so a missing mapper costs no copy of the image.
    if (!program.engine.colorMapper)
        return noMemory();
    // Taken before ReduceColors, which changes the image; afterwards the earlier state could no
    // longer be copied.
    Block undo = image.Duplicate();
    if (!image.ReduceColors(*program.engine.colorMapper, count, program.settings.UseDithering() != 0, count == 16))
        return noMemory();
    // A failed duplicate does not fail the operation: the colours are still reduced, and only the
    // undo image is left unset.
    if (undo)
        image.SetUndoImage(std::move(undo));
    return kDone;
}

// Whole numbers separated by `separator`, exactly `count` of them.
bool parseNumbers(const std::string& text, char separator, std::size_t count, std::vector<int>& out) {
    // Unlike parseIntegers, this reads every field before comparing their number with count, and
    // its limits are plus and minus kMaxSide.
    out.clear();
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        const std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Without this test strtol would stop at the end of an empty part and it would pass as 0,
        // so "1,,3" or a trailing separator would be accepted.
        if (part.empty())
            return false;
        char* stop = nullptr;
        errno = 0;
        const long v = std::strtol(part.c_str(), &stop, 10);
        // The part must be used up to its end, so "12a" is refused. A part of blanks alone fails
        // too, because strtol then leaves stop at its start.
        if (*stop != '\0' || errno != 0 || v < -kMaxSide || v > kMaxSide)
            return false;
        out.push_back(int(v));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return out.size() == count;
}

// Takes the numbers in the order left, top, right, bottom. rect is overwritten even when it turns
// out to be empty, so callers may use it only after true.
bool parseRect(const std::string& args, Rect& rect) {
    std::vector<int> v;
    if (!parseNumbers(args, ',', 4, v))
        return false;
    rect = {v[0], v[1], v[2], v[3]};
    return !rect.isEmpty();
}

int runRedimension(ProgramState&, DIBImage& image, const std::string& args, std::string& error) {
    std::vector<int> v;
    // Only the lower bound is tested here, since parseNumbers has already refused anything above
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
    // ClipToBounds changes its argument, so a copy is clipped and compared with the request. On an
    // image 100 wide, a right edge of 120 is cut back, the two differ, and the crop is refused
    // instead of being quietly made smaller.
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
    // Unlike crop, a rectangle partly outside is accepted and cut to the part inside. The text is
    // then drawn into that smaller area.
    if (!image.ClipToBounds(rect)) {
        error = "text rectangle is outside the image: " + args;
        return kUsage;
    }
    const TextAttributes& attributes = program.settings.textAttributes(TextRecord::Normal);
    // Empty text counts as done and returns before fonts are asked for, so such a run needs no
    // text service.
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
    // Only the area has been drawn on so far, so the image is still unchanged when this fails.
    if (!DrawTextIntoImage(rasterizer, area, attributes)) {
        error = "text cannot be drawn in font \"" + attributes.font + "\"";
        return kFailed;
    }
    Rect whole;
    area.GetBounds(whole);
    // rect was clipped above, so its left and top are the corner the area was copied from. A
    // requested left of -5 has become 0 by now.
    if (!image.Paste(rect.left, rect.top, area, whole, program.colorMapper, program.settings.pasteOptions())) {
        reportNoMemory();
        return kFailed;
    }
    return kDone;
}

using Runner = int (*)(ProgramState&, DIBImage&, const std::string& args, std::string& error);

// The operations beside the adjustments, which come from their own rows.
struct OtherOperation {
    const char* name;
    const char* values;  // what follows "=", as --help shows it; null when it takes none
    // Used as a printf format by meaningOf, so a literal percent sign in a row would have to be
    // doubled. Rows without a %d leave limit at 0, which is then ignored.
    const char* meaning; // its %d is the limit
    int limit;
    Runner run;
};

// The order of the rows is their order in --help. The limits are built from the same constants the
// runners test, so the help and the checks change together. applyOperation takes the first row
// whose name matches, so names must not repeat, nor repeat an adjustment's.
const OtherOperation kOtherOperations[] = {
    {"grayscale", nullptr, "GrayScale: grey of each pixel's luminance", 0, runGrayScale},
    {"negative", nullptr, "Negative: the luminance inverted, hue and saturation kept", 0, runNegative},
    {"curve", "F or F;F;F", "Interactive RGB: a function of x, or one each for R;G;B", 0, runCurve},
    {"filter", "N or NAME", "Image filters: a filter by its place 0...%d or its name", kFilterCount - 1, runFilter},
    {"flip-h", nullptr, "Flip Horizontal: left to right", 0, runGeometry<0>},
    {"flip-v", nullptr, "Flip Vertical: top to bottom", 0, runGeometry<1>},
    {"rotate-left", nullptr, "Rotate Left: a quarter turn anticlockwise", 0, runGeometry<2>},
    {"rotate-right", nullptr, "Rotate Right: a quarter turn clockwise", 0, runGeometry<3>},
    {"resize", "WxH", "Resize: scaled to W by H, 1...%d a side", kMaxSide, runResize},
    {"colors", "N or true", "Color Depth: 2 or 16...256 colours, or true colour", 0, runColors},
    {"redimension", "WxH", "Redimension: the canvas W by H (1...%d a side), unscaled", kMaxSide,
     runRedimension},
    {"crop", "L,T,R,B", "Crop: the rectangle kept, edges included, inside the image", 0, runCrop},
    {"text", "L,T,R,B", "Add Text: the \"Normal\" text record drawn into the rectangle", 0, runText},
};

// One operation as --apply knows it and --help shows it.
struct HeadlessOperation {
    std::string name;
    std::string values;  // empty when it takes none
    std::string meaning;
    // A std::function, because it has to hold both the capturing lambda made for an adjustment and
    // the plain function pointers of the table.
    std::function<int(ProgramState&, DIBImage&, const std::string&, std::string&)> run;
};

// Builds the help text from the same ranges runAdjustment checks. A caption C with sliders A and B
// gives the form "C: A 0...100, B -50...50".
std::string rangesOf(const Adjustment& adjustment) {
    std::string text = std::string(adjustment.caption) + ":";
    for (int i = 0; i < adjustment.sliders(); ++i)
        text += std::string(i ? ", " : " ") + adjustment.labels[i] + " " + std::to_string(adjustment.ranges[i].minimum) +
                "..." + std::to_string(adjustment.ranges[i].maximum);
    return text;
}

// The result is shown after "=" in --help and, being non-empty, is also what makes applyOperation
// demand a value for the adjustment.
std::string labelsOf(const Adjustment& adjustment) {
    std::string text;
    for (int i = 0; i < adjustment.sliders(); ++i)
        text += std::string(i ? "," : "") + adjustment.labels[i];
    return text;
}

std::string meaningOf(const OtherOperation& op) {
    char text[160];
    // Text beyond 159 characters is cut off, since the buffer also holds the terminating zero.
    std::snprintf(text, sizeof text, op.meaning, op.limit);
    return text;
}

// The adjustments first, then the others, in the order --help lists them.
const std::vector<HeadlessOperation>& operations() {
    // Built once, on the first call. The lambdas keep references to the adjustment rows, so those
    // rows must live as long as this list.
    static const std::vector<HeadlessOperation> all = [] {
        std::vector<HeadlessOperation> list;
        for (const Adjustment& adjustment : adjustments())
            list.push_back({adjustment.headlessName, labelsOf(adjustment), rangesOf(adjustment),
                            [&adjustment](ProgramState& program, DIBImage& image, const std::string& args,
                                          std::string& error) {
                                return runAdjustment(adjustment, program, image, args, error);
                            }});
        // A null values becomes an empty string, the mark by which applyOperation and
        // describeOperations know an operation without a value.
        for (const OtherOperation& op : kOtherOperations)
            list.push_back({op.name, op.values ? op.values : "", meaningOf(op), op.run});
        return list;
    }();
    return all;
}

}  // namespace

int applyOperation(ProgramState& program, const std::string& operation, DIBImage& image, std::string& error) {
    // Only the first "=" splits, so later ones stay in the arguments: "curve=x=1" has the name
    // "curve" and the arguments "x=1". Without one, eq is npos and the name is the whole text.
    const std::size_t eq = operation.find('=');
    const std::string name = operation.substr(0, eq);
    const bool hasArgs = eq != std::string::npos;
    const std::string args = hasArgs ? operation.substr(eq + 1) : std::string();
    for (const HeadlessOperation& op : operations()) {
        if (name != op.name)
            continue;
        // hasArgs is true even for a bare "negative=", so that form is refused as well.
        if (op.values.empty() && hasArgs)
            return usageError(error, name + " takes no value");
        // Both "resize" and "resize=" end here, so a runner that takes a value is not called with
        // empty arguments.
        if (!op.values.empty() && (!hasArgs || args.empty()))
            return usageError(error, name + " needs a value");
        return op.run(program, image, args, error);
    }
    return usageError(error, "unknown operation: " + operation);
}

// Stops at the first operation that does not return kDone. Earlier ones have by then changed the
// image in memory, so a caller must not write it after a nonzero status; an empty list is simply
// done.
int applyHeadlessOperations(ProgramState& program, const HeadlessOptions& options, DIBImage& image,
                            std::string& error) {
    for (const std::string& operation : options.operations)
        if (const int status = applyOperation(program, operation, image, error); status != kDone)
            return status;
    return kDone;
}

void describeOperations(std::string& text) {
    constexpr std::size_t kColumn = 20;
    for (const HeadlessOperation& op : operations()) {
        std::string form = "  " + op.name + (op.values.empty() ? "" : "=" + op.values);
        // Pads the form to 20 columns: "  flip-h" has 8 characters and gets 12 spaces. A form of
        // 20 or more gets one space, and the test also keeps the unsigned subtraction from
        // wrapping.
        form.append(form.size() < kColumn ? kColumn - form.size() : 1, ' ');
        text += form + op.meaning + "\n";
    }
}
