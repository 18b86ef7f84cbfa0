/*
 * Runs a dialog that lays text into an image and shows the result in the image while the fields
 * are being changed. It works on its own copy of the stored text record: a preview reads the
 * controls into that copy, has the text area draw it and then asks the owner to repaint. The
 * selection rectangle is the other shared state: releasing a slider rebuilds it, and the new
 * rectangle must be taken by the area before the next draw. Closing the dialog by any button
 * passes through one method, which writes the record back to the settings.
 */
#include "retouch/ui/add_text_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "platform/qt/dialogs/dialog_builder.h"
#include "platform/qt/dialogs/scroll_slider.h"
#include "services/messages.h"
#include "services/progress.h"
#include "services/settings.h"

namespace {
using K = ControlKind;

// The code computes control numbers, so these must stay consecutive: swatches 105 and 106, sliders
// 107 to 113 each followed by its value label, the style and radio buttons 117 to 126, and the
// directions from 124 in the order of their stored values.
constexpr ControlRow kRows[] = {
    {101, K::MultiLineEdit, "", 6, 6, 242, 40},
    {102, K::Button, "&Foreground", 6, 52, 56, 14},   {105, K::Swatch, "", 66, 52, 20, 14},
    {104, K::Button, "&Background", 92, 52, 56, 14},  {106, K::Swatch, "", 152, 52, 20, 14},
    {103, K::Check, "&Transparent text background", 6, 70, 160, 10},
    {115, K::Combo, "", 6, 84, 120, 12},               {116, K::Combo, "", 132, 84, 40, 12},
    {117, K::Check, "B&old", 180, 52, 70, 10},      {118, K::Check, "&Italic", 180, 62, 70, 10},
    {119, K::Check, "U&nderline", 180, 72, 70, 10}, {120, K::Check, "Stri&keout", 180, 82, 70, 10},
    {121, K::Radio, "&Left", 6, 102, 40, 10, 1},     {122, K::Radio, "&Center", 48, 102, 44, 10, 1},
    {123, K::Radio, "&Right", 94, 102, 40, 10, 1},
    {124, K::Radio, "&Horizontal", 140, 102, 50, 10, 2}, {125, K::Radio, "Vertical &Up", 140, 112, 60, 10, 2},
    {126, K::Radio, "Vertical &Down", 140, 122, 64, 10, 2},
    {0, K::Label, "Modify selection area:", 6, 136, 120, 8},
    {107, K::Slider, "", 6, 148, 100, 10},  {108, K::Label, "", 110, 149, 24, 8},
    {109, K::Slider, "", 6, 162, 100, 10},  {110, K::Label, "", 110, 163, 24, 8},
    {111, K::Slider, "", 138, 148, 84, 10}, {112, K::Label, "", 226, 149, 24, 8},
    {113, K::Slider, "", 138, 162, 84, 10}, {114, K::Label, "", 226, 163, 24, 8},
    {24, K::Button, "Exec", 6, 180, 40, 14},    {1, K::DefaultButton, "OK", 50, 180, 40, 14},
    {2, K::Button, "Cancel", 94, 180, 40, 14},  {998, K::Button, "Help", 138, 180, 40, 14},
};

// For example, 0x102030 gives red 48, green 32 and blue 16.
QColor colorOfRecord(std::uint32_t rgb) { return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF)); }
// Records keep red in the low byte; the pickers take blue there.
std::uint32_t swapRedBlue(std::uint32_t c) { return (c & 0xFF00) | ((c & 0xFF) << 16) | ((c >> 16) & 0xFF); }
}  // namespace

