/*
 * Collects files from one or more folders into a list and lets the user choose which run receives
 * them. The left list shows the current folder through the selected type's pattern and is rebuilt
 * by refresh; the right list holds names with their folder in front and is kept when the folder
 * changes. That list can also be saved to a file or extended from one, with the path supplied by a
 * hook. OK passes the names and the destination to storePickedList; the run itself is not started
 * here.
 */
#include "multi/ui/multiple_open_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "multi/folder_list.h"
#include "multi/name_list.h"
#include "platform/qt/dialogs/dialog_builder.h"
#include "services/messages.h"

namespace {
using K = ControlKind;

// The radio numbers 111 to 114 are not the destination codes, though the ranges coincide: 112 is
// the contact sheet, whose code is 114. destination translates them through kRadios.
constexpr ControlRow kRows[] = {
    {101, K::Label, "", 6, 4, 318, 10},
    {102, K::Combo, "", 6, 16, 120, 12},
    {103, K::SortedList, "", 6, 32, 120, 128},
    {104, K::PlainButton, "<-- S&elect all", 132, 32, 62, 14},
    {105, K::PlainButton, "<-- &Unselect all", 132, 48, 62, 14},
    {106, K::PlainButton, "&Add -->", 132, 68, 62, 14},
    {108, K::PlainButton, "Add a&ll -->", 132, 84, 62, 14},
    {107, K::PlainButton, "&Remove <--", 132, 104, 62, 14},
    {109, K::PlainButton, "Rem&ove all <--", 132, 120, 62, 14},
    {110, K::ExtendedList, "", 200, 32, 124, 128},
    {111, K::Radio, "&Slideshow", 6, 166, 60, 10},
    {112, K::Radio, "&Contact sheet", 70, 166, 66, 10},
    {113, K::Radio, "&Batch compression", 140, 166, 84, 10},
    {114, K::Radio, "&Printer", 228, 166, 50, 10},
    {115, K::PlainButton, "Save &to file...", 6, 184, 70, 14},
    {116, K::PlainButton, "Load &from file...", 80, 184, 70, 14},
    {23, K::PlainButton, "Setup", 154, 184, 40, 14},
    {1, K::DefaultButton, "OK", 200, 184, 40, 14},
    {2, K::PlainButton, "Cancel", 244, 184, 40, 14},
    {998, K::PlainButton, "Help", 288, 184, 36, 14},
};

// Radio buttons and the destination each stands for.
constexpr int kRadios[][2] = {{111, kRunSlideshow}, {112, kRunContactSheet}, {113, kRunBatch}, {114, kRunPrinter}};
}  // namespace

// An empty folder becomes "/", because refresh and addEntries look at the last character of
// folder_, which must exist.
MultipleOpenDialog::MultipleOpenDialog(QWidget* owner, const std::string& folder, FileList& list,
                                       Settings& settings, MultipleOpenHooks hooks)
    : QDialog(owner), folder_(folder.empty() ? "/" : folder), list_(list), settings_(settings),
      hooks_(std::move(hooks)) {
    buildDialog(*this, {.number = 58, .title = "Multiple File Open", .width = 330, .height = 204,
                        .helpContext = 71, .rows = kRows});
    files_ = control<QListWidget>(*this, 103);
    picked_ = control<QListWidget>(*this, 110);
    control<QRadioButton>(*this, 111)->setChecked(true);
    auto* types = control<QComboBox>(*this, 102);
    // Added in table order, so that refresh can use the combo's index as an index into
    // pickerTypes.
    for (const PickerType& t : pickerTypes())
        types->addItem(QString::fromUtf8(t.description));
    types->setCurrentIndex(0);
    // Connected only after the combo is filled, as the first item added already changes the index;
    // the refresh at the end of the constructor does the first listing.
    connect(types, &QComboBox::currentIndexChanged, this, [this] { refresh(); });
    connect(files_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        // The text is copied first because refresh clears the list and deletes the item. A double
        // click on a file does nothing.
        const std::string entry = item->text().toStdString();
        if (isFolderEntry(entry)) {
            folder_ = enterFolder(folder_, entry);
            refresh();
        }
    });
    auto button = [this](int n, auto action) { connect(control<QPushButton>(*this, n), &QPushButton::clicked, this, action); };
    button(104, [this] { files_->selectAll(); });
    button(105, [this] { files_->clearSelection(); });
    button(106, [this] { addEntries(false); });
    button(108, [this] { addEntries(true); });
    // Deleting an item also takes it out of its list widget, so no separate removal is needed.
    button(107, [this] { qDeleteAll(picked_->selectedItems()); });
    button(109, [this] { picked_->clear(); });
    button(115, [this] { saveList(); });
    button(116, [this] { loadList(); });
    button(23, [this] {
        // The hook is optional; it is given the destination checked at the moment of the click.
        if (hooks_.setup)
            hooks_.setup(destination());
    });
    button(1, [this] { finish(); });
    button(2, [this] { reject(); });
    refresh();
}

