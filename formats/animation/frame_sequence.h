#pragma once
// The frames of an animated picture, composed one at a time: each frame is laid on the one
// before it, so only the canvas (and, for a frame that asks to be undone, the part of it the
// frame covers) is held, never the whole animation. A reader of another animated format
// offers its frames by deriving from FrameSequence and adding a test to openFrameSequence.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/dibimage.h"

// Delays of 0 and 1 hundredths are shown as 10 hundredths, as browsers do.
constexpr int shownDelayMs(int delayMs) { return delayMs <= 10 ? 100 : delayMs; }

class FrameSequence {
public:
    virtual ~FrameSequence() = default;

    int width() const { return width_; }
    int height() const { return height_; }
    int frameCount() const { return int(delaysMs_.size()); }
    // Times the whole animation plays; 0 for ever.
    int playCount() const { return playCount_; }
    // The frame's delay as the file gives it, in milliseconds.
    int delayMs(int index) const { return delaysMs_.at(std::size_t(index)); }
    // The frame composed last (from 0), or -1 before the first.
    int frameShown() const { return shown_; }

    // Composes the next frame; after the last it starts again from the first. False with a
    // reason when the file can no longer be read.
    bool next(std::string& error);
    // Composes frames up to the one given.
    bool seek(int index, std::string& error);

    // Red, green, blue, alpha rows of the canvas, top row first.
    const std::uint8_t* canvas() const { return shownPixels_; }
    // The frame shown as a true-colour image, transparency laid on the background colour
    // (blue in the low byte). False when the image cannot be had.
    bool copyTo(DIBImage& image, std::uint32_t background) const;

protected:
    // Starts the canvas, fully transparent, here or (own false) in the decoder, which then
    // points shownPixels_ at each frame it composes; false when memory cannot hold it.
    bool startCanvas(int width, int height, bool own = true);
    // Composes frame index (0 after a rewind) onto the canvas.
    virtual bool compose(int index, std::string& error) = 0;
    // Back to the state before the first frame.
    virtual void rewind() = 0;

    int width_ = 0, height_ = 0;
    int playCount_ = 0;
    std::vector<int> delaysMs_;
    std::vector<std::uint8_t> canvas_;
    const std::uint8_t* shownPixels_ = nullptr;

private:
    int shown_ = -1;
};

// The frames of a GIF, WebP or JPEG XL file (a still one has one frame). nullptr with error empty
// for a file of another format; nullptr with a reason for one that cannot be read.
std::unique_ptr<FrameSequence> openFrameSequence(const std::string& path, std::string& error);

// Reads the whole file for a decoder that takes its frames from memory; false with a reason
// (cannotOpen, damaged, or the memory one) when it cannot be had.
bool readWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error,
                   const char* cannotOpen, const char* damaged);

// The readers behind openFrameSequence.
std::unique_ptr<FrameSequence> openGifFrames(const std::string& path, std::string& error);
std::unique_ptr<FrameSequence> openWebPFrames(const std::string& path, std::string& error);
std::unique_ptr<FrameSequence> openJxlFrames(const std::string& path, std::string& error);
