// Little CMS 2 behind the program's own types. Every profile is opened in a context of its own
// whose memory is counted and capped, so that a hostile profile (a huge table, a deep pipeline)
// fails to open instead of taking the machine's memory; what the transform keeps afterwards
// stays under the same cap.
#include "core/color_profile.h"

#include <lcms2.h>
#include <lcms2_plugin.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <system_error>
#include <thread>

#include "core/dibimage.h"
#include "core/image_lock.h"

namespace {

// Profiles, their parsed tables and a transform's precomputed grid stay well under this.
constexpr std::size_t kContextMemoryCap = 24u << 20;

struct MemoryBudget {
    std::atomic<std::size_t> used{0};
};

// Each block carries its size in front, so that freeing gives it back to the budget.
constexpr std::size_t kBlockHeader = 16;

MemoryBudget* budgetOf(cmsContext context) { return static_cast<MemoryBudget*>(cmsGetContextUserData(context)); }

void* budgetMalloc(cmsContext context, cmsUInt32Number size) {
    MemoryBudget* budget = budgetOf(context);
    const std::size_t total = std::size_t(size) + kBlockHeader;
    if (!budget || budget->used.fetch_add(total) + total > kContextMemoryCap) {
        if (budget)
            budget->used.fetch_sub(total);
        return nullptr;
    }
    auto* block = static_cast<std::uint8_t*>(std::malloc(total));
    if (!block) {
        budget->used.fetch_sub(total);
        return nullptr;
    }
    std::memcpy(block, &total, sizeof total);
    return block + kBlockHeader;
}

void budgetFree(cmsContext context, void* pointer) {
    if (!pointer)
        return;
    auto* block = static_cast<std::uint8_t*>(pointer) - kBlockHeader;
    std::size_t total;
    std::memcpy(&total, block, sizeof total);
    if (MemoryBudget* budget = budgetOf(context))
        budget->used.fetch_sub(total);
    std::free(block);
}

void* budgetRealloc(cmsContext context, void* pointer, cmsUInt32Number size) {
    void* fresh = budgetMalloc(context, size);
    if (!fresh || !pointer)
        return fresh;
    std::size_t total;
    std::memcpy(&total, static_cast<std::uint8_t*>(pointer) - kBlockHeader, sizeof total);
    std::memcpy(fresh, pointer, std::min<std::size_t>(total - kBlockHeader, size));
    budgetFree(context, pointer);
    return fresh;
}

cmsPluginMemHandler budgetPlugin() {
    cmsPluginMemHandler plugin{};
    plugin.base.Magic = cmsPluginMagicNumber;
    plugin.base.ExpectedVersion = 2060;
    plugin.base.Type = cmsPluginMemHandlerSig;
    plugin.MallocPtr = budgetMalloc;
    plugin.FreePtr = budgetFree;
    plugin.ReallocPtr = budgetRealloc;
    return plugin;
}

// One budgeted context and the profiles opened in it.
class Workspace {
public:
    Workspace() : plugin_(budgetPlugin()), context_(cmsCreateContext(&plugin_, &budget_)) {}
    ~Workspace() {
        for (cmsHPROFILE p : profiles_)
            cmsCloseProfile(p);
        if (context_)
            cmsDeleteContext(context_);
    }
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    cmsContext context() const { return context_; }
    cmsHPROFILE open(std::span<const std::uint8_t> bytes) {
        if (!context_ || bytes.empty() || bytes.size() > kMaxProfileBytes)
            return nullptr;
        return keep(cmsOpenProfileFromMemTHR(context_, bytes.data(), cmsUInt32Number(bytes.size())));
    }
    cmsHPROFILE srgb() { return context_ ? keep(cmsCreate_sRGBProfileTHR(context_)) : nullptr; }
    cmsHPROFILE keep(cmsHPROFILE p) {
        if (p)
            profiles_.push_back(p);
        return p;
    }

private:
    MemoryBudget budget_;
    cmsPluginMemHandler plugin_;
    cmsContext context_;
    std::vector<cmsHPROFILE> profiles_;
};

// Grey read from the first of three equal bytes.
constexpr cmsUInt32Number kGreyInBgr = COLORSPACE_SH(PT_GRAY) | CHANNELS_SH(1) | BYTES_SH(1) | EXTRA_SH(2);

cmsUInt32Number formatterOf(ColorInput input) {
    switch (input) {
    case ColorInput::Bgr: return TYPE_BGR_8;
    case ColorInput::GreyInBgr: return kGreyInBgr;
    case ColorInput::Cmyk: return TYPE_CMYK_8;
    case ColorInput::CmykInverted: return TYPE_CMYK_8_REV;
    }
    return TYPE_BGR_8;
}

cmsColorSpaceSignature spaceOf(ColorInput input) {
    switch (input) {
    case ColorInput::Bgr: return cmsSigRgbData;
    case ColorInput::GreyInBgr: return cmsSigGrayData;
    default: return cmsSigCmykData;
    }
}

cmsUInt32Number intentOf(ColorIntent intent) {
    return intent == ColorIntent::Perceptual ? INTENT_PERCEPTUAL : INTENT_RELATIVE_COLORIMETRIC;
}

cmsUInt32Number flagsOf(ColorIntent intent) {
    // No cache: one transform converts bands of rows on several threads at once.
    cmsUInt32Number flags = cmsFLAGS_NOCACHE;
    if (intent == ColorIntent::RelativeColorimetric)
        flags |= cmsFLAGS_BLACKPOINTCOMPENSATION;
    return flags;
}

bool looksLikeProfile(std::span<const std::uint8_t> bytes) {
    // The header's 128 bytes, the declared size no more than what is there, and 'acsp'.
    if (bytes.size() < 132 || bytes.size() > kMaxProfileBytes)
        return false;
    const std::uint32_t declared = std::uint32_t(bytes[0]) << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3];
    return declared >= 132 && declared <= bytes.size() && std::memcmp(bytes.data() + 36, "acsp", 4) == 0;
}

