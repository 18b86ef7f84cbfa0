#pragma once
// The template part of adjust_session.h.

#include "services/progress.h"

template <class F>
void previewPixels(AdjustSession& session, F f) {
    if (!session.isOpen())
        return;
    if (session.trueColor()) {
        beginWaitCursor();
        const int w = session.width();
        for (int y = 0; y < session.height(); ++y) {
            const std::uint8_t* s = session.sourceRow(y);
            std::uint8_t* d = session.destinationRow(y);
            for (int x = 0; x < w; ++x, s += 3, d += 3) {
                const auto c = f(s[0], s[1], s[2]);
                d[0] = std::uint8_t(c.b), d[1] = std::uint8_t(c.g), d[2] = std::uint8_t(c.r);
            }
        }
        endWaitCursor();
    } else {
        for (int i = 0; i < session.numColors(); ++i) {
            const RGBQuad& s = session.savedColors()[i];
            const auto c = f(s.blue, s.green, s.red);
            RGBQuad& d = session.colors()[i];
            d.blue = std::uint8_t(c.b), d.green = std::uint8_t(c.g), d.red = std::uint8_t(c.r);
        }
        session.image().RebuildPalette();
    }
}
