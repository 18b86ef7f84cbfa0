// The play of an animated picture: one single-shot timer set to the delay of the frame
// shown, the pause and step keys, and the stop before anything works on the image.
#include <QTimer>

#include "formats/decoded_pixels.h"
#include "formats/dispatch.h"
#include "services/progress.h"
#include "shell/ui/full_screen_view.h"
#include "shell/ui/main_window.h"

void MainWindow::startAnimationTimer() {
    animationTimer_ = new QTimer(this);
    animationTimer_->setObjectName("animationTimer");
    animationTimer_->setSingleShot(true);
    connect(animationTimer_, &QTimer::timeout, this, [this] { animationTick(); });
}

void MainWindow::startAnimation(const std::string& path) {
    stopAnimation();
    if (animation_.start(path, program_.mainImage, blendBackground(program_.engine, program_.mainImage)))
        showAnimationFrame();
}

void MainWindow::stopAnimation() {
    animationTimer_->stop();
    if (!animation_.active())
        return;
    animation_.stop();
    updateTitle();
}

// Paints the frame just composed and waits out its delay.
void MainWindow::showAnimationFrame() {
    redrawMain();
    if (fullScreen_)
        fullScreen_->update();
    updateTitle();
    const int delay = animation_.nextDelayMs();
    if (delay >= 0)
        animationTimer_->start(delay);
    else
        animationTimer_->stop();
}

void MainWindow::animationTick() {
    // A read or a save of the image, or an area drawn on it, stops the play.
    if (!isIdle() || fileIoState(program_.engine, program_.mainImage) != IoState::Idle ||
        program_.selection.exists()) {
        stopAnimation();
        return;
    }
    animation_.tick(program_.mainImage, blendBackground(program_.engine, program_.mainImage));
    showAnimationFrame();
}

void MainWindow::pauseAnimation() {
    animation_.togglePause(program_.mainImage, blendBackground(program_.engine, program_.mainImage));
    showAnimationFrame();
}

void MainWindow::nextFrame() {
    animation_.step(program_.mainImage, blendBackground(program_.engine, program_.mainImage));
    showAnimationFrame();
}
