/*
 * Shows the toolbar either as a floating tool window or as a child docked inside the main window,
 * and turns clicks on its buttons into commands posted to that window. An event filter on the main
 * window follows its moves, resizes and minimising, and layOut places the toolbar at the rectangle
 * wantedGeometry works out. ToolbarState holds what is wanted, allowed, collapsed and greyed, and
 * both painting and mouse handling read it. allow must have been called before showToolbar can
 * show anything. The buttons share the bar's tracked_, so one press at a time is followed.
 */
#include "shell/ui/toolbar.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include "services/settings.h"
#include "shell/ui/main_window.h"

// The pictures are a resource of this library; a static library registers it by hand.
static void initToolbarPictures() { Q_INIT_RESOURCE(toolbar); }

namespace {
// Pictures from 700 upwards belong to the buttons by index. The three special ones follow at 732
// to 734, which makes the 35 slots of the picture cache.
constexpr int kFirstPicture = 700, kCollapsedPicture = 732, kDisabledPicture = 733, kPreviewPicture = 734;

QColor frameColor(const QPalette&) { return Qt::black; }
QColor shadowColor(const QPalette& p) { return p.color(QPalette::Dark); }
QColor faceColor(const QPalette& p) { return p.color(QPalette::Button); }
}  // namespace

void paintToolFace(QPainter& g, const QPalette& pal, bool pressed, const QPixmap& picture) {
    auto fill = [&g](int x, int y, int w, int h, const QColor& c) { g.fillRect(x, y, w, h, c); };
    // The whole face is filled first because ToolButton sets WA_OpaquePaintEvent, so Qt clears
    // nothing beforehand. The four corners that the border leaves out keep this colour.
    fill(0, 0, 24, 23, faceColor(pal));
    // The border leaves its corners open.
    fill(0, 1, 1, 21, Qt::black), fill(23, 1, 1, 21, Qt::black), fill(1, 0, 22, 1, Qt::black), fill(1, 22, 22, 1, Qt::black);
    const QColor shadow = shadowColor(pal), face = faceColor(pal);
    if (!pressed) {
        // White lights the top and left edges, and a shadow two pixels thick closes the right and
        // bottom. The inner shadow lines start one pixel later, at 2, which slants the corners.
        fill(1, 1, 21, 1, Qt::white), fill(1, 2, 1, 19, Qt::white);
        fill(22, 1, 1, 21, shadow), fill(1, 21, 22, 1, shadow), fill(21, 2, 1, 20, shadow), fill(2, 20, 21, 1, shadow);
        // This row and column are the part a pressed picture covers beyond a raised one: pressed
        // it reaches x 19 and y 19, raised only x 18 and y 18.
        fill(4, 19, 16, 1, face), fill(19, 5, 1, 15, face);
        g.drawPixmap(QRect(3, 4, 16, 15), picture);
    } else {
        fill(1, 1, 22, 1, shadow), fill(1, 2, 1, 20, shadow);
        fill(22, 2, 1, 20, face), fill(2, 21, 21, 1, face), fill(21, 2, 1, 20, face), fill(2, 20, 21, 1, face);
        fill(3, 4, 16, 1, face), fill(3, 4, 1, 15, face);
        // One pixel further right and down than the raised picture, so the button seems to sink.
        g.drawPixmap(QRect(4, 5, 16, 15), picture);
    }
}

// ---- The toolbar ----

bool Toolbar::platformNeedsDocking() { return QGuiApplication::platformName().startsWith("wayland"); }

