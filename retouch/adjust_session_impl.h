/*
 * Computes a preview from the session's saved source, which is only read, so a second preview does
 * not build on the first. True-colour images go row by row through passRows, which reports
 * progress and can be stopped; palette images only get a new colour table. The callback receives
 * blue, green, red and answers with members r, g and b.
 */
#pragma once
// The template part of adjust_session.h.

#include <cstring>

#include "services/progress.h"

template <class Row>
bool passRows(AdjustSession& session, Row row) {
    constexpr int kRowsPerReport = 64;
    const int h = session.height();
    // The product is formed in 64 bits because width times height can exceed an int.
    const bool reports = std::uint64_t(session.width()) * std::uint64_t(h) >= kProgressPixels;
    beginWaitCursor();
    if (reports) {
        beginBusy();
        resetProgress();
    }
    int y = 0;
    bool stopped = false;
    for (; y < h; ++y) {
        if (reports && y % kRowsPerReport == 0 && !reportProgress(y, h)) {
            stopped = true;
            break;
        }
        row(y);
    }
    // Row y has not run when the loop stops, so rows 0 to y - 1 are the ones to take back.
    if (stopped)
        for (int k = 0; k < y; ++k)
            std::memcpy(session.destinationRow(k), session.sourceRow(k), std::size_t(session.width()) * 3);
    if (reports) {
        restoreTitle();
        endBusy();
    }
    endWaitCursor();
    return !stopped;
}

template <class F>
bool previewPixels(AdjustSession& session, F f) {
    if (!session.isOpen())
        return false;
    if (session.trueColor()) {
        const int w = session.width();
        return passRows(session, [&](int y) {
            const std::uint8_t* s = session.sourceRow(y);
            std::uint8_t* d = session.destinationRow(y);
            for (int x = 0; x < w; ++x, s += 3, d += 3) {
                const auto c = f(s[0], s[1], s[2]);
                d[0] = std::uint8_t(c.b), d[1] = std::uint8_t(c.g), d[2] = std::uint8_t(c.r);
            }
        });
    }
    for (int i = 0; i < session.numColors(); ++i) {
        const RGBQuad& s = session.savedColors()[i];
        const auto c = f(s.blue, s.green, s.red);
        RGBQuad& d = session.colors()[i];
        d.blue = std::uint8_t(c.b), d.green = std::uint8_t(c.g), d.red = std::uint8_t(c.r);
    }
    session.image().RebuildPalette();
    return true;
}
