/*
 * Builds the shell's option dialogs from tables of control rows, which buildDialog turns into
 * widgets that are found again by number through control<>(). Interface Options applies a radio
 * choice to the settings as soon as it is clicked and keeps the values it opened with so that
 * reject can restore them, while its check boxes are written in accept alone. Memory Options
 * writes nothing before accept, and Device Caps and About store nothing. The numbers in a table
 * must therefore match those used in the constructors and handlers. screenFacts stands apart and
 * gathers the figures of a window's screen.
 */
#include "shell/ui/option_dialogs.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGuiApplication>
#include <QPixmap>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QtGlobal>

#include "platform/qt/dialogs/dialog_builder.h"
#include "services/messages.h"
#include "services/settings.h"
#include "shell/ui/help_window.h"

namespace {
using K = ControlKind;
constexpr int kHelp = 998;

// Radio groups of the Interface Options dialog.
enum { kDropGroup = 1, kResizeGroup, kPosGroup, kClipGroup };
// Check boxes of options that came after the dialog's first numbers.
enum { kPresentKeysBox = 196, kFitLargeBox = 197, kDesktopDialogsBox = 198 };

// Radio numbers double as the setting values handed to Settings, so renumbering one changes what
// the setting means and must be matched in radioClicked. Number 0 marks rows that no code here
// looks up. A single & marks the shortcut letter, and && shows one ampersand. Numbers need not
// follow the layout: 104 comes before 103.
constexpr ControlRow kInterfaceRows[] = {
    {0, K::Group, "General options:", 6, 4, 140, 146},
    {150, K::Check, "Enable &undo", 12, 16, 130, 10},
    {191, K::Check, "Auto quantize setup", 12, 28, 130, 10},
    {187, K::Check, "Window auto-&resize", 12, 40, 130, 10},
    {188, K::Check, "Show &scroll bars", 12, 52, 130, 10},
    {189, K::Check, "&Thick Selection Area frame", 12, 64, 130, 10},
    {193, K::Check, "&Animate Selection Area frame", 12, 76, 130, 10},
    {122, K::Check, "Confirm all save operations", 12, 88, 130, 10},
    {123, K::Check, "Open icon after load", 12, 100, 130, 10},
    {kPresentKeysBox, K::Check, "Present-day &keys", 12, 112, 130, 10},
    {kFitLargeBox, K::Check, "&Fit large pictures", 12, 124, 130, 10},
    {kDesktopDialogsBox, K::Check, "Desktop's file dialo&g", 12, 136, 130, 10},
    {0, K::Group, "Drag&&Drop destination:", 6, 154, 140, 58},
    {111, K::Radio, "Slideshow", 12, 166, 130, 10, kDropGroup},
    {114, K::Radio, "Contact sheet", 12, 177, 130, 10, kDropGroup},
    {112, K::Radio, "Batch compression", 12, 188, 130, 10, kDropGroup},
    {113, K::Radio, "Printer", 12, 199, 130, 10, kDropGroup},
    {0, K::Group, "Image resize on load:", 152, 4, 146, 36},
    {101, K::Radio, "Never", 158, 15, 50, 10, kResizeGroup},
    {102, K::Radio, "Only to shrink", 210, 15, 86, 10, kResizeGroup},
    {104, K::Radio, "Always", 158, 27, 50, 10, kResizeGroup},
    {103, K::Radio, "Only to enlarge", 210, 27, 86, 10, kResizeGroup},
    {0, K::Group, "Position window at:", 152, 42, 146, 78},
    {105, K::Radio, "Same position", 158, 53, 136, 10, kPosGroup},
    {106, K::Radio, "Left&&Top corner", 158, 64, 136, 10, kPosGroup},
    {107, K::Radio, "Left&&Bottom corner", 158, 75, 136, 10, kPosGroup},
    {108, K::Radio, "Right&&Top corner", 158, 86, 136, 10, kPosGroup},
    {109, K::Radio, "Right&&Bottom corner", 158, 97, 136, 10, kPosGroup},
    {110, K::Radio, "Center", 158, 108, 136, 10, kPosGroup},
    {0, K::Group, "Clipboard copy format:", 152, 122, 146, 36},
    {140, K::Radio, "Device Independent", 158, 133, 136, 10, kClipGroup},
    {139, K::Radio, "Device Dependent", 158, 144, 136, 10, kClipGroup},
    {1, K::DefaultButton, "OK", 152, 198, 46, 14},
    {2, K::Button, "Cancel", 202, 198, 46, 14},
    {kHelp, K::Button, "Help", 252, 198, 46, 14},
};

// Groups are looked up per dialog, so group 1 here has nothing to do with kDropGroup. The code
// below relies on 102 and 103 being the temporary files choice and its directory.
constexpr ControlRow kMemoryRows[] = {
    {0, K::Group, "", 2, 2, 146, 52},
    {101, K::Radio, "Use &Main memory only.", 6, 8, 138, 10, 1},
    {102, K::Radio, "Use temporary files, in directory:", 6, 22, 138, 10, 1},
    {103, K::Edit, "", 16, 36, 126, 12},
    {1, K::DefaultButton, "OK", 6, 62, 36, 14},
    {2, K::Button, "Cancel", 50, 62, 36, 14},
    {kHelp, K::Button, "Help", 94, 62, 36, 14},
};

// Label i stands beside fields[i], which is shown in control 101 + i, so a reordering here needs
// the same order in DeviceCapsFields.
constexpr const char* kCapsLabels[13] = {
    "Driver version:", "Pixel Horizontal Resolution:", "Pixel Vertical Resolution:",
    "# of Color Bits per Pixel:", "# of Color Planes:", "# of Color Entries on Color Table:",
    "Palette Device ?", "# of Palette Entries:", "# of Reserved Entries:", "Palette Color Resolution:",
    "Device clips to:", "Device has DI_BITMAP caps ?", "Device can display >64K Bitmaps ?",
};

// A label and its value share the line at y = 6 + 12 * i. The last pair, i = 12, has control
// number 113 and runs from y 150 to 160, which leaves it clear of the buttons at 172.
std::vector<ControlRow> deviceCapsRows() {
    std::vector<ControlRow> rows;
    for (int i = 0; i < 13; ++i) {
        rows.push_back({0, K::RightLabel, kCapsLabels[i], 0, 6 + 12 * i, 138, 10});
        rows.push_back({101 + i, K::Value, "", 141, 6 + 12 * i, 42, 10});
    }
    rows.push_back({1, K::DefaultButton, "OK", 48, 172, 40, 14});
    rows.push_back({kHelp, K::Button, "Help", 100, 172, 40, 14});
    return rows;
}

constexpr ControlRow kAboutRows[] = {
    {101, K::Label, "", 8, 8, 24, 24},
    {0, K::Label, kProgramTitle, 40, 8, 140, 10},
    {0, K::Label, "An image viewer and retoucher", 40, 20, 140, 10},
    {0, K::Label, "JPEG, BMP, OS/2 bitmap, GIF and Targa", 40, 32, 140, 10},
    {1, K::DefaultButton, "OK", 74, 50, 40, 14},
};

// Ticks or clears the check box or radio button of this number, when the dialog has one.
void setChecked(const QWidget& dialog, int number, bool on) {
    // A setting value that matches no control leaves the dialog as it is, with nothing ticked for
    // it.
    if (auto* button = control<QAbstractButton>(dialog, number))
        button->setChecked(on);
}

// A missing control reads as not ticked.
bool isChecked(const QWidget& dialog, int number) {
    const auto* button = control<QAbstractButton>(dialog, number);
    return button && button->isChecked();
}

// The slots are virtual, so a click reaches the accept or reject override of the derived dialog.
// Either button may be absent: Device Caps has no control 2.
void connectOkCancel(QDialog& dialog) {
    if (auto* ok = control<QAbstractButton>(dialog, 1))
        QObject::connect(ok, &QAbstractButton::clicked, &dialog, &QDialog::accept);
    if (auto* cancel = control<QAbstractButton>(dialog, 2))
        QObject::connect(cancel, &QAbstractButton::clicked, &dialog, &QDialog::reject);
}
}  // namespace

