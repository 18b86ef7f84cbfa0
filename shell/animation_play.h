#pragma once
// The play of an animated picture in the window: the frames of the file shown one after
// another with their delays, as many times as the file says, paused and stepped by the
// user. The window's timer calls tick() when the delay it was given has passed; the play
// holds the frame sequence, so it composes frame by frame and never keeps the animation.

#include <memory>
#include <string>

#include "core/dibimage.h"
#include "formats/animation/frame_sequence.h"

class AnimationPlay {
public:
    // Starts the play of the file just opened into the image, showing its first frame
    // composed. False (and no play) when the file is not animated or its frames cannot be
    // read; the image then stays as it was read.
    bool start(const std::string& path, DIBImage& image, std::uint32_t background);
    // Ends the play; the image keeps the frame shown.
    void stop();

    bool active() const { return frames_ != nullptr; }
    bool playing() const { return active() && !paused_ && !ended_; }
    bool paused() const { return active() && paused_; }
    // The frame shown (from 1) and the number of frames.
    int frameNumber() const { return frames_ ? frames_->frameShown() + 1 : 0; }
    int frameCount() const { return frames_ ? frames_->frameCount() : 0; }
    // The time the frame shown stays, in milliseconds; -1 when the play does not go on.
    int nextDelayMs() const;

    // The timer's delay has passed: the next frame, or the end of the last play. False when
    // the image did not change.
    bool tick(DIBImage& image, std::uint32_t background);
    // Pause and go on; a play that ended starts again from the first frame.
    void togglePause(DIBImage& image, std::uint32_t background);
    // Pauses and shows the next frame.
    bool step(DIBImage& image, std::uint32_t background);

    // " [frame 3 of 12]" while paused, else "".
    std::string titlePart() const;

private:
    bool showNext(DIBImage& image, std::uint32_t background);

    std::unique_ptr<FrameSequence> frames_;
    bool paused_ = false;
    bool ended_ = false;
    int playsDone_ = 0;
};

// Commands that leave the play going (the view, scrolling, the play's own keys, help);
// every other one stops it first and works on the frame shown.
bool commandKeepsAnimation(int command);
