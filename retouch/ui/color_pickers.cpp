/*
 * Lets the user choose an entry of an image's colour table or edit the colour of one. For a
 * choice, the grid keeps its own copy of the colours and the selected index, the dialog turns
 * clicks into selections, and the index reaches the caller on OK. For an edit, each change goes
 * into the image at once, and the earlier colour is written back unless the dialog ends with OK.
 */
#include "retouch/ui/color_pickers.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include "platform/qt/dialogs/dialog_builder.h"
#include "retouch/color_pickers.h"

namespace {
using K = ControlKind;

constexpr ControlRow kPaletteRows[] = {
    {1, K::DefaultButton, "OK", 6, 136, 40, 14}, {2, K::Button, "Cancel", 50, 136, 40, 14},
    {998, K::Button, "Help", 94, 136, 40, 14},
    {120, K::Frame, "", 6, 6, 204, 124},
};

QColor colorOf(const RGBQuad& q) { return QColor(q.red, q.green, q.blue); }
// Blue goes in the low byte, then green, then red: red 0x12, green 0x34, blue 0x56 give 0x123456.
// PickColor24Entry takes the bytes apart in the same order.
std::uint32_t bgr0Of(const RGBQuad& q) { return q.blue | std::uint32_t(q.green) << 8 | std::uint32_t(q.red) << 16; }
}  // namespace

// The grid, control 120: every colour of the table as a swatch, and the XOR marker.
class PaletteGrid : public QWidget {
public:
    PaletteGrid(QWidget* parent, const DIBImage& image, int index) : QWidget(parent), index_(index) {
        numColors_ = image.NumColors();
        image.GetColors(colors_);
        // The table size must be known first; the entry held may differ from the one passed in.
        index_ = startingEntry(index, numColors_);
    }
    int index() const { return index_; }
    int numColors() const { return numColors_; }
    void select(int k) {
        index_ = k;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().window());
        const int w = width(), h = height();
        for (int k = 0; k < numColors_; ++k) {
            const PickerRect r = paletteSwatchRect(k, w, h);
            p.setPen(Qt::black);
            p.setBrush(colorOf(colors_[k]));
            p.drawRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
        }
        const PickerRect m = paletteMarkerRect(index_, w, h);
        // XOR with white inverts each channel below the marker, so 200 becomes 55. The whole grid
        // is painted anew each time, so an old marker needs no second XOR to remove it.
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

PaletteEntryDialog::PaletteEntryDialog(QWidget* parent, const DIBImage& image, int index) : QDialog(parent) {
    // The lambda borrows the constructor's parameters and must run before the constructor returns.
    // It also sets grid_, which index and mousePressEvent use without a test.
    buildDialog(*this,
                {.number = 50, .title = "Select Color Palette Entry", .width = 216, .height = 156, .helpContext = 73,
                 .rows = kPaletteRows},
                [&](QWidget* dialog) { return grid_ = new PaletteGrid(dialog, image, index); });
    connect(control<QPushButton>(*this, 1), &QPushButton::clicked, this, &QDialog::accept);
    connect(control<QPushButton>(*this, 2), &QPushButton::clicked, this, &QDialog::reject);
}

int PaletteEntryDialog::index() const { return grid_->index(); }

// The grid does not handle presses, so Qt passes them up to the dialog, and the position has to be
// mapped into the grid. A negative entry leaves the selection as it was.
void PaletteEntryDialog::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint at = grid_->mapFrom(this, event->position().toPoint());
    const int k = paletteEntryAt(at.x(), at.y(), grid_->width(), grid_->height(), grid_->numColors());
    if (k >= 0)
        grid_->select(k);
}

// k must be an entry of the table, below 256. The callback works on the local copy of the table,
// which therefore has to outlive the dialog.
bool PickColor24Entry(QWidget* parent, const PickerPlace& place, DIBImage& image, int k, std::function<void()> repaint) {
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
    if (runPicker(dialog, place) == QDialog::Accepted)
        return true;
    working[k] = before;
    image.SetColors(working);
    if (repaint)
        repaint();
    return false;
}

// index is both the starting selection and the result; it keeps its value unless OK is chosen.
bool PickPaletteEntry(QWidget* parent, const PickerPlace& place, const DIBImage& image, int& index) {
    PaletteEntryDialog dialog(parent, image, index);
    if (runPicker(dialog, place) != QDialog::Accepted)
        return false;
    index = dialog.index();
    return true;
}
