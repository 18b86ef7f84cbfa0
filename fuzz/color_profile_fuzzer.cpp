// Any bytes as an ICC profile, as a picture's file or the display could hand one over: every
// question asked of it and every transform made from it must end in an answer or a refusal,
// never a crash, a hang or more memory than the cap; pixels through a transform stay in bounds.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "core/color_profile.h"
#include "core/dibimage.h"

namespace {

void convertSome(const ColorTransform& transform, std::size_t inputBytes, std::size_t outputBytes) {
    if (!transform)
        return;
    std::uint8_t in[64 * 4], out[64 * 4];
    for (std::size_t i = 0; i < sizeof in; ++i)
        in[i] = std::uint8_t(i * 37);
    transform.apply(in, out, sizeof in / std::max(inputBytes, outputBytes));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> profile(data, size);
    profileSpace(profile);
    isSrgbProfile(profile);
    profileDescription(profile);
    std::string problem;
    for (ColorIntent intent : {ColorIntent::RelativeColorimetric, ColorIntent::Perceptual}) {
        for (ColorInput input : {ColorInput::Bgr, ColorInput::GreyInBgr, ColorInput::Cmyk, ColorInput::CmykInverted}) {
            const bool cmyk = input == ColorInput::Cmyk || input == ColorInput::CmykInverted;
            convertSome(ColorTransform::toSrgb(profile, input, intent, problem), cmyk ? 4 : 3, 3);
        }
        convertSome(ColorTransform::fromSrgb(profile, intent, problem), 4, 4);
    }
    // A whole image and a palette image, as the readers convert them.
    ColorTransform rgb = ColorTransform::toSrgb(profile, ColorInput::Bgr, ColorIntent::RelativeColorimetric, problem);
    if (rgb) {
        DIBImage image;
        if (image.Create(5, 3, true, nullptr, 0, 0))
            convertImage(image, rgb);
        RGBQuad colors[4] = {{0, 0, 0, 0}, {255, 255, 255, 0}, {10, 200, 30, 0}, {1, 2, 3, 0}};
        DIBImage palette;
        if (palette.Create(3, 2, false, colors, 4, 0))
            convertImage(palette, rgb);
    }
    return 0;
}