// RGB to sRGB between two matrix-shaper profiles, as Little CMS computes it (the file's curves
// to light, its colorants to the connection space, sRGB's colorants and curve back) but several
// times quicker: a picture read from a camera's or a phone's file is converted at about the speed
// it is decoded. Black is black in both, so black-point compensation changes nothing here, and
// such profiles have no perceptual tables, so every intent comes to this.
class MatrixShaper {
public:
    static std::unique_ptr<MatrixShaper> between(cmsHPROFILE source, cmsHPROFILE srgb) {
        if (!cmsIsMatrixShaper(source) || cmsGetColorSpace(source) != cmsSigRgbData || cmsIsCLUT(source, INTENT_PERCEPTUAL, LCMS_USED_AS_INPUT))
            return nullptr;
        double from[3][3], to[3][3];
        if (!colorants(source, from) || !colorants(srgb, to))
            return nullptr;
        double toInverse[3][3];
        if (!invert(to, toInverse))
            return nullptr;
        auto shaper = std::make_unique<MatrixShaper>();
        for (int r = 0; r < 3; ++r) {
            double row = 0;
            for (int c = 0; c < 3; ++c) {
                double sum = 0;
                for (int k = 0; k < 3; ++k)
                    sum += toInverse[r][k] * from[k][c];
                row += std::fabs(sum);
                shaper->matrix_[r][c] = row < 7.5 ? std::int32_t(std::lround(sum * kOne)) : 0;
            }
            // Real profiles' rows weigh a few units at most (ProPhoto's about 3); a wilder one is
            // left to the general transform rather than overflowing the fixed point.
            if (!(row < 7.5))
                return nullptr;
        }
        const cmsTagSignature curves[3] = {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag};
        for (int c = 0; c < 3; ++c) {
            const auto* curve = static_cast<const cmsToneCurve*>(cmsReadTag(source, curves[c]));
            if (!curve)
                return nullptr;
            for (int v = 0; v < 256; ++v) {
                const float light = cmsEvalToneCurveFloat(curve, float(v) / 255);
                // Written so that a damaged curve's NaN comes out black.
                shaper->light_[c][v] = light > 0 ? std::int32_t(std::lround(std::min(light, 1.0f) * kOne)) : 0;
            }
        }
        const auto* srgbCurve = static_cast<const cmsToneCurve*>(cmsReadTag(srgb, cmsSigRedTRCTag));
        cmsToneCurve* back = srgbCurve ? cmsReverseToneCurve(srgbCurve) : nullptr;
        if (!back)
            return nullptr;
        for (int i = 0; i < kLevels; ++i)
            shaper->encode_[i] = std::uint8_t(std::clamp(
                std::lround(255.0 * cmsEvalToneCurveFloat(back, float(i) / kOne)), 0L, 255L));
        cmsFreeToneCurve(back);
        return shaper;
    }

