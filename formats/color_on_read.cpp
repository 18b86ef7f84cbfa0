/*
 * Converts pictures to sRGB through the profile found in their file, either row by row in a reader
 * or over the whole image after reading. Both ways get their transform from readerColorTransform.
 * The pixelsInProfile flag of the image's origin links them: once it is false, the image is not
 * converted again.
 */
#include "formats/color_on_read.h"

#include "core/dibimage.h"
#include "formats/engine.h"
#include "services/messages.h"
#include "services/settings.h"

namespace {

// The defaults are static, so the returned reference stays valid when the engine has no settings.
const Settings& settingsOf(const Engine& engine) {
    static const Settings defaults;
    return engine.settings ? *engine.settings : defaults;
}

ColorIntent intentOf(const Settings& s) {
    return s.ColorIntent() == 0 ? ColorIntent::Perceptual : ColorIntent::RelativeColorimetric;
}

// The one warning for a profile that cannot be used.
void warnUnusableProfile(const std::string& fileName, const std::string& problem) {
    showWarning("The colour profile of this picture cannot be used (%s): its colours are shown as stored.\n\n%s",
                problem.c_str(), fileName.c_str());
}

}  // namespace

ColorTransform readerColorTransform(const Engine& engine, std::span<const std::uint8_t> profile, ColorInput input,
                                    const std::string& fileName) {
    const Settings& s = settingsOf(engine);
    if (profile.empty() || !s.ColorManage())
        return {};
    std::string problem;
    // A failed build fills problem for the warning and still returns the empty transform, which
    // callers must test before use.
    ColorTransform transform = ColorTransform::toSrgb(profile, input, intentOf(s), problem);
    if (!transform)
        warnUnusableProfile(fileName, problem);
    return transform;
}

void warnShownAsStored(const Engine& engine, const std::string& fileName) {
    if (settingsOf(engine).ColorManage())
        showWarning("This picture is coded for a high dynamic range (PQ or HLG): its colours are shown as stored.\n\n%s",
                    fileName.c_str());
}

void convertToSrgbOnRead(Engine& engine, DIBImage& image, const std::string& fileName) {
    ImageOrigin& origin = image.Origin();
    if (origin.colorProfile.empty())
        return;
    // Pixels no longer in the file's profile: a save must not write it beside them.
    if (!origin.pixelsInProfile) {
        image.Metadata().iccDescribesPixels = false;
        return;
    }
    // Tested after pixelsInProfile, so pixels already converted get their metadata corrected even
    // with ColorManage off.
    if (!settingsOf(engine).ColorManage())
        return;
    // Nothing to convert, and both flags stay as they are because the profile still describes the
    // pixels.
    if (isSrgbProfile(origin.colorProfile))
        return;
    const ProfileSpace space = profileSpace(origin.colorProfile);
    // Grey is picked out because the image holds grey pixels as BGR too; unsuitable spaces also
    // get Bgr here but return before it is used.
    const ColorInput input = space == ProfileSpace::Grey ? ColorInput::GreyInBgr : ColorInput::Bgr;
    if (space == ProfileSpace::Unusable) {
        warnUnusableProfile(fileName, "it is damaged");
        return;
    }
    if (space != ProfileSpace::Rgb && space != ProfileSpace::Grey) {
        warnUnusableProfile(fileName, "it is not for pixels of this kind");
        return;
    }
    ColorTransform transform = readerColorTransform(engine, origin.colorProfile, input, fileName);
    if (!transform)
        return;
    // A JPEG source is sealed after this, with the converted pixels.
    convertImage(image, transform);
    // Both flags change only after the conversion, so every earlier return for an unusable profile
    // leaves pixels and profile matching.
    origin.pixelsInProfile = false;
    image.Metadata().iccDescribesPixels = false;
}
