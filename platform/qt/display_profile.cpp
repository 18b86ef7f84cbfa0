/*
 * Recolours sRGB pictures for the display. The first query or draw reads the profile bytes from
 * the X root window, makes a transform of them and keeps it in one static state that later calls
 * share. setDisplayProfile fills the same state directly, so if it runs first the server is not
 * asked. Without XCB support, off X11 or after a failed read the bytes stay empty, and pictures
 * then come back unchanged.
 */
#include "platform/qt/display_profile.h"

#include <QGuiApplication>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/color_profile.h"

#ifdef VUZAD_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace {

std::vector<std::uint8_t> rootWindowProfile() {
    std::vector<std::uint8_t> bytes;
#ifdef VUZAD_HAVE_XCB
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return bytes;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c)
        return bytes;
    const char* name = "_ICC_PROFILE";
    // The 1 asks only for an existing atom: where the name was never interned the server answers
    // XCB_ATOM_NONE, which ends the read below.
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, std::uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t property = atom ? atom->atom : XCB_ATOM_NONE;
    std::free(atom);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (property == XCB_ATOM_NONE || !screen)
        return bytes;
    // Asked for no more than a profile may hold; a longer one is left alone.
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, screen->root, property, XCB_GET_PROPERTY_TYPE_ANY, 0, kMaxProfileBytes / 4), nullptr);
    // The request counts its length in 4-byte units; bytes left over mean the profile was cut, and
    // a cut one is not used.
    if (reply && reply->format == 8 && reply->bytes_after == 0) {
        const auto* data = static_cast<const std::uint8_t*>(xcb_get_property_value(reply));
        bytes.assign(data, data + xcb_get_property_value_length(reply));
    }
    std::free(reply);
#endif
    return bytes;
}

ColorTransform transformTo(const std::vector<std::uint8_t>& profile) {
    std::string problem;
    // An sRGB display needs nothing; a profile that cannot be used leaves the colours as they are.
    if (profile.empty() || isSrgbProfile(profile))
        return ColorTransform{};
    return ColorTransform::fromSrgb(profile, ColorIntent::RelativeColorimetric, problem);
}

struct DisplayTransform {
    bool made = false;
    ColorTransform transform;
};

DisplayTransform& displayState() {
    static DisplayTransform state;
    return state;
}

const ColorTransform& displayTransform() {
    DisplayTransform& state = displayState();
    if (!state.made) {
        state.transform = transformTo(rootWindowProfile());
        // Set even when the transform is empty, so a display without a profile is not asked again
        // at each draw.
        state.made = true;
    }
    return state.transform;
}

}  // namespace

void setDisplayProfile(std::span<const std::uint8_t> profile) {
    DisplayTransform& state = displayState();
    state.transform = transformTo(std::vector<std::uint8_t>(profile.begin(), profile.end()));
    state.made = true;
}

bool displayHasProfile() { return bool(displayTransform()); }

QImage toDisplayColors(const QImage& picture) {
    const ColorTransform& transform = displayTransform();
    if (!transform || picture.isNull())
        return picture;
    if (picture.format() == QImage::Format_Indexed8) {
        // Only the colour table is transformed; the pixel indexes stay as they are.
        QImage out = picture.copy();
        QList<QRgb> colors = out.colorTable();
        transform.apply(reinterpret_cast<const std::uint8_t*>(colors.data()), reinterpret_cast<std::uint8_t*>(colors.data()),
                        std::size_t(colors.size()));
        out.setColorTable(colors);
        return out;
    }
    // 32-bit words 0xffRRGGBB: blue, green, red, 255 in memory on this machine's order.
    QImage out = picture.convertToFormat(QImage::Format_RGB32);
    // A picture already in RGB32 comes back sharing its pixels; detaching first keeps the caller's
    // sRGB rows intact and puts both row pointers below in one buffer.
    if (out.constBits() == picture.constBits())
        out.detach();
    for (int y = 0; y < out.height(); ++y)
        transform.apply(out.constScanLine(y), out.scanLine(y), std::size_t(out.width()));
    return out;
}
