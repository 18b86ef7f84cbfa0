/*
 * Offers two colour choices: three sliders for a 24-bit colour, and a grid for a palette entry.
 * Colour values inside keep blue in the low byte and red in bits 16 to 23; PickColor24Rgb swaps
 * them on the way in and out. The Pick functions build a dialog on the stack, run it and report
 * whether it was accepted; a cancelled choice leaves the caller's value alone. PickColor24Entry
 * differs: it changes the image's table with each slider move and restores it on cancel.
 */
#include "retouch/ui/color_pickers.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include "retouch/color_pickers.h"
#include "retouch/ui/control_rows.h"
#include "retouch/ui/scroll_slider.h"
#include "shell/ui/dialog_frame.h"

namespace {
using K = ControlKind;
constexpr int kColor24Help = 40, kPaletteEntryHelp = 73;

// Slider i is scroll bar 101 + i with value label 104 + i, in the order red, green, blue.
constexpr ControlRow kColor24Rows[] = {
    {0, K::Text, "Red", 6, 9, 24, 8},   {101, K::ScrollBar, "", 32, 8, 110, 10}, {104, K::Text, "", 146, 9, 20, 8},
    {0, K::Text, "Green", 6, 25, 24, 8}, {102, K::ScrollBar, "", 32, 24, 110, 10}, {105, K::Text, "", 146, 25, 20, 8},
    {0, K::Text, "Blue", 6, 41, 24, 8},  {103, K::ScrollBar, "", 32, 40, 110, 10}, {106, K::Text, "", 146, 41, 20, 8},
    {120, K::Swatch, "", 170, 8, 40, 42},
    {1, K::DefaultButton, "OK", 6, 58, 40, 14}, {2, K::Button, "Cancel", 50, 58, 40, 14},
    {998, K::Button, "Help", 94, 58, 40, 14},
};
// The grid, control 120, is not a row; PaletteEntryDialog adds it by hand above the buttons.
constexpr ControlRow kPaletteRows[] = {
    {1, K::DefaultButton, "OK", 6, 136, 40, 14}, {2, K::Button, "Cancel", 50, 136, 40, 14},
    {998, K::Button, "Help", 94, 136, 40, 14},
};

QColor colorOf(std::uint32_t bgr0) { return QColor(int((bgr0 >> 16) & 0xFF), int((bgr0 >> 8) & 0xFF), int(bgr0 & 0xFF)); }
// Red 255, green 128, blue 0 gives 0xFF8000.
std::uint32_t bgr0Of(const RGBQuad& q) { return q.blue | std::uint32_t(q.green) << 8 | std::uint32_t(q.red) << 16; }

int runPlaced(QDialog& dialog, const PickerPlace& place) {
    return runDialog(dialog, place.kind, place.mainWindow, place.settings);
}
}  // namespace

// The grid control 120: every colour of the table as a swatch, and the XOR marker.
class PaletteGrid : public QWidget {
public:
    PaletteGrid(QWidget* parent, const DIBImage& image, int index) : QWidget(parent), index_(index) {
        setObjectName("ctl120");
        numColors_ = image.NumColors();
        // A copy made once: the grid does not follow later changes to the image's table.
        image.GetColors(colors_);
        index_ = startingEntry(index, numColors_);
    }
    int index() const { return index_; }
    int numColors() const { return numColors_; }
    // k is not checked here; the mouse handler passes only entries of 0 or more.
    void select(int k) {
        index_ = k;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The background is painted afresh first, which removes the old marker; XOR drawing needs
        // known pixels beneath it.
        p.fillRect(rect(), palette().window());
        const int w = width(), h = height();
        for (int k = 0; k < numColors_; ++k) {
            const PickerRect r = paletteSwatchRect(k, w, h);
            p.setPen(Qt::black);
            p.setBrush(colorOf(bgr0Of(colors_[k])));
            p.drawRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
        }
        const PickerRect m = paletteMarkerRect(index_, w, h);
        // XOR with white inverts what is beneath, so the marker shows up on dark and light
        // swatches alike.
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.setPen(Qt::white);
        p.setBrush(Qt::NoBrush);
        p.drawRect(m.left, m.top, m.right - m.left, m.bottom - m.top);
    }

private:
    RGBQuad colors_[256] = {};
    int numColors_ = 0;
    int index_ = 0;
};

