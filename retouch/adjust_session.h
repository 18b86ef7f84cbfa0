#pragma once
// The state an adjustment dialog keeps while it is open: the image as it was when the dialog
// opened (a duplicate of the whole block for a true-colour image, the colour table for a palette
// image). Every preview computes from this saved state into the image, so previews never
// accumulate; Finish(true) hands it to the undo store, Finish(false) puts it back.

#include <cstdint>
#include <optional>

#include "core/dibimage.h"
#include "core/image_lock.h"

class AdjustSession {
public:
    AdjustSession() = default;
    ~AdjustSession();
    AdjustSession(const AdjustSession&) = delete;
    AdjustSession& operator=(const AdjustSession&) = delete;

    // Locks the image and saves its state; "Not enough memory !" and false when that fails
    // (the image is then untouched and unlocked).
    bool begin(DIBImage& image);
    // For runs that cannot cancel (the command line): the image is its own source, so no copy
    // is taken and Finish(true) leaves no undo. Every preview maps each pixel from itself, so
    // only one preview may run before Finish.
    bool beginWithoutCopy(DIBImage& image);
    // Keep the last preview (with the saved state as undo) or restore the image exactly.
    // The caller marks a kept image as changed.
    void finish(bool keep);
    bool isOpen() const { return image_ != nullptr; }

    bool trueColor() const { return trueColor_; }
    DIBImage& image() const { return *image_; }
    // True colour: the saved pixels and the image's own, with the image's geometry.
    const std::uint8_t* sourceRow(int storedRow) const { return sourceBits_ + std::uint64_t(storedRow) * stride_; }
    std::uint8_t* destinationRow(int storedRow) const { return bits_ + std::uint64_t(storedRow) * stride_; }
    int width() const { return width_; }
    int height() const { return height_; }
    std::uint64_t stride() const { return stride_; }
    // Palette: the saved colours and the image's colour table.
    const RGBQuad* savedColors() const { return savedColors_; }
    RGBQuad* colors() const { return colors_; }
    int numColors() const { return numColors_; }

private:
    bool open(DIBImage& image, bool copy);
    DIBImage* image_ = nullptr;
    std::optional<ImageLock> lock_;  // held from Begin to Finish
    bool trueColor_ = false;
    Block saved_;
    const std::uint8_t* sourceBits_ = nullptr;
    std::uint8_t* bits_ = nullptr;
    int width_ = 0, height_ = 0;
    std::uint64_t stride_ = 0;
    RGBQuad savedColors_[256] = {};
    RGBQuad* colors_ = nullptr;
    int numColors_ = 0;
};

// Runs row(storedRow) over every row of a true-colour image under the wait cursor. A large
// image shows its progress and may be stopped (the progress menu, or the dialog's Cancel);
// a stopped pass puts back the rows it changed, so the image is the saved one, and answers false.
template <class Row>
bool passRows(AdjustSession& session, Row row);
// Images from this many pixels report progress while a preview runs.
inline constexpr std::uint64_t kProgressPixels = std::uint64_t(1) << 20;

// Runs f(blue, green, red) -> Rgb over every saved pixel or colour into the image, then
// tells the palette or the display that the image changed. False when it was stopped.
template <class F>
bool previewPixels(AdjustSession& session, F f);

#include "retouch/adjust_session_impl.h"