Toolbar::Toolbar(MainWindow& main, Settings& settings, bool docked)
    : QWidget(&main, docked ? Qt::Widget : Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      main_(main), settings_(settings), docked_(docked) {
    // Registered before anything can be painted, since picture() reads from this resource.
    initToolbarPictures();
    setObjectName("ZiredOrava");
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    for (int i = 0; i < kToolbarButtons; ++i) {
        buttons_[i] = new ToolButton(*this, i);
        const ToolRect r = toolButtonRect(i);
        buttons_[i]->setGeometry(r.x, r.y, r.w, r.h);
        // Buttons start hidden, and layOut shows them when the toolbar is in its full form.
        buttons_[i]->hide();
    }
    takeModes();
    resize(kToolbarWidth, kToolbarHeight);
    hide();
    main.installEventFilter(this);
}

Toolbar::~Toolbar() { main_.removeEventFilter(this); }

// Read on first use, and only at the pixel ratio a screen asks for.
QPixmap Toolbar::picture(int number, qreal ratio) const {
    // The slot is the number less 700, so 733 uses slot 33. Any ratio above 1, such as 1.25, takes
    // the double-size set.
    const int slot = std::clamp(number - kFirstPicture, 0, 34), big = ratio > 1.0 ? 1 : 0;
    QPixmap& p = pictures_[big][slot];
    // A picture that fails to load stays null, so the next call tries to read it again.
    if (p.isNull()) {
        p = QPixmap(QStringLiteral(":/toolbar/tb%1%2.png").arg(number).arg(big ? "@2x" : ""));
        p.setDevicePixelRatio(big ? 2 : 1);
    }
    return p;
}

void Toolbar::takeModes() {
    state_.captionMode = settings_.TBarCaption() != 0;
    // The setting names the right side and the state the left, so the value is inverted here and
    // again in setLeftSide.
    state_.leftSide = settings_.TBarRight() == 0;
}

void Toolbar::allow() { state_.allowed = true; }

void Toolbar::showToolbar() {
    // The wish is recorded even when the toolbar cannot be shown yet. Nothing here retries, so
    // showToolbar has to be called again once the main window is visible.
    state_.wanted = true;
    if (state_.allowed && !main_.isMinimized() && main_.isVisible()) {
        layOut();
        layOutOnceSettled();
    }
}

void Toolbar::hideToolbar() {
    state_.wanted = false;
    hide();
}

QRect Toolbar::wantedGeometry() const {
    // Docked co-ordinates are relative to the main window, and the full toolbar starts below the
    // menu bar. Its height is cut to the room left and never drops below 0.
    if (docked_) {
        const int top = main_.menuBar() ? main_.menuBar()->height() : 0;
        if (state_.captionMode)
            return QRect(main_.width() - kToolButtonWidth - 2, 0, kToolButtonWidth, kToolButtonHeight);
        const int x = state_.leftSide ? 0 : main_.width() - kToolbarWidth;
        return QRect(x, top, kToolbarWidth, std::min(kToolbarHeight, std::max(0, main_.height() - top)));
    }
    const QRect frame = main_.frameGeometry(), inner = main_.geometry();
    const QScreen* screen = main_.screen();
    const QRect desktop = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    ToolbarFrame f;
    // QRect::right() is the last pixel inside, hence the + 1: a frame at 100 that is 800 wide has
    // right() 899 and edge 900.
    f.frameLeft = frame.left(), f.frameTop = frame.top(), f.frameRight = frame.right() + 1;
    f.frameX = inner.left() - frame.left();
    f.frameY = frame.bottom() - inner.bottom();
    // The top border is taken to be as thick as the bottom one. With the frame's top at 100, the
    // client area's at 131 and a border of 4, the caption is 27 high. A window without a frame
    // gives 0.
    f.captionHeight = std::max(0, inner.top() - frame.top() - f.frameY);
    f.captionButtonWidth = f.captionHeight;
    f.clientTop = inner.top() + (main_.menuBar() ? main_.menuBar()->height() : 0);
    f.desktopRight = desktop.right() + 1, f.desktopBottom = desktop.bottom() + 1;
    const ToolRect r = state_.captionMode ? collapsedToolbarRect(f) : fullToolbarRect(f, state_.leftSide);
    return QRect(r.x, r.y, r.w, r.h);
}

void Toolbar::layOut() {
    // The collapsed form shows no buttons, so their state is brought up to date only for the full
    // one.
    if (!state_.captionMode)
        refreshButtons();
    setGeometry(wantedGeometry());
    for (ToolButton* b : buttons_)
        b->setVisible(!state_.captionMode);
    show();
    // A docked toolbar is one of the main window's children and has to be lifted above its
    // siblings.
    if (docked_)
        raise();
    update();
}

// A move and a resize of the window come as two events, the window's geometry half updated
// between them; under load the server's answers to a placement can come in several pieces.
// The toolbar is placed once more when the events waiting now have been handled, so that it
// ends where the window ended.
void Toolbar::layOutOnceSettled() {
    // Requests made while one is waiting are merged into it, so a burst of events costs one extra
    // placement.
    if (settlePending_)
        return;
    settlePending_ = true;
    // With this as the context object, the call is dropped if the toolbar is destroyed first. The
    // flag is cleared before layOut so that later events can ask again.
    QTimer::singleShot(0, this, [this] {
        settlePending_ = false;
        if (state_.wanted && isVisible() && wantedGeometry() != geometry())
            layOut();
    });
}

void Toolbar::setCaptionMode(bool on) {
    state_.captionMode = on;
    settings_.store(IntOption::TBarCaption, on ? 1 : 0);
}

void Toolbar::setLeftSide(bool left) {
    state_.leftSide = left;
    settings_.store(IntOption::TBarRight, left ? 0 : 1);
}

void Toolbar::enableToolbar(bool on) {
    // Remembered before state_.enable, which may change the mode itself. The comparison below then
    // tells a change of form, which needs a new layout, from a change of look, which needs only a
    // repaint.
    const bool wasCaption = state_.captionMode;
    // A collapse while busy is not the user's choice: TBarCaption keeps the mode chosen.
    state_.enable(on);
    if (!state_.wanted)
        return;
    if (wasCaption != state_.captionMode) {
        hide();
        layOut();
    } else if (state_.captionMode) {
        update();
    }
}

// A command without a menu action counts as disabled.
bool Toolbar::isEnabledCommand(int command) const {
    const QAction* item = main_.action(command);
    return item && item->isEnabled();
}

void Toolbar::refreshButtons() {
    // Stops a refresh from starting inside another one. Only buttons whose state differs are
    // touched, which avoids needless repaints.
    if (refreshing_)
        return;
    refreshing_ = true;
    for (ToolButton* b : buttons_) {
        const bool disabled = !isEnabledCommand(toolButton(b->index()).command);
        if (disabled != b->isDisabledShown())
            b->setDisabledShown(disabled);
    }
    showJpegSetup(settings_.JpegDecompressionSetup());
    refreshing_ = false;
}

void Toolbar::showJpegSetup(int setup) {
    // An unchanged setup returns early, so the button is repainted only when its picture can
    // differ.
    if (setup == state_.jpegIndicator)
        return;
    state_.jpegIndicator = setup;
    buttons_[kJpegButton]->update();
}

void Toolbar::post(int command) { main_.postCommand(command); }

bool Toolbar::eventFilter(QObject* object, QEvent* event) {
    if (object == &main_ && state_.wanted && isVisible()) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            layOut();
            layOutOnceSettled();
            break;
        case QEvent::WindowStateChange:
            // Only hides and leaves wanted set. The filter ignores events while the toolbar is
            // hidden, so another showToolbar call is what brings it back.
            if (main_.isMinimized())
                hide();
            break;
        default: break;
        }
    }
    // The toolbar only watches, and the main window still handles each event itself.
    return false;
}

