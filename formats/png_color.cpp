/*
 * Turns the colour chunks of a PNG into profile bytes, taking the first source that answers. An
 * empty profile stands for sRGB and equally for a file without a usable gamma.
 */
#include "formats/png_color.h"

#include <spng.h>

#include <cmath>

#include "core/color_profile.h"
#include "core/image_origin.h"

namespace {

// x, y pairs for white, red, green and blue, in the order readPngColor fills its array, since
// nearSrgb compares by position.
constexpr double kSrgbChromaticities[8] = {0.3127, 0.3290, 0.64, 0.33, 0.30, 0.60, 0.15, 0.06};

// The chunks hold five decimal places; writers round sRGB's values a little differently.
bool nearSrgb(const double (&c)[8]) {
    for (int i = 0; i < 8; ++i)
        if (std::fabs(c[i] - kSrgbChromaticities[i]) > 0.0015)
            return false;
    return true;
}

}  // namespace

void readPngColor(spng_ctx* ctx, ImageOrigin& origin) {
    origin.colorProfile.clear();
    origin.profileMadeFromChunks = false;
    spng_iccp iccp{};
    if (spng_get_iccp(ctx, &iccp) == 0 && iccp.profile && iccp.profile_len > 0) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(iccp.profile);
        origin.colorProfile.assign(bytes, bytes + iccp.profile_len);
        return;
    }
    std::uint8_t intent = 0;
    if (spng_get_srgb(ctx, &intent) == 0)
        return;
    double gamma = 0;
    // Written as a negation so that NaN is refused too; cHRM without gAMA is ignored.
    if (spng_get_gama(ctx, &gamma) != 0 || !(gamma > 0))
        return;
    spng_chrm chrm{};
    const bool hasChrm = spng_get_chrm(ctx, &chrm) == 0;
    const double chromaticities[8] = {chrm.white_point_x, chrm.white_point_y, chrm.red_x, chrm.red_y,
                                      chrm.green_x, chrm.green_y, chrm.blue_x, chrm.blue_y};
    const bool srgbPrimaries = !hasChrm || nearSrgb(chromaticities);
    // 0.45 lies 0.00455 away and counts as sRGB; 0.44 lies 0.01455 away and gets a profile.
    if (srgbPrimaries && std::fabs(gamma - 0.45455) < 0.005)
        return;
    origin.colorProfile = profileFromChunks(gamma, srgbPrimaries ? std::span<const double>{}
                                                                 : std::span<const double>(chromaticities));
    origin.profileMadeFromChunks = !origin.colorProfile.empty();
}
