#pragma once
// Colour profiles through Little CMS 2: the transforms that bring a picture's pixels from the
// profile its file carries into sRGB (and, in the window, from sRGB into the display's), and
// the checks that keep a damaged or hostile profile from costing more than a few megabytes.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class DIBImage;

// How colours outside the target's gamut are brought in: the option ColorIntent.
enum class ColorIntent : int {
    Perceptual = 0,           // the whole gamut scaled (where the profile has tables for it)
    RelativeColorimetric = 1, // colours inside kept exactly, white mapped, black points matched
};

// The pixels a transform takes in.
enum class ColorInput : std::uint8_t {
    Bgr,           // 3 bytes blue, green, red
    GreyInBgr,     // 3 equal bytes, read as one grey value
    Cmyk,          // 4 bytes, inks as stored
    CmykInverted,  // 4 bytes, inks inverted (Adobe's CMYK files)
};

// A profile larger than this is refused before it is parsed.
inline constexpr std::size_t kMaxProfileBytes = 4u << 20;

struct ColorTransformState;

class ColorTransform {
public:
    ColorTransform();
    ~ColorTransform();
    ColorTransform(ColorTransform&&) noexcept;
    ColorTransform& operator=(ColorTransform&&) noexcept;

    // From the profile to sRGB; an empty transform (and problem says why) when the profile is
    // damaged, not understood, or not for pixels of this kind.
    static ColorTransform toSrgb(std::span<const std::uint8_t> profile, ColorInput input, ColorIntent intent,
                                 std::string& problem);
    // From sRGB to the profile's (a display's) colours, pixels of 4 bytes blue, green, red and
    // one kept as it is (the 32-bit words a window is drawn from), in and out.
    static ColorTransform fromSrgb(std::span<const std::uint8_t> profile, ColorIntent intent, std::string& problem);

    explicit operator bool() const { return state_ != nullptr; }
    // Converts count pixels; out is 3 bytes blue, green, red each (4 from fromSrgb) and may be in.
    void apply(const std::uint8_t* in, std::uint8_t* out, std::size_t count) const;

private:
    std::unique_ptr<ColorTransformState> state_;
};

// What a profile is for.
enum class ProfileSpace : std::uint8_t { Unusable, Rgb, Grey, Cmyk, Other };
ProfileSpace profileSpace(std::span<const std::uint8_t> profile);

// True when the profile is sRGB's (its primaries, white and tone curves), so that converting
// would change nothing.
bool isSrgbProfile(std::span<const std::uint8_t> profile);

// Its description ("Adobe RGB (1998)"), or "" when it has none that can be read.
std::string profileDescription(std::span<const std::uint8_t> profile);

// A profile made from PNG's gAMA and cHRM chunks: the file's gamma (its gAMA value / 100000),
// and the white point and primaries as x, y pairs (white, red, green, blue); gamma alone when
// chromaticities is empty (sRGB's primaries are taken). Empty when the values make no profile.
std::vector<std::uint8_t> profileFromChunks(double fileGamma, std::span<const double> chromaticities);

// A decoding tone curve: y = (a*x + b)^gamma for x >= d, else c*x (a pure gamma: a 1, b c d 0).
struct ToneCurveShape {
    double gamma = 1, a = 1, b = 0, c = 0, d = 0;
};
// A profile of the white point and primaries given as x, y pairs (white, red, green, blue) and
// of one tone curve for all three; empty when the values make no profile.
std::vector<std::uint8_t> profileFromPrimaries(std::span<const double> chromaticities, const ToneCurveShape& curve);

// Converts a whole image in place, its rows when true-colour, its colour table when a palette
// image; large pictures are converted on several threads.
void convertImage(DIBImage& image, const ColorTransform& transform);