    // Blue, green, red in and out. In fixed point: light and the matrix in 14 bits, so each sum
    // stays inside 32 bits and lands on a step of the way back without a conversion from float.
    void apply(const std::uint8_t* in, std::uint8_t* out, std::size_t count) const {
        // Held in locals: a store through a byte pointer could alias the members, which would
        // have them read again for every pixel.
        const std::int32_t m00 = matrix_[0][0], m01 = matrix_[0][1], m02 = matrix_[0][2];
        const std::int32_t m10 = matrix_[1][0], m11 = matrix_[1][1], m12 = matrix_[1][2];
        const std::int32_t m20 = matrix_[2][0], m21 = matrix_[2][1], m22 = matrix_[2][2];
        const std::int32_t* lightR = light_[0];
        const std::int32_t* lightG = light_[1];
        const std::int32_t* lightB = light_[2];
        const std::uint8_t* back = encode_;
        // A sum of light times matrix carries twice the fraction bits: rounded to a step of light.
        auto encode = [back](std::int32_t sum) {
            const std::int32_t step = (sum + (1 << (kFractionBits - 1))) >> kFractionBits;
            return back[std::clamp(step, 0, kOne)];
        };
        for (std::size_t i = 0; i < count; ++i, in += 3, out += 3) {
            const std::int32_t r = lightR[in[2]], g = lightG[in[1]], b = lightB[in[0]];
            const std::uint8_t red = encode(m00 * r + m01 * g + m02 * b);
            const std::uint8_t green = encode(m10 * r + m11 * g + m12 * b);
            const std::uint8_t blue = encode(m20 * r + m21 * g + m22 * b);
            out[0] = blue;
            out[1] = green;
            out[2] = red;
        }
    }

private:
    static constexpr int kFractionBits = 14;
    static constexpr std::int32_t kOne = 1 << kFractionBits;
    // Steps of light the way back to sRGB is tabulated in: fine enough that the steepest part
    // of sRGB's curve, near black, moves by less than half a level between steps.
    static constexpr int kLevels = kOne + 1;

    static bool colorants(cmsHPROFILE p, double (&m)[3][3]) {
        const cmsTagSignature tags[3] = {cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag};
        for (int c = 0; c < 3; ++c) {
            const auto* xyz = static_cast<const cmsCIEXYZ*>(cmsReadTag(p, tags[c]));
            if (!xyz)
                return false;
            m[0][c] = xyz->X;
            m[1][c] = xyz->Y;
            m[2][c] = xyz->Z;
        }
        return true;
    }

    static bool invert(const double (&m)[3][3], double (&out)[3][3]) {
        const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                           m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
        if (!(std::fabs(det) > 1e-9))
            return false;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                const int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
                out[r][c] = (m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1]) / det;
            }
        return true;
    }

    std::int32_t matrix_[3][3] = {};
    std::int32_t light_[3][256] = {};
    std::uint8_t encode_[kLevels] = {};
};

}  // namespace