// The context is moved into c_, so everything after that, the record included, is read through c_.
// This requires c_ to be declared before record_ in the class.
AddTextDialog::AddTextDialog(QWidget* parent, AddTextContext context, const Rect& rect)
    : QDialog(parent), c_(std::move(context)), record_(c_.settings.textAttributes(TextRecord::Normal)), rect_(rect) {
    buildDialog(*this, {.number = 54, .title = "Add Text", .width = 254, .height = 200, .helpContext = 32, .rows = kRows});
    auto* text = control<QPlainTextEdit>(*this, 101);
    text->setPlainText(QString::fromStdString(record_.text));

    const int w = c_.image.Width(), h = c_.image.Height();
    // Each row is minimum, maximum and starting position, for left, top, width and height in that
    // order; the other methods index sliders_ the same way.
    const int starts[4][3] = {{0, w, rect_.left}, {0, h, rect_.top}, {1, w, rect_.width()}, {1, h, rect_.height()}};
    for (int i = 0; i < 4; ++i) {
        sliders_[i] = new ScrollSlider(control<SliderBar>(*this, 107 + 2 * i), control<QLabel>(*this, 108 + 2 * i));
        sliders_[i]->SliderInit(starts[i][0], starts[i][1], starts[i][2], 8);
        connect(sliders_[i], &ScrollSlider::released, this, &AddTextDialog::sliderReleased);
    }
    // The sliders started with the full image sides as limits; now that all four exist, the limits
    // can be fitted to the rectangle.
    narrowRanges();

    // The clamp keeps a stored direction outside 0 to 2 from naming a control that is no direction
    // button.
    control<QRadioButton>(*this, 124 + std::clamp(record_.direction, 0, 2))->setChecked(true);
    // Alignment 1 is left and 2 is right; any other value selects centre, which is read back as 0.
    const int align = record_.alignment == 1 ? 121 : record_.alignment == 2 ? 123 : 122;
    control<QRadioButton>(*this, align)->setChecked(true);
    control<QCheckBox>(*this, 117)->setChecked(record_.bold != 0);
    control<QCheckBox>(*this, 118)->setChecked(record_.italic != 0);
    control<QCheckBox>(*this, 119)->setChecked(record_.underline != 0);
    control<QCheckBox>(*this, 120)->setChecked(record_.strike != 0);
    control<QCheckBox>(*this, 103)->setChecked(record_.opaque == 0);
    control<QPushButton>(*this, 104)->setEnabled(record_.opaque != 0);
    control<QPushButton>(*this, 24)->setEnabled(!record_.text.empty());

    auto* fonts = control<QComboBox>(*this, 115);
    const std::vector<std::string> families = c_.fonts ? c_.fonts->fontFamilies() : std::vector<std::string>{};
    for (const std::string& f : families)
        fonts->addItem(QString::fromStdString(f));
    // Without a rasterizer or any families the list stays empty, and the record keeps its font
    // name.
    if (!families.empty()) {
        const int entry = fontEntryFor(families, record_.font);
        fonts->setCurrentIndex(entry);
        // The record takes the listed name here because the first preview reads nothing when the
        // text is empty.
        record_.font = families[std::size_t(entry)];
    }
    auto* points = control<QComboBox>(*this, 116);
    for (int p = kFirstPoints; p <= kLastPoints; ++p)
        points->addItem(QString::number(p));
    points->setCurrentIndex(pointEntryFor(record_.points));
    paintSwatches();

    // The field signals are connected only after the fields are filled. Otherwise setting a combo
    // entry would start a preview that reads half-filled controls back into the record. Typing
    // only switches Exec on or off; it does not draw.
    connect(text, &QPlainTextEdit::textChanged, this,
            [this, text] { control<QPushButton>(*this, 24)->setEnabled(!text->toPlainText().isEmpty()); });
    connect(control<QPushButton>(*this, 102), &QPushButton::clicked, this, [this] { pickColor(true); });
    connect(control<QPushButton>(*this, 104), &QPushButton::clicked, this, [this] { pickColor(false); });
    connect(control<QCheckBox>(*this, 103), &QCheckBox::clicked, this, [this](bool transparent) {
        control<QPushButton>(*this, 104)->setEnabled(!transparent);
        previewText();
    });
    connect(fonts, &QComboBox::currentIndexChanged, this, &AddTextDialog::previewText);
    connect(points, &QComboBox::currentIndexChanged, this, &AddTextDialog::previewText);
    // The clicked signal comes once per user action, whereas toggled would also come from the
    // radio button being switched off.
    for (int n = 117; n <= 126; ++n)
        connect(control<QAbstractButton>(*this, n), &QAbstractButton::clicked, this, &AddTextDialog::previewText);
    connect(control<QPushButton>(*this, 24), &QPushButton::clicked, this, &AddTextDialog::previewText);
    // The controls are read once more because text typed since the last preview is not yet in the
    // record.
    connect(control<QPushButton>(*this, 1), &QPushButton::clicked, this, [this] {
        readRecord();
        accept();
    });
    connect(control<QPushButton>(*this, 2), &QPushButton::clicked, this, &QDialog::reject);
    previewText();
}