// ---- Interface Options ----

InterfaceOptionsDialog::InterfaceOptionsDialog(QWidget* owner, Settings& settings, std::function<void()> placeMain)
    : QDialog(owner), settings_(settings), placeMain_(std::move(placeMain)) {
    buildDialog(*this, {.number = 59, .title = "Interface Options", .width = 304, .height = 216, .helpContext = 76,
                        .rows = kInterfaceRows});
    // A new check box option needs a line here, a row in kInterfaceRows and a setter call in
    // accept.
    const std::pair<int, bool> boxes[] = {
        {150, settings.EnableUndo()},     {191, settings.AutoQuantize()},     {187, settings.AutoResize()},
        {188, settings.ShowSBars()},      {189, settings.ThickAreaFrame()},   {193, settings.AnimateAreaFrame()},
        {122, settings.WarnAllSaves()},   {123, settings.PopupIcon()},      {kPresentKeysBox, settings.PresentKeys()},
        {kFitLargeBox, settings.FitLarge()}, {kDesktopDialogsBox, settings.DesktopDialogs()},
    };
    for (const auto& [number, on] : boxes)
        setChecked(*this, number, on);
    // Taken before a click can change the settings, since these are the values reject puts back.
    // Each is also the number of the radio button to tick: a resize setting of 102 ticks "Only to
    // shrink".
    oldClipboard_ = settings.CopyClipbdFmt(), oldResize_ = settings.ResizeOnLoad();
    oldPos_ = settings.PosMode(), oldDrop_ = settings.DropTo();
    for (int number : {oldClipboard_, oldResize_, oldPos_, oldDrop_})
        setChecked(*this, number, true);
    // idClicked reports clicks by the user and not setChecked, so the ticks set above write
    // nothing back.
    for (int group : {kDropGroup, kResizeGroup, kPosGroup, kClipGroup})
        connect(radioGroup(*this, group), &QButtonGroup::idClicked, this, [this](int id) { radioClicked(id); });
    connectOkCancel(*this);
}

