/*
 * Runs the open and save dialogs around two pieces of state: the folder shown, and a file filter
 * that comes from the type list or from a pattern typed as a name. Each change of folder, type or
 * pattern ends in refreshLists, which rebuilds both lists from that state. Clicking a file only
 * copies its name to the name box, and OK judges that text, not the list's selection. The name
 * check then accepts, filters, changes folder or refuses, and only acceptance records a path and
 * closes the dialog.
 */
#include "formats/ui/file_dialog.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <vector>

#include "formats/file_checks.h"
#include "platform/qt/dialogs/dialog_builder.h"
#include "services/natural_order.h"

namespace {
using K = ControlKind;

// The lists and the folder shown are wide: names and paths today are long.
std::vector<ControlRow> fileDialogRows(FileDialog::Mode mode) {
    // The first number of a row is the id by which the constructor finds the control; rows with 0
    // are captions that it never looks up.
    return {
        {0, K::Label, "File &Name:", 6, 6, 150, 9},
        {1152, K::Edit, "", 6, 16, 150, 12},
        {1120, K::List, "", 6, 32, 150, 96},
        {0, K::Label, "&Directories:", 162, 6, 150, 9},
        {1088, K::Label, "", 162, 18, 150, 9},
        {1121, K::List, "", 162, 32, 150, 96},
        {0, K::Label, mode == FileDialog::Open ? "List Files of &Type:" : "Save File as &Type:", 6, 134, 150, 9},
        {1136, K::Combo, "", 6, 144, 150, 12},
        {1, K::DefaultButton, "OK", 318, 6, 44, 14},
        {2, K::PlainButton, "Cancel", 318, 24, 44, 14},
        {998, K::PlainButton, "&Help", 318, 42, 44, 14},
    };
}
}  // namespace

// The type list is kept by reference and indexed long after construction, so the caller's vector
// must outlive the dialog. It needs at least one entry, because the clamp below has no valid range
// otherwise.
FileDialog::FileDialog(QWidget* owner, Mode mode, const QString& title, const std::vector<FileType>& types,
                       int typeIndex, const QString& name, const QString& directory)
    : QDialog(owner), mode_(mode), types_(types) {
    const std::vector<ControlRow> rows = fileDialogRows(mode);
    buildDialog(*this, {.width = 368, .height = 162, .helpContext = mode == Open ? 9 : 10, .rows = rows});
    setObjectName(mode == Open ? "openFileDialog" : "saveFileDialog");
    setWindowTitle(title);
    setModal(true);
    directory_ = directory.isEmpty() ? QDir::currentPath() : QDir(directory).absolutePath();

    name_ = control<QLineEdit>(*this, 1152);
    files_ = control<QListWidget>(*this, 1120);
    folders_ = control<QListWidget>(*this, 1121);
    folderLabel_ = control<QLabel>(*this, 1088);
    typeList_ = control<QComboBox>(*this, 1136);
    for (const FileType& t : types_)
        typeList_->addItem(QString::fromUtf8(t.description));
    // The argument counts from 1 and the combo box from 0: with five types, 3 selects row 2, 0
    // selects row 0 and 9 selects row 4. The change signal is not connected yet, so this queues no
    // typeChanged.
    typeList_->setCurrentIndex(std::clamp(typeIndex, 1, int(types_.size())) - 1);

    connect(control<QPushButton>(*this, 1), &QPushButton::clicked, this, &FileDialog::okPressed);
    connect(control<QPushButton>(*this, 2), &QPushButton::clicked, this, &QDialog::reject);
    // The extension follows the type list; the change is handled after the list settles.
    connect(typeList_, &QComboBox::currentIndexChanged, this,
            [this] { QTimer::singleShot(0, this, &FileDialog::typeChanged); });
    connect(files_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { name_->setText(item->text()); });
    connect(files_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        name_->setText(item->text());
        okPressed();
    });
    connect(folders_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        // Strips the brackets: "[..]" becomes "..", which enterDirectory resolves to the parent
        // folder.
        QString entry = item->text().mid(1, item->text().size() - 2);
        enterDirectory(QDir(directory_).absoluteFilePath(entry));
    });

    name_->setText(name);
    // The name has to be in its box by now, because this call may rewrite its extension.
    typeChanged();
    refreshLists();
    name_->setFocus();
}