void AddTextDialog::readRecord() {
    // The limit counts UTF-16 units, not bytes: 253 accented letters of two bytes each become 506
    // bytes of UTF-8.
    record_.text = control<QPlainTextEdit>(*this, 101)->toPlainText().left(253).toStdString();
    if (auto* fonts = control<QComboBox>(*this, 115); fonts->currentIndex() >= 0)
        record_.font = fonts->currentText().toStdString();
    record_.points = control<QComboBox>(*this, 116)->currentText().toInt();
    record_.bold = control<QCheckBox>(*this, 117)->isChecked();
    record_.italic = control<QCheckBox>(*this, 118)->isChecked();
    record_.underline = control<QCheckBox>(*this, 119)->isChecked();
    record_.strike = control<QCheckBox>(*this, 120)->isChecked();
    record_.opaque = !control<QCheckBox>(*this, 103)->isChecked();
    record_.direction = control<QRadioButton>(*this, 125)->isChecked() ? 1 : control<QRadioButton>(*this, 126)->isChecked() ? 2 : 0;
    record_.alignment = control<QRadioButton>(*this, 121)->isChecked() ? 1 : control<QRadioButton>(*this, 123)->isChecked() ? 2 : 0;
}

// Empty text returns before the record is read, so the record then keeps its earlier values.
void AddTextDialog::previewText() {
    if (control<QPlainTextEdit>(*this, 101)->toPlainText().isEmpty())
        return;
    readRecord();
    beginWaitCursor();
    c_.area.draw(c_.fonts, record_);
    endWaitCursor();
    if (c_.repaint)
        c_.repaint();
}

void AddTextDialog::pickColor(bool foreground) {
    bool ok;
    if (c_.image.IsTrueColor()) {
        // The swap is its own inverse, so one function serves both ways: pure red 0x0000FF goes to
        // the picker as 0xFF0000 and comes back as 0x0000FF.
        std::uint32_t color = swapRedBlue(foreground ? record_.foreground : record_.background);
        ok = PickColor24(this, c_.pickers, color);
        if (ok)
            (foreground ? record_.foreground : record_.background) = swapRedBlue(color);
    } else {
        // Palette images store an index instead of a colour, and a cancelled pick leaves it
        // unchanged.
        int index = foreground ? record_.foregroundIndex : record_.backgroundIndex;
        ok = PickPaletteEntry(this, c_.pickers, c_.image, index);
        if (ok)
            (foreground ? record_.foregroundIndex : record_.backgroundIndex) = index;
    }
    if (!ok)
        return;
    paintSwatches();
    previewText();
}

void AddTextDialog::paintSwatches() {
    RGBQuad colors[256] = {};
    const bool palette = !c_.image.IsTrueColor() && c_.image.GetColors(colors);
    for (int i = 0; i < 2; ++i) {
        QColor color;
        if (palette) {
            // The clamp keeps a stored index inside the 256-entry array.
            const RGBQuad& q = colors[std::clamp(i == 0 ? record_.foregroundIndex : record_.backgroundIndex, 0, 255)];
            color = QColor(q.red, q.green, q.blue);
        } else {
            color = colorOfRecord(i == 0 ? record_.foreground : record_.background);
        }
        QLabel* swatch = control<QLabel>(*this, 105 + i);
        QPalette pal = swatch->palette();
        pal.setColor(QPalette::Window, color);
        swatch->setPalette(pal);
    }
}

void AddTextDialog::sliderReleased() {
    const int left = sliders_[0]->position(), top = sliders_[1]->position();
    const Rect previous = rect_;
    // The rectangle includes its last column and row, hence the - 1: left 10 with width 50 ends at
    // 59.
    rect_ = {left, top, left + sliders_[2]->position() - 1, top + sliders_[3]->position() - 1};
    beginWaitCursor();
    const bool taken = c_.area.take(rect_);
    endWaitCursor();
    if (taken) {
        if (c_.moveFrame)
            c_.moveFrame(rect_);
    } else {
        // When the area cannot take the new rectangle, the frame stays put and the previous
        // rectangle is taken again, so that the preview below does not use the refused one.
        reportNoMemory();
        rect_ = previous;
        c_.area.take(rect_);
    }
    previewText();
    narrowRanges();
}

// Must run after each change of rect_, since the limits depend on it. The minimum of 1 for width
// and height keeps the right and bottom edges from falling before the left and top ones.
void AddTextDialog::narrowRanges() {
    const TextRectRanges r = textRectRanges(rect_, c_.image.Width(), c_.image.Height());
    sliders_[0]->SliderSetRange(0, r.leftMax);
    sliders_[1]->SliderSetRange(0, r.topMax);
    sliders_[2]->SliderSetRange(1, r.widthMax);
    sliders_[3]->SliderSetRange(1, r.heightMax);
}

// Both accept and reject arrive here, so the record is stored on either result, including whatever
// earlier previews and colour picks put into it.
void AddTextDialog::done(int result) {
    // Cancel keeps the text typed; OK keeps everything the dialog shows.
    if (result != QDialog::Accepted)
        record_.text = control<QPlainTextEdit>(*this, 101)->toPlainText().left(253).toStdString();
    c_.settings.setTextAttributes(TextRecord::Normal, record_);
    QDialog::done(result);
}