struct ColorTransformState {
    Workspace workspace;
    cmsHTRANSFORM transform = nullptr;
    std::unique_ptr<MatrixShaper> matrixShaper;
    std::size_t inputBytes = 3;
    std::size_t outputBytes = 3;
    ~ColorTransformState() {
        if (transform)
            cmsDeleteTransform(transform);
    }
};

ColorTransform::ColorTransform() = default;
ColorTransform::~ColorTransform() = default;
ColorTransform::ColorTransform(ColorTransform&&) noexcept = default;
ColorTransform& ColorTransform::operator=(ColorTransform&&) noexcept = default;

ColorTransform ColorTransform::toSrgb(std::span<const std::uint8_t> profile, ColorInput input, ColorIntent intent,
                                      std::string& problem) {
    ColorTransform result;
    if (!looksLikeProfile(profile)) {
        problem = profile.size() > kMaxProfileBytes ? "it is too large" : "it is damaged";
        return result;
    }
    auto state = std::make_unique<ColorTransformState>();
    cmsHPROFILE source = state->workspace.open(profile);
    cmsHPROFILE target = state->workspace.srgb();
    if (!source || !target) {
        problem = "it is damaged";
        return result;
    }
    if (cmsGetColorSpace(source) != spaceOf(input)) {
        problem = "it is not for pixels of this kind";
        return result;
    }
    if (input == ColorInput::Bgr)
        state->matrixShaper = MatrixShaper::between(source, target);
    if (!state->matrixShaper) {
        state->transform = cmsCreateTransformTHR(state->workspace.context(), source, formatterOf(input), target,
                                                 TYPE_BGR_8, intentOf(intent), flagsOf(intent));
        if (!state->transform) {
            problem = "it is not understood";
            return result;
        }
    }
    state->inputBytes = input == ColorInput::Cmyk || input == ColorInput::CmykInverted ? 4 : 3;
    result.state_ = std::move(state);
    return result;
}

ColorTransform ColorTransform::fromSrgb(std::span<const std::uint8_t> profile, ColorIntent intent,
                                        std::string& problem) {
    ColorTransform result;
    if (!looksLikeProfile(profile)) {
        problem = "it is damaged";
        return result;
    }
    auto state = std::make_unique<ColorTransformState>();
    cmsHPROFILE source = state->workspace.srgb();
    cmsHPROFILE target = state->workspace.open(profile);
    if (!source || !target || cmsGetColorSpace(target) != cmsSigRgbData) {
        problem = "it is not a colour display's";
        return result;
    }
    state->transform = cmsCreateTransformTHR(state->workspace.context(), source, TYPE_BGRA_8, target, TYPE_BGRA_8,
                                             intentOf(intent), flagsOf(intent) | cmsFLAGS_COPY_ALPHA);
    if (!state->transform) {
        problem = "it is not understood";
        return result;
    }
    state->inputBytes = state->outputBytes = 4;
    result.state_ = std::move(state);
    return result;
}

void ColorTransform::apply(const std::uint8_t* in, std::uint8_t* out, std::size_t count) const {
    if (!state_)
        return;
    if (state_->matrixShaper)
        return state_->matrixShaper->apply(in, out, count);
    // Through a small buffer, so that out may be in whatever the input's pixel size.
    constexpr std::size_t kChunk = 1024;
    std::uint8_t converted[kChunk * 4];
    const std::size_t outBytes = state_->outputBytes;
    for (std::size_t done = 0; done < count; done += kChunk) {
        const std::size_t n = std::min(kChunk, count - done);
        if (outBytes == 4)  // the fourth byte is copied through
            std::memcpy(converted, in + done * 4, n * 4);
        cmsDoTransform(state_->transform, in + done * state_->inputBytes, converted, cmsUInt32Number(n));
        std::memcpy(out + done * outBytes, converted, n * outBytes);
    }
}