int FileDialog::typeIndex() const { return typeList_->currentIndex() + 1; }

void FileDialog::typeChanged() {
    const FileType& type = types_[std::size_t(typeList_->currentIndex())];
    // A type without an extension of its own (all pictures) leaves the name as it is.
    if (*type.extension)
        name_->setText(QString::fromStdString(withTypeExtension(name_->text().toStdString(), type)));
    // A typed pattern lasts only until another type is picked; after that the type's own pattern
    // counts again.
    filter_.clear();
    refreshLists();
}

QString FileDialog::currentFilter() const {
    if (!filter_.isEmpty())
        return filter_;
    return QString::fromUtf8(types_[std::size_t(typeList_->currentIndex())].pattern);
}

void FileDialog::refreshLists() {
    QDir dir(directory_);
    // A long folder keeps both its ends in view; the whole path is the label's tool tip.
    folderLabel_->setText(folderLabel_->fontMetrics().elidedText(directory_, Qt::ElideMiddle, folderLabel_->width()));
    folderLabel_->setToolTip(directory_);
    files_->clear();
    // One type can carry several patterns: "*.tif;*.tiff" lists the files that match either.
    QStringList patterns = currentFilter().split(';', Qt::SkipEmptyParts);
    // Names in natural order, "img2" before "img10", as Next in folder steps through them.
    std::vector<std::string> names;
    // Left unsorted here, because the natural order is applied to the names below.
    for (const QString& entry : dir.entryList(patterns, QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted))
        names.push_back(entry.toStdString());
    std::sort(names.begin(), names.end(), naturalLess);
    for (const std::string& name : names)
        files_->addItem(QString::fromStdString(name));
    folders_->clear();
    if (!dir.isRoot())
        folders_->addItem("[..]");
    for (const QString& entry : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase))
        folders_->addItem("[" + entry + "]");
}

void FileDialog::enterDirectory(const QString& path) {
    directory_ = QDir::cleanPath(QDir(path).absolutePath());
    filter_.clear();
    refreshLists();
}

void FileDialog::okPressed() {
    const QString text = name_->text().trimmed();
    // OK on an empty name does nothing when opening. When saving, the empty name goes on to
    // checkSaveName, which decides.
    if (text.isEmpty() && mode_ == Open)
        return;
    // "[..]" and typed ".." leave no trace in the names the program keeps and shows.
    const QString path = text.isEmpty() ? QString() : QDir::cleanPath(QDir(directory_).absoluteFilePath(text));
    const std::string full = path.toStdString();
    const std::string typed = text.toStdString();
    const NameCheck check = mode_ == Open ? checkOpenName(this, full, typed) : checkSaveName(this, full, typed);
    switch (check) {
    case NameCheck::Accept:
        chosen_ = path;
        accept();
        break;
    case NameCheck::Filter:
        // A pattern in a folder that does not exist lists nothing and leaves the folder shown.
        if (!text.isEmpty() && QFileInfo(path).absoluteDir().exists()) {
            QFileInfo info(path);
            directory_ = info.absolutePath();
            filter_ = info.fileName();
            refreshLists();
        }
        break;
    case NameCheck::ChangeDirectory:
        enterDirectory(path);
        // The folder's name gives way to the type's first pattern, "*.tif" for "*.tif;*.tiff", so
        // that a second OK does not try to enter the same folder name again.
        name_->setText(QString::fromUtf8(types_[std::size_t(typeList_->currentIndex())].pattern).section(';', 0, 0));
        break;
    case NameCheck::Refuse: break;
    }
}
