/*
 * Edits the settings a contact sheet is made from: the sheet size, three colours and the text
 * attributes of the labels. The constructor builds the controls from a table and fills them from
 * the settings. While the dialog is open the colours are held in colors_ and the other choices in
 * the controls themselves; finish stores them all when OK is pressed, and Cancel drops them.
 * Controls are found by number, so the table, the index arrays and the numbers used in the methods
 * must agree.
 */
#include "multi/ui/contact_options_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

#include "platform/qt/dialogs/color24_dialog.h"
#include "platform/qt/dialogs/dialog_builder.h"
#include "platform/text_rasterizer.h"
#include "services/settings.h"

namespace {
using K = ControlKind;

// One size and one alignment are checked at the same time, so the two sets of radio buttons must
// not exclude each other; only the alignment rows carry the trailing 1.
constexpr ControlRow kRows[] = {
    {127, K::Radio, "640 x &480", 12, 14, 90, 10},
    {128, K::Radio, "800 x &600", 12, 26, 90, 10},
    {129, K::Radio, "1024 x &768", 12, 38, 90, 10},
    {130, K::Radio, "1280 x &1024", 12, 50, 90, 10},
    {131, K::PlainButton, "", 12, 62, 20, 12},
    {132, K::PlainButton, "Edit color", 36, 62, 60, 12},
    {115, K::Combo, "", 122, 6, 80, 12},
    {116, K::Combo, "", 206, 6, 38, 12},
    {117, K::Check, "B&old", 122, 22, 56, 10},
    {118, K::Check, "&Italic", 180, 22, 56, 10},
    {119, K::Check, "U&nderline", 122, 34, 56, 10},
    {120, K::Check, "Stri&keout", 180, 34, 56, 10},
    {121, K::Radio, "&Left", 122, 48, 36, 10, 1},
    {122, K::Radio, "&Center", 160, 48, 40, 10, 1},
    {123, K::Radio, "&Right", 202, 48, 40, 10, 1},
    {102, K::PlainButton, "&Foreground", 122, 62, 60, 12},
    {105, K::PlainButton, "", 186, 62, 20, 12},
    {104, K::PlainButton, "&Background", 122, 78, 60, 12},
    {106, K::PlainButton, "", 186, 78, 20, 12},
    {103, K::Check, "&Transparent text background", 122, 94, 122, 10},
    {1, K::DefaultButton, "OK", 60, 148, 40, 14},
    {2, K::PlainButton, "Cancel", 104, 148, 40, 14},
    {998, K::PlainButton, "Help", 148, 148, 40, 14},
};

// The position here is the value stored by setContaDim, so 1024 x 768 is 2; reordering would
// change the meaning of saved settings.
constexpr int kSizeRadios[] = {127, 128, 129, 130};
// In the order of colors_: 105 shows colors_[1], the label foreground.
constexpr int kSwatches[] = {131, 105, 106};
// Bold, italic, underline, strike: the flags arrays in the constructor and in finish follow the
// same order.
constexpr int kStyleChecks[] = {117, 118, 119, 120};

// Red is in the low byte, so 0x0000FF is red and 0xFF0000 is blue, the reverse of Qt's own packed
// colours.
QColor toColor(std::uint32_t rgb) { return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF)); }
}  // namespace