ProfileSpace profileSpace(std::span<const std::uint8_t> profile) {
    if (!looksLikeProfile(profile))
        return ProfileSpace::Unusable;
    Workspace workspace;
    cmsHPROFILE p = workspace.open(profile);
    if (!p)
        return ProfileSpace::Unusable;
    switch (cmsGetColorSpace(p)) {
    case cmsSigRgbData: return ProfileSpace::Rgb;
    case cmsSigGrayData: return ProfileSpace::Grey;
    case cmsSigCmykData: return ProfileSpace::Cmyk;
    default: return ProfileSpace::Other;
    }
}

namespace {
bool closeXyz(const cmsCIEXYZ* a, const cmsCIEXYZ* b) {
    constexpr double kTolerance = 0.002;
    return a && b && std::fabs(a->X - b->X) < kTolerance && std::fabs(a->Y - b->Y) < kTolerance &&
           std::fabs(a->Z - b->Z) < kTolerance;
}

bool closeCurve(const cmsToneCurve* a, const cmsToneCurve* b) {
    if (!a || !b)
        return false;
    // Within a fifth of an 8-bit step everywhere it is sampled.
    for (int i = 0; i <= 64; ++i) {
        const float v = float(i) / 64;
        if (std::fabs(cmsEvalToneCurveFloat(a, v) - cmsEvalToneCurveFloat(b, v)) > 0.2f / 255)
            return false;
    }
    return true;
}
}  // namespace

bool isSrgbProfile(std::span<const std::uint8_t> profile) {
    if (!looksLikeProfile(profile))
        return false;
    Workspace workspace;
    cmsHPROFILE p = workspace.open(profile);
    cmsHPROFILE srgb = workspace.srgb();
    if (!p || !srgb || cmsGetColorSpace(p) != cmsSigRgbData || !cmsIsMatrixShaper(p))
        return false;
    // The media white point is left out: version 2 profiles give D65 there, version 4 ones D50,
    // and neither changes a relative transform.
    const cmsTagSignature colorants[] = {cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag};
    for (cmsTagSignature tag : colorants)
        if (!closeXyz(static_cast<const cmsCIEXYZ*>(cmsReadTag(p, tag)),
                      static_cast<const cmsCIEXYZ*>(cmsReadTag(srgb, tag))))
            return false;
    const cmsTagSignature curves[] = {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag};
    for (cmsTagSignature tag : curves)
        if (!closeCurve(static_cast<const cmsToneCurve*>(cmsReadTag(p, tag)),
                        static_cast<const cmsToneCurve*>(cmsReadTag(srgb, tag))))
            return false;
    return true;
}

std::string profileDescription(std::span<const std::uint8_t> profile) {
    if (!looksLikeProfile(profile))
        return {};
    Workspace workspace;
    cmsHPROFILE p = workspace.open(profile);
    if (!p)
        return {};
    char text[256] = {};
    if (cmsGetProfileInfoASCII(p, cmsInfoDescription, "en", "US", text, sizeof text) == 0)
        return {};
    return text;
}

namespace {
// The RGB profile of the white, primaries and one tone curve for all three (taken and freed), as
// the bytes of a file.
std::vector<std::uint8_t> savedRgbProfile(Workspace& workspace, const cmsCIExyY& white,
                                          const cmsCIExyYTRIPLE& primaries, cmsToneCurve* curve) {
    if (!curve)
        return {};
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE p = workspace.keep(cmsCreateRGBProfileTHR(workspace.context(), &white, &primaries, curves));
    cmsFreeToneCurve(curve);
    cmsUInt32Number size = 0;
    if (!p || !cmsSaveProfileToMem(p, nullptr, &size) || size == 0 || size > kMaxProfileBytes)
        return {};
    std::vector<std::uint8_t> bytes(size);
    if (!cmsSaveProfileToMem(p, bytes.data(), &size))
        return {};
    return bytes;
}
}  // namespace

