/*
 * Plays an animated file frame by frame into the image of the window. A play exists while the
 * frame sequence is held; the paused and ended flags only hold it still, and nextDelayMs() then
 * answers -1. The timer, the end of a finished play and single stepping all go on through one
 * private step that reads and composes the next frame.
 */
#include "shell/animation_play.h"

#include "services/command_numbers.h"

bool AnimationPlay::start(const std::string& path, DIBImage& image, std::uint32_t background) {
    stop();
    std::string error;
    std::unique_ptr<FrameSequence> frames = openFrameSequence(path, error);
    // A file the still reader took but whose frames cannot be followed shows as read.
    if (!frames || frames->frameCount() < 2 || !frames->next(error))
        return false;
    // Put back after the copy, so the image keeps the format it had before the first composed
    // frame replaced it.
    const int format = image.GetFormat();
    if (!frames->copyTo(image, background))
        return false;
    image.SetFormat(format);
    // Taken over only once the first frame is in the image, so a failure above leaves no play
    // active.
    frames_ = std::move(frames);
    return true;
}

void AnimationPlay::stop() {
    frames_.reset();
    paused_ = ended_ = false;
    playsDone_ = 0;
}

int AnimationPlay::nextDelayMs() const {
    if (!playing())
        return -1;
    return shownDelayMs(frames_->delayMs(frames_->frameShown()));
}

// Needs a held sequence: each caller checks active() or playing() first.
bool AnimationPlay::showNext(DIBImage& image, std::uint32_t background) {
    std::string error;
    if (!frames_->next(error) || !frames_->copyTo(image, background)) {
        // The rest of the file cannot be read: the frame shown stays.
        ended_ = true;
        return false;
    }
    return true;
}

bool AnimationPlay::tick(DIBImage& image, std::uint32_t background) {
    if (!playing())
        return false;
    if (frames_->frameShown() + 1 == frames_->frameCount()) {
        // A play counts as done when the delay of its last frame has passed. With 12 frames and a
        // play count of 3, the third arrival here with frame index 11 ends it; a count of 0
        // repeats without end.
        ++playsDone_;
        if (frames_->playCount() != 0 && playsDone_ >= frames_->playCount()) {
            ended_ = true;  // the last frame stays, as browsers leave it
            return false;
        }
    }
    return showNext(image, background);
}

void AnimationPlay::togglePause(DIBImage& image, std::uint32_t background) {
    if (!active())
        return;
    if (ended_) {
        ended_ = paused_ = false;
        playsDone_ = 0;
        showNext(image, background);
        return;
    }
    paused_ = !paused_;
}

bool AnimationPlay::step(DIBImage& image, std::uint32_t background) {
    if (!active())
        return false;
    paused_ = true;
    ended_ = false;
    return showNext(image, background);
}

std::string AnimationPlay::titlePart() const {
    if (!paused())
        return "";
    return " [frame " + std::to_string(frameNumber()) + " of " + std::to_string(frameCount()) + "]";
}

bool commandKeepsAnimation(int command) {
    switch (command) {
    case kCmdPauseAnimation:
    case kCmdNextFrame:
    case kCmdFitToWindow:
    case kCmdActualSize:
    case kCmdZoomIn:
    case kCmdZoomOut:
    case kCmdFullScreen:
    case kCmdContents:
    case kCmdHelp:
    case kCmdAbout:
    case kCmdActivate:
    case kCmdQuerySize:
    case kCmdCancelOperation:
    case kCmdImageInformation:
    case kCmdLeftKey:  // they scroll, or step in the folder through a command that stops it
    case kCmdRightKey:
        return true;
    default:
        // These go by number range, so a new command numbered inside either range keeps the play
        // too.
        return (command >= kCmdPosSame && command <= kCmdPosCentre) ||
               (command >= kCmdPageUp && command <= kCmdLineRight);
    }
}
