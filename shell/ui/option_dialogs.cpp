/*
 * Builds four dialogs from tables of control rows: each constructor hands a table to a ControlSet,
 * then finds the controls by number to fill and connect them. Interface Options and Memory Options
 * start from Settings and write back through its setters, while Device Caps and About only
 * display. In Interface Options a radio choice reaches Settings on the click but the check boxes
 * wait for accept, so reject has to restore the radios from values saved in the constructor. The
 * screen figures are gathered by a separate function that needs no dialog.
 */
#include "shell/ui/option_dialogs.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGuiApplication>
#include <QPixmap>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QtGlobal>

#include "services/messages.h"
#include "services/settings.h"
#include "shell/ui/control_rows.h"
#include "shell/ui/dialog_frame.h"
#include "shell/ui/help_window.h"

namespace {
using R = OptionControlRow;
// The Help rows and connectHelp share this number, so no other row of a table may use it. Numbers
// 1 and 2 are likewise taken by OK and Cancel, which connectOkCancel looks up.
constexpr int kHelp = 998;

// Radio groups of the Interface Options dialog.
enum { kDropGroup = 1, kResizeGroup, kPosGroup, kClipGroup };

// After the kind, number and text come x, y, width and height, and for a radio button its group.
// The radio numbers are also the values kept in Settings: the constructor ticks the radio whose
// number is stored, and radioClicked stores the number clicked. Renumbering a radio therefore
// changes what a stored value selects. A doubled ampersand shows as a single one.
const std::vector<OptionControlRow> kInterfaceRows = {
    {R::Group, 0, "General options:", 6, 4, 140, 110},
    {R::Check, 150, "Enable &undo", 12, 16, 130, 10},
    {R::Check, 191, "Auto quantize setup", 12, 28, 130, 10},
    {R::Check, 187, "Window auto-&resize", 12, 40, 130, 10},
    {R::Check, 188, "Show &scroll bars", 12, 52, 130, 10},
    {R::Check, 189, "&Thick Selection Area frame", 12, 64, 130, 10},
    {R::Check, 193, "&Animate Selection Area frame", 12, 76, 130, 10},
    {R::Check, 122, "Confirm all save operations", 12, 88, 130, 10},
    {R::Check, 123, "Open icon after load", 12, 100, 130, 10},
    {R::Group, 0, "Drag&Drop destination:", 6, 118, 140, 58},
    {R::Radio, 111, "Slideshow", 12, 130, 130, 10, kDropGroup},
    {R::Radio, 114, "Contact sheet", 12, 141, 130, 10, kDropGroup},
    {R::Radio, 112, "Batch compression", 12, 152, 130, 10, kDropGroup},
    {R::Radio, 113, "Printer", 12, 163, 130, 10, kDropGroup},
    {R::Group, 0, "Image resize on load:", 152, 4, 146, 36},
    {R::Radio, 101, "Never", 158, 15, 66, 10, kResizeGroup},
    {R::Radio, 102, "Only to shrink", 226, 15, 70, 10, kResizeGroup},
    {R::Radio, 103, "Only to enlarge", 158, 27, 66, 10, kResizeGroup},
    {R::Radio, 104, "Always", 226, 27, 70, 10, kResizeGroup},
    {R::Group, 0, "Position window at:", 152, 42, 146, 78},
    {R::Radio, 105, "Same position", 158, 53, 136, 10, kPosGroup},
    {R::Radio, 106, "Left&&Top corner", 158, 64, 136, 10, kPosGroup},
    {R::Radio, 107, "Left&&Bottom corner", 158, 75, 136, 10, kPosGroup},
    {R::Radio, 108, "Right&&Top corner", 158, 86, 136, 10, kPosGroup},
    {R::Radio, 109, "Right&&Bottom corner", 158, 97, 136, 10, kPosGroup},
    {R::Radio, 110, "Center", 158, 108, 136, 10, kPosGroup},
    {R::Group, 0, "Clipboard copy format:", 152, 122, 146, 36},
    {R::Radio, 140, "Device Independent", 158, 133, 136, 10, kClipGroup},
    {R::Radio, 139, "Device Dependent", 158, 144, 136, 10, kClipGroup},
    {R::DefaultPush, 1, "OK", 152, 162, 46, 14},
    {R::Push, 2, "Cancel", 202, 162, 46, 14},
    {R::Push, kHelp, "Help", 252, 162, 46, 14},
};

// These numbers may repeat those of the interface table because each dialog has its own
// ControlSet. Here 101 and 102 are not stored themselves; accept turns the choice into 0 or 1.
const std::vector<OptionControlRow> kMemoryRows = {
    {R::Group, 0, "", 2, 2, 131, 52},
    {R::Radio, 101, "Use &Main memory only.", 6, 8, 126, 10, 1},
    {R::Radio, 102, "Use temporary files, in directory:", 6, 22, 126, 10, 1},
    {R::Edit, 103, "", 16, 36, 112, 12},
    {R::DefaultPush, 1, "OK", 6, 62, 36, 14},
    {R::Push, 2, "Cancel", 50, 62, 36, 14},
    {R::Push, kHelp, "Help", 94, 62, 36, 14},
};

// The order is fixed by the data: label i stands beside fields[i] of the DeviceCapsDialog
// constructor.
constexpr const char* kCapsLabels[13] = {
    "Driver version:", "Pixel Horizontal Resolution:", "Pixel Vertical Resolution:",
    "# of Color Bits per Pixel:", "# of Color Planes:", "# of Color Entries on Color Table:",
    "Palette Device ?", "# of Palette Entries:", "# of Reserved Entries:", "Palette Color Resolution:",
    "Device clips to:", "Device has DI_BITMAP caps ?", "Device can display >64K Bitmaps ?",
};

// Lays out one label and one value per caption, 12 units apart. The last pair, i = 12, sits at y =
// 150 with value number 113 and ends at 160, which leaves room for the buttons at 172.
std::vector<OptionControlRow> deviceCapsRows() {
    std::vector<OptionControlRow> rows;
    for (int i = 0; i < 13; ++i) {
        rows.push_back({R::RightLabel, 0, kCapsLabels[i], 0, 6 + 12 * i, 123, 10});
        rows.push_back({R::Value, 101 + i, "", 126, 6 + 12 * i, 42, 10});
    }
    rows.push_back({R::DefaultPush, 1, "OK", 40, 172, 40, 14});
    rows.push_back({R::Push, kHelp, "Help", 92, 172, 40, 14});
    return rows;
}

const std::vector<OptionControlRow> kAboutRows = {
    {R::Label, 101, "", 8, 8, 24, 24},
    {R::Label, 0, kProgramTitle, 40, 8, 120, 10},
    {R::Label, 0, "An image viewer and retoucher", 40, 20, 120, 10},
    {R::Label, 0, "JPEG, BMP, OS/2 bitmap, GIF and Targa", 40, 32, 120, 10},
    {R::DefaultPush, 1, "OK", 66, 50, 40, 14},
};

// The table must have a kHelp row, since the button is used without a test. The handler is a plain
// function pointer, so the lambdas passed in cannot capture anything.
void connectHelp(ControlSet& controls, void (*help)()) {
    QObject::connect(controls.button(kHelp), &QAbstractButton::clicked, help);
}

// Either button may be absent: Device Caps has no Cancel row. accept and reject are virtual, so
// connecting to the QDialog members still runs a dialog's own override.
void connectOkCancel(QDialog& dialog, ControlSet& controls) {
    if (QAbstractButton* ok = controls.button(1))
        QObject::connect(ok, &QAbstractButton::clicked, &dialog, &QDialog::accept);
    if (QAbstractButton* cancel = controls.button(2))
        QObject::connect(cancel, &QAbstractButton::clicked, &dialog, &QDialog::reject);
}
}  // namespace

