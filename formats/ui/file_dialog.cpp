/*
 * Runs a modal chooser for opening or saving a file. The type list, the folder shown and an
 * optional typed pattern decide which files are listed; a change to one of them is stored first,
 * then refreshLists rebuilds both lists from disk. OK, or a double click on a file, puts the name
 * box through the check for the mode, and the answer accepts the path, applies a pattern, changes
 * folder or leaves the dialog open.
 */
#include "formats/ui/file_dialog.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "formats/file_checks.h"
#include "shell/ui/dialog_frame.h"

namespace {
QPushButton* button(QWidget* parent, int number, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QStringLiteral("ctl%1").arg(number));
    // Buttons in a dialog are auto-default, so Enter would press whichever one has the focus; with
    // this off, Enter goes to the button set as default, OK.
    b->setAutoDefault(false);
    return b;
}
}  // namespace

// The types are kept by reference, so the caller's vector must outlive the dialog. It must also
// hold at least one entry, since the clamp and the lookups by current index depend on it.
FileDialog::FileDialog(QWidget* owner, Mode mode, const QString& title, const std::vector<FileType>& types,
                       int typeIndex, const QString& name, const QString& directory)
    : QDialog(owner), mode_(mode), types_(types) {
    setObjectName(mode == Open ? "openFileDialog" : "saveFileDialog");
    setWindowTitle(title);
    setModal(true);
    directory_ = directory.isEmpty() ? QDir::currentPath() : QDir(directory).absolutePath();

    name_ = new QLineEdit(this);
    name_->setObjectName("ctl1152");
    files_ = new QListWidget(this);
    files_->setObjectName("ctl1120");
    folders_ = new QListWidget(this);
    folders_->setObjectName("ctl1121");
    folderLabel_ = new QLabel(this);
    folderLabel_->setObjectName("ctl1088");
    typeList_ = new QComboBox(this);
    typeList_->setObjectName("ctl1136");
    for (const FileType& t : types_)
        typeList_->addItem(QString::fromUtf8(t.description));
    // The argument counts from 1, the combo box from 0: with three types, 0 selects entry 0 and 7
    // selects entry 2. It is set before the signal is connected, so it queues no typeChanged.
    typeList_->setCurrentIndex(std::clamp(typeIndex, 1, int(types_.size())) - 1);

    QPushButton* ok = button(this, 1, tr("OK"));
    ok->setDefault(true);
    QPushButton* cancel = button(this, 2, tr("Cancel"));
    QPushButton* help = button(this, 998, tr("&Help"));

    // Alt with a label's letter goes to the control the label names.
    auto labelFor = [this](const QString& text, QWidget* buddy) {
        auto* label = new QLabel(text, this);
        label->setBuddy(buddy);
        return label;
    };
    auto* grid = new QGridLayout(this);
    grid->addWidget(labelFor(tr("File &Name:"), name_), 0, 0);
    grid->addWidget(labelFor(tr("&Directories:"), folders_), 0, 1);
    grid->addWidget(name_, 1, 0);
    grid->addWidget(folderLabel_, 1, 1);
    grid->addWidget(files_, 2, 0);
    grid->addWidget(folders_, 2, 1);
    grid->addWidget(labelFor(mode == Open ? tr("List Files of &Type:") : tr("Save File as &Type:"), typeList_), 3, 0);
    grid->addWidget(typeList_, 4, 0);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(help);
    buttons->addStretch();
    grid->addLayout(buttons, 0, 2, 5, 1);

    connect(ok, &QPushButton::clicked, this, &FileDialog::okPressed);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [this] { mode_ == Open ? helpContext(9) : helpContext(10); });
    // The extension follows the type list; the change is handled after the list settles.
    connect(typeList_, &QComboBox::currentIndexChanged, this,
            [this] { QTimer::singleShot(0, this, &FileDialog::typeChanged); });
    connect(files_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { name_->setText(item->text()); });
    connect(files_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        name_->setText(item->text());
        okPressed();
    });
    connect(folders_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        // Takes off the brackets added by refreshLists: "[..]" gives "..", which enterDirectory
        // then resolves to the parent folder.
        QString entry = item->text().mid(1, item->text().size() - 2);
        enterDirectory(QDir(directory_).absoluteFilePath(entry));
    });

    // The name has to be in the box first, because typeChanged rewrites it to suit the selected
    // type.
    name_->setText(name);
    typeChanged();
    refreshLists();
    name_->setFocus();
}

int FileDialog::typeIndex() const { return typeList_->currentIndex() + 1; }

void FileDialog::typeChanged() {
    const FileType& type = types_[std::size_t(typeList_->currentIndex())];
    name_->setText(QString::fromStdString(withTypeExtension(name_->text().toStdString(), type)));
    // A typed pattern lasts only until the type or the folder changes; after that the type's own
    // pattern counts again.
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
    folderLabel_->setText(directory_);
    files_->clear();
    // A type may carry several patterns: "*.jpg;*.jpeg" lists files matching either one, and QDir
    // ignores case when matching.
    QStringList patterns = currentFilter().split(';', Qt::SkipEmptyParts);
    files_->addItems(dir.entryList(patterns, QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase));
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

// An empty name does nothing when opening, but when saving it goes on to the check as an empty
// path. A relative name is resolved against the folder shown, so "../b.jpg" in /home/a becomes
// /home/b.jpg; an absolute one ignores that folder.
void FileDialog::okPressed() {
    const QString text = name_->text().trimmed();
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
        // The box held a folder name, so it is replaced by the type's first pattern: "*.jpg" out
        // of "*.jpg;*.jpeg".
        name_->setText(QString::fromUtf8(types_[std::size_t(typeList_->currentIndex())].pattern).section(';', 0, 0));
        break;
    case NameCheck::Refuse: break;
    }
}