std::vector<std::uint8_t> profileFromChunks(double fileGamma, std::span<const double> chromaticities) {
    if (!(fileGamma > 0.01 && fileGamma < 100))
        return {};
    Workspace workspace;
    if (!workspace.context())
        return {};
    cmsCIExyY white{0.3127, 0.3290, 1.0};
    cmsCIExyYTRIPLE primaries{{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}};
    if (chromaticities.size() == 8) {
        for (double v : chromaticities)
            if (!(v > 0 && v < 1))
                return {};
        white = {chromaticities[0], chromaticities[1], 1.0};
        primaries = {{chromaticities[2], chromaticities[3], 1.0},
                     {chromaticities[4], chromaticities[5], 1.0},
                     {chromaticities[6], chromaticities[7], 1.0}};
    }
    // The file's gamma is that of its encoding; the profile's curve decodes.
    return savedRgbProfile(workspace, white, primaries, cmsBuildGamma(workspace.context(), 1.0 / fileGamma));
}

std::vector<std::uint8_t> profileFromPrimaries(std::span<const double> chromaticities, const ToneCurveShape& shape) {
    if (chromaticities.size() != 8 || !(shape.gamma > 0.01 && shape.gamma < 100))
        return {};
    for (double v : chromaticities)
        if (!(v > 0 && v < 1))
            return {};
    Workspace workspace;
    if (!workspace.context())
        return {};
    const cmsCIExyY white{chromaticities[0], chromaticities[1], 1.0};
    const cmsCIExyYTRIPLE primaries{{chromaticities[2], chromaticities[3], 1.0},
                                    {chromaticities[4], chromaticities[5], 1.0},
                                    {chromaticities[6], chromaticities[7], 1.0}};
    // Little CMS's parametric type 4 is this very shape.
    const cmsFloat64Number params[5] = {shape.gamma, shape.a, shape.b, shape.c, shape.d};
    return savedRgbProfile(workspace, white, primaries, cmsBuildParametricToneCurve(workspace.context(), 4, params));
}

namespace {
void convertRows(DIBImage& image, const ColorTransform& transform, int first, int last) {
    const std::size_t width = std::size_t(image.Width());
    for (int y = first; y < last; ++y)
        transform.apply(image.RowPtr(y), image.RowPtr(y), width);
}
}  // namespace

void convertImage(DIBImage& image, const ColorTransform& transform) {
    ImageLock lock(image);
    if (!lock || !transform)
        return;
    if (!image.IsTrueColor()) {
        // The colour table's entries are blue, green, red, 0: converted three bytes at a time.
        RGBQuad* colors = image.ColorsPtr();
        for (int i = 0; i < image.NumColors(); ++i) {
            std::uint8_t bgr[3] = {colors[i].blue, colors[i].green, colors[i].red};
            transform.apply(bgr, bgr, 1);
            colors[i].blue = bgr[0];
            colors[i].green = bgr[1];
            colors[i].red = bgr[2];
        }
        image.RebuildPalette();
        return;
    }
    // A thread pays for itself above about a quarter of a megapixel.
    const int height = image.Height();
    const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
    const int bands = int(std::clamp<std::int64_t>(std::int64_t(height) * image.Width() / (1 << 18), 1,
                                                   std::min(8u, hardware)));
    std::vector<std::thread> helpers;
    int next = 1;
    try {
        for (; next < bands; ++next)
            helpers.emplace_back(convertRows, std::ref(image), std::cref(transform), height * next / bands,
                                 height * (next + 1) / bands);
    } catch (const std::system_error&) {
        convertRows(image, transform, height * next / bands, height);  // no more threads: the rest here
    }
    convertRows(image, transform, 0, height / bands);
    for (std::thread& t : helpers)
        t.join();
}