// ---- Interface Options ----

InterfaceOptionsDialog::InterfaceOptionsDialog(QWidget* owner, Settings& settings, std::function<void()> placeMain)
    : QDialog(owner), settings_(settings), placeMain_(std::move(placeMain)) {
    setObjectName("dlg59");
    setWindowTitle("Interface Options");
    controls_ = std::make_unique<ControlSet>(*this, kInterfaceRows, 304, 180);
    ControlSet& c = *controls_;
    c.check(150, settings.EnableUndo()), c.check(191, settings.AutoQuantize());
    c.check(187, settings.AutoResize()), c.check(188, settings.ShowSBars());
    c.check(189, settings.ThickAreaFrame()), c.check(193, settings.AnimateAreaFrame());
    c.check(122, settings.WarnAllSaves()), c.check(123, settings.PopupIcon());
    // These four numbers serve twice: they pick the radios to tick now, and they are what reject
    // writes back later.
    oldClipboard_ = settings.CopyClipbdFmt(), oldResize_ = settings.ResizeOnLoad();
    oldPos_ = settings.PosMode(), oldDrop_ = settings.DropTo();
    for (int number : {oldClipboard_, oldResize_, oldPos_, oldDrop_})
        c.check(number, true);
    // idClicked follows clicks, not a radio being ticked by code, so showing the starting values
    // writes nothing to Settings.
    for (int group : {kDropGroup, kResizeGroup, kPosGroup, kClipGroup})
        connect(c.radioGroup(group), &QButtonGroup::idClicked, this, [this](int id) { radioClicked(id); });
    connectOkCancel(*this, c);
    connectHelp(c, [] { helpContext(76); });
}