void Toolbar::paintEvent(QPaintEvent*) {
    QPainter g(this);
    const QPalette& pal = palette();
    if (state_.captionMode) {
        // The greyed picture appears only when the toolbar is disabled and the button is not held
        // down.
        const int number = collapsedPressed_ || !state_.disabled ? kCollapsedPicture : kDisabledPicture;
        paintToolFace(g, pal, collapsedPressed_, picture(number, devicePixelRatioF()));
        return;
    }
    g.fillRect(rect(), faceColor(pal));
    g.setPen(frameColor(pal));
    // A one-pixel pen draws a rectangle one pixel larger than its size, so the - 1 keeps the right
    // and bottom lines inside the widget.
    g.drawRect(0, 0, width() - 1, height() - 1);
    g.drawRect(0, 0, width() - 1, kToolbarStripHeight - 1);
    g.fillRect(1, 1, width() - 2, kToolbarStripHeight - 2, pal.color(QPalette::Highlight));
    // The collapse box at the strip's left end.
    g.fillRect(0, 0, 14, 9, frameColor(pal));
    g.fillRect(1, 1, 12, 7, pal.color(QPalette::Mid));
    g.fillRect(4, 4, 8, 3, shadowColor(pal));
    g.fillRect(3, 3, 8, 3, frameColor(pal));
    g.fillRect(4, 4, 6, 1, pal.color(QPalette::Base));
}

void Toolbar::mousePressEvent(QMouseEvent* event) {
    if (state_.disabled || event->button() != Qt::LeftButton)
        return;
    if (state_.captionMode) {
        // captionPress_ lasts until the button is let go, while collapsedPressed_ follows whether
        // the pointer is still over it.
        collapsedPressed_ = captionPress_ = true;
        update();
        return;
    }
    const QPoint at = event->position().toPoint();
    switch (stripClickAt(at.x(), at.y())) {
    // Presses on the picture buttons go to those child widgets, so what arrives here lies on the
    // strip or in the gaps.
    case StripClick::SwitchSide:
        setLeftSide(!state_.leftSide);
        layOut();
        break;
    case StripClick::Collapse:
        hide();
        setCaptionMode(true);
        layOut();
        break;
    case StripClick::None: break;
    }
}