// fonts may be null; the face list then stays empty and finish keeps the stored font name.
ContactOptionsDialog::ContactOptionsDialog(QWidget* owner, Settings& settings, const TextRasterizer* fonts)
    : QDialog(owner), settings_(settings) {
    buildDialog(*this, {.number = 57, .title = "Contact Sheet Options", .width = 250, .height = 170,
                        .helpContext = 39, .rows = kRows});
    const TextAttributes& label = settings.textAttributes(TextRecord::Contact);
    // A stored size outside 0 to 3 selects entry 1, 800 x 600.
    const int dim = settings.ContaDim();
    control<QRadioButton>(*this, kSizeRadios[dim >= 0 && dim < 4 ? dim : 1])->setChecked(true);
    // The check box says transparent while the record says opaque, so the value is inverted here
    // and again in finish.
    control<QCheckBox>(*this, 103)->setChecked(label.opaque == 0);
    colors_[0] = settings.contactBackground();
    colors_[1] = label.foreground;
    colors_[2] = label.background;
    const std::int16_t flags[] = {label.bold, label.italic, label.underline, label.strike};
    for (int i = 0; i < 4; ++i)
        control<QCheckBox>(*this, kStyleChecks[i])->setChecked(flags[i] != 0);
    // Alignment 1 is left and 2 is right; any other value shows as centred.
    control<QRadioButton>(*this, label.alignment == 1 ? 121 : label.alignment == 2 ? 123 : 122)->setChecked(true);

    auto* faces = control<QComboBox>(*this, 115);
    if (fonts)
        for (const std::string& face : fonts->fontFamilies())
            faces->addItem(QString::fromStdString(face));
    // A prefix match, because finish cuts the name to 31 characters and a longer face must still
    // be found. Without a match the first face is selected.
    int face = 0;
    for (int i = 0; i < faces->count(); ++i)
        if (faces->itemText(i).startsWith(QString::fromStdString(label.font), Qt::CaseInsensitive)) {
            face = i;
            break;
        }
    faces->setCurrentIndex(face);
    auto* points = control<QComboBox>(*this, 116);
    for (int p = 4; p <= 127; ++p)
        points->addItem(QString::number(p));
    // The list holds 4 to 127, so a stored size of 200 is not found and 10 is selected instead.
    const int point = points->findText(QString::number(label.points));
    points->setCurrentIndex(point >= 0 ? point : points->findText("10"));

    paintSwatches();
    auto click = [this](int n, auto action) { connect(control<QPushButton>(*this, n), &QPushButton::clicked, this, action); };
    click(132, [this] { pick(0); });
    click(102, [this] { pick(1); });
    click(104, [this] { pick(2); });
    click(1, [this] { finish(); });
    click(2, [this] { reject(); });
}

void ContactOptionsDialog::paintSwatches() {
    for (int i = 0; i < 3; ++i)
        control<QPushButton>(*this, kSwatches[i])
            ->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid black;").arg(toColor(colors_[i]).name()));
}

// The picker works on a copy, so colors_ and the swatches change only when it returns true.
void ContactOptionsDialog::pick(int index) {
    // Always the 24-bit picker, whatever the image; it keeps the position of its template.
    std::uint32_t rgb = colors_[index];
    if (PickColor24Rgb(this, {DialogPlacement::NotPlaced, nullptr, settings_}, rgb)) {
        colors_[index] = rgb;
        paintSwatches();
    }
}

void ContactOptionsDialog::finish() {
    // Only the first three buttons are tested; if none of them is checked, the fourth size, 3, is
    // what remains.
    int dim = 3;
    for (int i = 0; i < 3; ++i)
        if (control<QRadioButton>(*this, kSizeRadios[i])->isChecked())
            dim = i;
    settings_.setContaDim(dim);
    settings_.setContactBackground(colors_[0]);
    // Starts from the stored record so that fields without a control here keep their values.
    TextAttributes label = settings_.textAttributes(TextRecord::Contact);
    label.foreground = colors_[1];
    label.background = colors_[2];
    auto* faces = control<QComboBox>(*this, 115);
    if (faces->count() > 0)
        label.font = faces->currentText().left(31).toStdString();
    label.points = control<QComboBox>(*this, 116)->currentText().toInt();
    std::int16_t* flags[] = {&label.bold, &label.italic, &label.underline, &label.strike};
    for (int i = 0; i < 4; ++i)
        *flags[i] = control<QCheckBox>(*this, kStyleChecks[i])->isChecked() ? 1 : 0;
    label.opaque = control<QCheckBox>(*this, 103)->isChecked() ? 0 : 1;
    // Must mirror the constructor's mapping: 1 left, 2 right, 0 centre.
    label.alignment = control<QRadioButton>(*this, 121)->isChecked() ? 1 : control<QRadioButton>(*this, 123)->isChecked() ? 2 : 0;
    settings_.setTextAttributes(TextRecord::Contact, label);
    accept();
}