// Defined here because the header only declares ControlSet, and the unique_ptr needs the complete
// type to delete it. The other dialogs do the same.
InterfaceOptionsDialog::~InterfaceOptionsDialog() = default;

// The number alone tells which setting is meant, so the ranges must stay apart. Number 108, for
// instance, falls in 105 to 110 and becomes the position mode.
void InterfaceOptionsDialog::radioClicked(int number) {
    if (number >= 101 && number <= 104) {
        settings_.setResizeOnLoad(number);
    } else if (number >= 105 && number <= 110) {
        // The mode has to be stored before placeMain_ runs, because the callback places the window
        // by the stored mode.
        settings_.setPosMode(number);
        if (placeMain_)
            placeMain_();
        // Placing the main window may leave another window active, so the dialog asks for
        // activation again.
        activateWindow();
    } else if (number >= 111 && number <= 114) {
        settings_.setDropTo(number);
    } else if (number == 139 || number == 140) {
        settings_.setCopyClipbdFmt(number);
    }
}

// Only the check boxes are left to store, as the radios were written when clicked. The base call
// comes last so that Settings is complete when the dialog finishes.
void InterfaceOptionsDialog::accept() {
    const ControlSet& c = *controls_;
    settings_.setAutoQuantize(c.checked(191));
    settings_.setEnableUndo(c.checked(150));
    settings_.setThickAreaFrame(c.checked(189));
    settings_.setShowSBars(c.checked(188));
    settings_.setAutoResize(c.checked(187));
    settings_.setWarnAllSaves(c.checked(122));
    settings_.setAnimateAreaFrame(c.checked(193));
    settings_.setPopupIcon(c.checked(123));
    QDialog::accept();
}

// Cancel, Escape and closing put the radio options back; the check boxes were never applied.
void InterfaceOptionsDialog::reject() {
    settings_.setCopyClipbdFmt(oldClipboard_);
    settings_.setResizeOnLoad(oldResize_);
    // The comparison must come before the old mode is written back, or it would find no
    // difference. Opened at 105 and clicked to 110, the dialog restores 105 and places the window
    // again; if the user had already gone back to 105, the window is left alone.
    const bool moved = settings_.PosMode() != oldPos_;
    settings_.setPosMode(oldPos_);
    if (moved && placeMain_)
        placeMain_();
    settings_.setDropTo(oldDrop_);
    QDialog::reject();
}

// ---- Memory Options ----

