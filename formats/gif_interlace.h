#pragma once
// The row order of an interlaced GIF image: every 8th row from 0, every 8th from 4, every 4th
// from 2, then every 2nd from 1.

// Decoded row i of an image of height h in interlaced order: the picture row (0 = top).
inline int interlacedRow(int i, int h) {
    const int p1 = (h + 7) / 8, p2 = p1 + (h + 3) / 8, p3 = p2 + (h + 1) / 4;
    if (i < p1)
        return 8 * i;
    if (i < p2)
        return 8 * (i - p1) + 4;
    if (i < p3)
        return 4 * (i - p2) + 2;
    return 2 * (i - p3) + 1;
}