int MultipleOpenDialog::destination() const {
    for (const auto& r : kRadios)
        if (control<QRadioButton>(*this, r[0])->isChecked())
            return r[1];
    return kRunSlideshow;
}

void MultipleOpenDialog::refresh() {
    // With nothing selected the index is -1, which is raised to 0, the first type.
    const int type = std::max(0, control<QComboBox>(*this, 102)->currentIndex());
    const std::string pattern = pickerTypes()[std::size_t(type)].pattern;
    files_->clear();
    for (const std::string& entry : listFolder(folder_, pattern))
        files_->addItem(QString::fromStdString(entry));
    std::string shown = folder_;
    // The root already ends in a slash, so one is added only to other folders: "/" stays as it is
    // and "/a" becomes "/a/".
    if (shown.back() != '/')
        shown += '/';
    control<QLabel>(*this, 101)->setText(QString::fromStdString(shown + pattern));
}

// Adds the selected entries, or all of them, with the folder in front. Entries starting with '['
// are skipped in both cases. Names already picked are not looked for, so adding a file twice lists
// it twice.
void MultipleOpenDialog::addEntries(bool all) {
    std::string base = folder_;
    if (base.back() != '/')
        base += '/';
    for (int i = 0; i < files_->count(); ++i) {
        QListWidgetItem* item = files_->item(i);
        if ((all || item->isSelected()) && !item->text().startsWith('['))
            picked_->addItem(QString::fromStdString(base) + item->text());
    }
}

void MultipleOpenDialog::saveList() {
    // Checked before the file dialog opens, so the user is not asked for a path when there is
    // nothing to write.
    if (picked_->count() == 0) {
        showWarning("There are no selected files!");
        return;
    }
    std::string path;
    // The hook's first argument is true for saving and false in loadList; a false result or a
    // missing hook ends the action without a message.
    if (!hooks_.listFileDialog || !hooks_.listFileDialog(true, path))
        return;
    std::vector<std::string> names;
    for (int i = 0; i < picked_->count(); ++i)
        names.push_back(picked_->item(i)->text().toStdString());
    writeNameList(path, names);
}

void MultipleOpenDialog::loadList() {
    std::string path;
    if (!hooks_.listFileDialog || !hooks_.listFileDialog(false, path))
        return;
    std::vector<std::string> names;
    if (!readNameList(path, names))
        return;
    // Loaded names are appended to those already picked: 3 picked and 5 read give 8. They are
    // taken as they stand, without folder_ in front.
    for (const std::string& name : names)
        picked_->addItem(QString::fromStdString(name));
}

void MultipleOpenDialog::finish() {
    std::vector<std::string> names;
    for (int i = 0; i < picked_->count(); ++i)
        names.push_back(picked_->item(i)->text().toStdString());
    // An empty list ends the dialog as a Cancel does.
    if (!storePickedList(list_, settings_, names, destination())) {
        reject();
        return;
    }
    // By now the names are in list_ and the destination in the settings, so the caller can start
    // the run once the dialog has closed.
    accept();
}