MemoryOptionsDialog::MemoryOptionsDialog(QWidget* owner, Settings& settings) : QDialog(owner), settings_(settings) {
    setObjectName("dlg55");
    setWindowTitle("Memory Options");
    controls_ = std::make_unique<ControlSet>(*this, kMemoryRows, 135, 82);
    // The cast is unchecked, so row 103 must stay an Edit row.
    auto* field = static_cast<QLineEdit*>(controls_->control(103));
    // The limit is set before the text, so a longer stored path is cut as it is filled in.
    field->setMaxLength(kTmpPathLength);
    field->setText(QString::fromStdString(settings.TmpPath()));
    controls_->check(settings.UseTmpFiles() ? 102 : 101, true);
    connectOkCancel(*this, *controls_);
    connectHelp(*controls_, [] { helpContext(66); });
}

MemoryOptionsDialog::~MemoryOptionsDialog() = default;

// Nothing is written before this point, which is why the dialog needs no reject of its own. The
// directory is stored even when main memory is chosen.
void MemoryOptionsDialog::accept() {
    settings_.setUseTmpFiles(controls_->checked(102) ? 1 : 0);
    const auto* field = static_cast<QLineEdit*>(controls_->control(103));
    // The length is cut in QString characters first, and the result is converted and normalised
    // afterwards.
    settings_.setTmpPath(normaliseTmpPath(field->text().left(kTmpPathLength).toStdString()));
    QDialog::accept();
}

// ---- Device Caps ----

DeviceCapsDialog::DeviceCapsDialog(QWidget* owner, const DeviceCapsFields& fields) : QDialog(owner) {
    setObjectName("dlg39");
    setWindowTitle("Device Caps");
    controls_ = std::make_unique<ControlSet>(*this, deviceCapsRows(), 172, 192);
    // Field i goes to control 101 + i, the numbering deviceCapsRows used: field 0 lands in 101 and
    // field 12 in 113.
    for (int i = 0; i < 13; ++i)
        static_cast<QLabel*>(controls_->control(101 + i))->setText(QString::fromStdString(fields[i]));
    connectOkCancel(*this, *controls_);
    connectHelp(*controls_, [] { helpContext(68); });
}

DeviceCapsDialog::~DeviceCapsDialog() = default;

ScreenFacts screenFacts(const QWidget* window) {
    ScreenFacts facts;
    // QT_VERSION is packed as 0xMMNNPP, so the shift drops the patch number: 0x060503 becomes
    // 0x0605.
    facts.driverVersion = QT_VERSION >> 8;  // major and minor of the Qt the program runs on
    // A null window, or one without a screen, falls back to the primary screen. If there is none
    // either, width, height and depth keep the defaults of ScreenFacts.
    const QScreen* screen = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        facts.width = screen->geometry().width();
        facts.height = screen->geometry().height();
        facts.depth = screen->depth();
    }
    return facts;
}

// ---- About ----

namespace {
// The program's icon as pictures (the SVG needs a plugin the program may not have).
QPixmap aboutIcon(qreal ratio) {
    // Any ratio above 1 takes the 64-pixel picture and marks it as ratio 2, so the icon measures
    // 32 logical pixels in both cases.
    QPixmap icon(ratio > 1 ? ":/icons/png/vuzad-azi-64.png" : ":/icons/png/vuzad-azi-32.png");
    icon.setDevicePixelRatio(ratio > 1 ? 2 : 1);
    return icon;
}
}  // namespace

AboutDialog::AboutDialog(QWidget* owner) : QDialog(owner) {
    // Comes before aboutIcon, whose paths are looked up among the registered Qt resources.
    initHelpResources();
    setObjectName("dlg30");
    setWindowTitle("About Vuzad Azi");
    controls_ = std::make_unique<ControlSet>(*this, kAboutRows, 172, 72);
    static_cast<QLabel*>(controls_->control(101))->setPixmap(aboutIcon(devicePixelRatioF()));
    connect(controls_->button(1), &QAbstractButton::clicked, this, &QDialog::accept);
}

AboutDialog::~AboutDialog() = default;