// The four groups use separate number ranges, so the number alone picks the setting: 106 lies in
// 105 to 110 and becomes the position mode.
void InterfaceOptionsDialog::radioClicked(int number) {
    if (number >= 101 && number <= 104) {
        settings_.setResizeOnLoad(number);
    } else if (number >= 105 && number <= 110) {
        // The mode is stored before the callback runs, because the callback places the main window
        // by it. The dialog is activated again afterwards.
        settings_.setPosMode(number);
        if (placeMain_)
            placeMain_();
        activateWindow();
    } else if (number >= 111 && number <= 114) {
        settings_.setDropTo(number);
    } else if (number == 139 || number == 140) {
        settings_.setCopyClipbdFmt(number);
    }
}

// The radio settings are already in place by now, so only the check boxes remain to be written.
void InterfaceOptionsDialog::accept() {
    settings_.setAutoQuantize(isChecked(*this, 191));
    settings_.setEnableUndo(isChecked(*this, 150));
    settings_.setThickAreaFrame(isChecked(*this, 189));
    settings_.setShowSBars(isChecked(*this, 188));
    settings_.setAutoResize(isChecked(*this, 187));
    settings_.setWarnAllSaves(isChecked(*this, 122));
    settings_.setAnimateAreaFrame(isChecked(*this, 193));
    settings_.setPopupIcon(isChecked(*this, 123));
    settings_.setPresentKeys(isChecked(*this, kPresentKeysBox));
    settings_.setFitLarge(isChecked(*this, kFitLargeBox));
    settings_.setDesktopDialogs(isChecked(*this, kDesktopDialogsBox));
    QDialog::accept();
}