Color24Dialog::Color24Dialog(QWidget* parent, std::uint32_t bgr0) : QDialog(parent), color_(bgr0 & 0xFFFFFF) {
    setObjectName("dlg51");
    setWindowTitle("Select 24-bit Color");
    buildControls(*this, kColor24Rows, 216, 78);
    const int shifts[3] = {16, 8, 0};  // red, green, blue
    for (int i = 0; i < 3; ++i) {
        sliders_[i] = new ScrollSlider(control<SliderBar>(*this, 101 + i), control<QLabel>(*this, 104 + i));
        // Set before the connection, so the starting values do not reach onChange.
        sliders_[i]->SliderInit(0, 255, int((color_ >> shifts[i]) & 0xFF), 8);
        // shifts is captured by value because the lambda outlives the constructor's local array.
        connect(sliders_[i], &ScrollSlider::moved, this, [this, i, shifts] {
            // Clears one channel and puts in the new value: 0x102030 with green moved to 255
            // becomes 0x10FF30.
            color_ = (color_ & ~(0xFFu << shifts[i])) | (std::uint32_t(sliders_[i]->position()) << shifts[i]);
            paintSwatch();
            if (onChange)
                onChange(color_);
        });
    }
    connect(control<QPushButton>(*this, 1), &QPushButton::clicked, this, &QDialog::accept);
    connect(control<QPushButton>(*this, 2), &QPushButton::clicked, this, &QDialog::reject);
    connectHelpButton(*this, kColor24Help);
    paintSwatch();
}

void Color24Dialog::paintSwatch() {
    QLabel* swatch = control<QLabel>(*this, 120);
    QPalette pal = swatch->palette();
    pal.setColor(QPalette::Window, colorOf(color_));
    swatch->setPalette(pal);
}

PaletteEntryDialog::PaletteEntryDialog(QWidget* parent, const DIBImage& image, int index) : QDialog(parent) {
    setObjectName("dlg50");
    setWindowTitle("Select Color Palette Entry");
    buildControls(*this, kPaletteRows, 216, 156);
    grid_ = new PaletteGrid(this, image, index);
    const QRect buttons = control<QPushButton>(*this, 1)->geometry();
    // The OK button's left edge serves as the margin on all sides: with left 12 and top 272, the
    // grid starts at 12 and is 248 high, ending 12 above the buttons.
    grid_->setGeometry(buttons.left(), buttons.left(), width() - 2 * buttons.left(), buttons.top() - 2 * buttons.left());
    connect(control<QPushButton>(*this, 1), &QPushButton::clicked, this, &QDialog::accept);
    connect(control<QPushButton>(*this, 2), &QPushButton::clicked, this, &QDialog::reject);
    connectHelpButton(*this, kPaletteEntryHelp);
}

int PaletteEntryDialog::index() const { return grid_->index(); }

void PaletteEntryDialog::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    // PaletteGrid handles no mouse events, so clicks on it pass up to the dialog and arrive in the
    // dialog's coordinates.
    const QPoint at = grid_->mapFrom(this, event->position().toPoint());
    const int k = paletteEntryAt(at.x(), at.y(), grid_->width(), grid_->height(), grid_->numColors());
    if (k >= 0)
        grid_->select(k);
}

bool PickColor24(QWidget* parent, const PickerPlace& place, std::uint32_t& bgr0) {
    Color24Dialog dialog(parent, bgr0);
    if (runPlaced(dialog, place) != QDialog::Accepted)
        return false;
    bgr0 = dialog.color();
    return true;
}

bool PickColor24Rgb(QWidget* parent, const PickerPlace& place, std::uint32_t& rgb) {
    // Its own inverse, so one lambda converts both ways.
    const auto swap = [](std::uint32_t c) { return (c & 0xFF00) | ((c & 0xFF) << 16) | ((c >> 16) & 0xFF); };
    std::uint32_t bgr0 = swap(rgb);
    if (!PickColor24(parent, place, bgr0))
        return false;
    rgb = swap(bgr0);
    return true;
}

bool PickColor24Entry(QWidget* parent, const PickerPlace& place, DIBImage& image, int k, std::function<void()> repaint) {
    // k must lie in 0 to 255, as it indexes this array directly.
    RGBQuad working[256] = {};
    image.GetColors(working);
    const RGBQuad before = working[k];
    Color24Dialog dialog(parent, bgr0Of(before));
    dialog.onChange = [&](std::uint32_t c) {
        working[k] = RGBQuad{std::uint8_t(c), std::uint8_t(c >> 8), std::uint8_t(c >> 16), 0};
        image.SetColors(working);
        if (repaint)
            repaint();
    };
    if (runPlaced(dialog, place) == QDialog::Accepted)
        return true;
    // Cancelled: the entry gets its first colour back, and the image is shown again without the
    // trial colours.
    working[k] = before;
    image.SetColors(working);
    if (repaint)
        repaint();
    return false;
}

bool PickPaletteEntry(QWidget* parent, const PickerPlace& place, const DIBImage& image, int& index) {
    PaletteEntryDialog dialog(parent, image, index);
    if (runPlaced(dialog, place) != QDialog::Accepted)
        return false;
    index = dialog.index();
    return true;
}