void Toolbar::mouseMoveEvent(QMouseEvent* event) {
    // Dragging on after a click on the collapse box also arrives here in caption mode, and
    // captionPress_ is false then, so the button does not look pressed.
    if (!state_.captionMode || !captionPress_)
        return;
    const bool inside = rect().contains(event->position().toPoint());
    if (inside != collapsedPressed_) {
        collapsedPressed_ = inside;
        update();
    }
}

void Toolbar::mouseReleaseEvent(QMouseEvent* event) {
    // Only the press that began on the collapsed button: the press that collapsed the
    // toolbar must not open it again when it is let go.
    if (!state_.captionMode || event->button() != Qt::LeftButton || !captionPress_)
        return;
    captionPress_ = false;
    collapsedPressed_ = false;
    // If the toolbar was greyed during the press, the press ends without opening it.
    if (state_.disabled) {
        update();
        return;
    }
    update();
    // Letting go outside the button cancels the click.
    if (rect().contains(event->position().toPoint())) {
        hide();
        setCaptionMode(false);
        state_.collapsedByBusy = false;
        layOut();
    }
}

// ---- One button ----

ToolButton::ToolButton(Toolbar& bar, int index) : QWidget(&bar), bar_(bar), index_(index) {
    setObjectName(QStringLiteral("VovadOveveza%1").arg(index));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(kToolButtonWidth, kToolButtonHeight);
}

void ToolButton::setDisabledShown(bool disabled) {
    disabled_ = disabled;
    update();
}

int ToolButton::pictureNumber() const {
    // The greyed look wins over the Preview picture. Otherwise the index gives the number: button
    // 5 shows 705.
    if (disabled_)
        return kDisabledPicture;
    if (index_ == kJpegButton && bar_.state().jpegIndicator == kJpegPreview)
        return kPreviewPicture;
    return kFirstPicture + index_;
}

void ToolButton::paintEvent(QPaintEvent*) {
    QPainter g(this);
    paintToolFace(g, palette(), pressed_, bar_.picture(pictureNumber(), devicePixelRatioF()));
}

void ToolButton::mousePressEvent(QMouseEvent* event) {
    // The right button counts only where it has a meaning: on a button with a right command, or on
    // the JPEG button.
    const bool right = event->button() == Qt::RightButton;
    if (event->button() != Qt::LeftButton && !(right && toolButton(index_).rightCommand) &&
        !(right && index_ == kJpegButton))
        return;
    // tracked_ is -1 when no press is being followed. A second mouse button pressed meanwhile is
    // ignored, so it cannot replace the first.
    if (bar_.tracked_ >= 0 || disabled_ || bar_.state().disabled)
        return;
    bar_.tracked_ = index_;
    trackedButton_ = event->button();
    pressed_ = true;
    update();
}

void ToolButton::mouseMoveEvent(QMouseEvent* event) {
    // Qt keeps sending moves to the pressed widget even outside it, which lets the face rise and
    // sink as the pointer leaves and returns.
    if (bar_.tracked_ != index_)
        return;
    const bool inside = rect().contains(event->position().toPoint());
    if (inside != pressed_) {
        pressed_ = inside;
        update();
    }
}

void ToolButton::mouseReleaseEvent(QMouseEvent* event) {
    if (bar_.tracked_ != index_ || event->button() != trackedButton_)
        return;
    // Released before the checks below, so a press that ends outside or on a disabled button still
    // frees the bar for the next one.
    bar_.tracked_ = -1;
    const bool inside = rect().contains(event->position().toPoint());
    pressed_ = false;
    update();
    if (!inside || disabled_)
        return;
    // A right click here switches the setup directly and posts no command: any non-zero setup
    // becomes normal, and zero becomes preview. The indicator is then set from the stored value.
    if (trackedButton_ == Qt::RightButton && index_ == kJpegButton) {
        Settings& settings = bar_.settings_;
        settings.setJpegDecompressionSetup(settings.JpegDecompressionSetup() ? kJpegNormal : kJpegPreview);
        bar_.showJpegSetup(settings.JpegDecompressionSetup());
    } else if (trackedButton_ == Qt::RightButton) {
        bar_.post(toolButton(index_).rightCommand);
    } else {
        bar_.post(toolButton(index_).command);
    }
}