// Cancel, Escape and closing put the radio options back; the check boxes were never applied.
void InterfaceOptionsDialog::reject() {
    settings_.setCopyClipbdFmt(oldClipboard_);
    settings_.setResizeOnLoad(oldResize_);
    // Compared before the old mode goes back, or the difference would be lost. The main window is
    // placed again only after a change of mode, and only once the old mode is stored.
    const bool moved = settings_.PosMode() != oldPos_;
    settings_.setPosMode(oldPos_);
    if (moved && placeMain_)
        placeMain_();
    settings_.setDropTo(oldDrop_);
    QDialog::reject();
}

// ---- Memory Options ----

MemoryOptionsDialog::MemoryOptionsDialog(QWidget* owner, Settings& settings) : QDialog(owner), settings_(settings) {
    buildDialog(*this, {.number = 55, .title = "Memory Options", .width = 150, .height = 82, .helpContext = 66,
                        .rows = kMemoryRows});
    auto* field = control<QLineEdit>(*this, 103);
    field->setMaxLength(kTmpPathLength);
    field->setText(QString::fromStdString(settings.TmpPath()));
    // These radio buttons have no click handler, so Cancel has nothing to undo and the class needs
    // no reject of its own.
    setChecked(*this, settings.UseTmpFiles() ? 102 : 101, true);
    connectOkCancel(*this);
}

// The directory is stored even when main memory is chosen, so it is still there for a later switch
// to temporary files.
void MemoryOptionsDialog::accept() {
    settings_.setUseTmpFiles(isChecked(*this, 102) ? 1 : 0);
    const auto* field = control<QLineEdit>(*this, 103);
    settings_.setTmpPath(normaliseTmpPath(field->text().left(kTmpPathLength).toStdString()));
    QDialog::accept();
}

// ---- Device Caps ----

DeviceCapsDialog::DeviceCapsDialog(QWidget* owner, const DeviceCapsFields& fields) : QDialog(owner) {
    // A named local keeps the generated rows alive for the whole buildDialog call.
    const std::vector<ControlRow> rows = deviceCapsRows();
    buildDialog(*this, {.number = 39, .title = "Device Caps", .width = 188, .height = 192, .helpContext = 68, .rows = rows});
    for (int i = 0; i < 13; ++i)
        control<QLabel>(*this, 101 + i)->setText(QString::fromStdString(fields[i]));
    connectOkCancel(*this);
}

// A null window, or one without a screen, falls back to the primary screen. With no screen at all,
// the size and depth keep the defaults of ScreenFacts.
ScreenFacts screenFacts(const QWidget* window) {
    ScreenFacts facts;
    // QT_VERSION packs major, minor and patch into one byte each, and the shift drops the patch:
    // 6.5.3 is 0x060503 and gives 0x0605.
    facts.driverVersion = QT_VERSION >> 8;  // major and minor of the Qt the program runs on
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
    // Any ratio above 1 takes the larger picture and marks it as ratio 2, so it fills the same
    // logical space as the small one. At 1.5 it is scaled down instead of the small one being
    // enlarged.
    QPixmap icon(ratio > 1 ? ":/icons/png/vuzad-azi-64.png" : ":/icons/png/vuzad-azi-32.png");
    icon.setDevicePixelRatio(ratio > 1 ? 2 : 1);
    return icon;
}
}  // namespace

AboutDialog::AboutDialog(QWidget* owner) : QDialog(owner) {
    initHelpResources();
    buildDialog(*this, {.number = 30, .title = "About Vuzad Azi", .width = 188, .height = 72, .rows = kAboutRows});
    control<QLabel>(*this, 101)->setPixmap(aboutIcon(devicePixelRatioF()));
    // The box has no Cancel button. Escape and closing go through reject, which the class turns
    // into accept, so the result is the same either way.
    connect(control<QPushButton>(*this, 1), &QAbstractButton::clicked, this, &QDialog::accept);
}
