#pragma once
// The picture as a screen or a page shows it at another size: each device pixel takes the image
// pixels beneath it, the nearest one where the picture is enlarged and the average of all those
// it covers where it is reduced. Only the part under the rectangle being painted is scaled, into
// rows that the caller keeps from one paint to the next.

#include <cstddef>
#include <cstdint>
#include <vector>

class DIBImage;

// A rectangle of device pixels.
struct DeviceRect {
    int left = 0, top = 0, width = 0, height = 0;

    bool isEmpty() const { return width <= 0 || height <= 0; }
    bool operator==(const DeviceRect&) const = default;
};

// One direction of the scaling: where image pixel 0 lands on the device, how many device pixels
// the picture takes, and which image pixels lie beneath each of them.
class ScaleAxis {
public:
    // The window's zoom: zoom device pixels per image pixel; the picture takes floor(side * zoom).
    static ScaleAxis byZoom(int origin, int side, double zoom);
    // The side drawn over exactly deviceSide device pixels, in whole-number steps.
    static ScaleAxis toSize(int origin, int side, int deviceSide);

    int origin() const { return origin_; }
    int side() const { return side_; }
    int deviceSide() const { return deviceSide_; }
    // The image pixels [first, last) beneath device pixel d (the nearest one where enlarged).
    void covered(int d, int& first, int& last) const;

private:
    ScaleAxis(int origin, int side, int deviceSide, double zoom)
        : origin_(origin), side_(side), deviceSide_(deviceSide), zoom_(zoom) {}

    int origin_, side_, deviceSide_;
    double zoom_;  // 0: by size
};

// Scales an image's rows (bottom-up, palette or blue, green, red) into rows of 32-bit pixels:
// each one std::uint32_t 0xffRRGGBB in the machine's own byte order, so that on a little-endian
// machine the bytes run blue, green, red, 255 (the 32-bit RGB layout a toolkit's image wraps in
// place). Rows are top first and packed, rowBytes() apart. Large rectangles are shared among
// threads. The rows stay until the next scale; the buffer is kept, so that a paint of the same
// size does not pay for new pages.
class ViewScaler {
public:
    // Scales the part of the picture that lands in paint; false when none of it does, when the
    // axes were not made for this image, or when memory for the rows cannot be had.
    bool scale(const DIBImage& image, const ScaleAxis& x, const ScaleAxis& y, const DeviceRect& paint);

    // Where the last rows go on the device.
    const DeviceRect& placed() const { return placed_; }
    const std::uint32_t* pixels() const { return pixels_.data(); }
    std::size_t rowBytes() const { return std::size_t(placed_.width) * 4; }

private:
    std::vector<std::uint32_t> pixels_;
    std::vector<int> x0_, x1_, y0_, y1_;  // the image pixels beneath each device column and row
    DeviceRect placed_;
};
