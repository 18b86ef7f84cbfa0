/*
 * Turns the program's file types into name filters, runs Qt's file dialog over them and hands back
 * the chosen path and type. The filters keep the order of the types, so a filter's index plus one
 * is its type entry, both going in and coming out.
 */
#include "platform/qt/desktop_file_dialog.h"

#include <QDir>
#include <QFileDialog>

QStringList desktopNameFilters(const std::vector<FileType>& types) {
    QStringList filters;
    for (const FileType& type : types) {
        QString name = QString::fromUtf8(type.description);
        // The dialogs read the patterns between the brackets, separated by blanks.
        if (const qsizetype bracket = name.indexOf(" ("); bracket >= 0)
            name.truncate(bracket);
        // Patterns come separated by semicolons: "*.bmp;*.dib" becomes "(*.bmp *.dib)".
        filters << name + " (" + QString::fromUtf8(type.pattern).replace(';', ' ') + ")";
    }
    return filters;
}

bool runDesktopOpenDialog(QWidget* owner, const QString& caption, const std::vector<FileType>& types,
                          std::string& path, int& type, const std::string& directory) {
    QFileDialog dialog(owner, caption, QString::fromStdString(directory));
    dialog.setObjectName("desktopOpenDialog");
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    const QStringList filters = desktopNameFilters(types);
    dialog.setNameFilters(filters);
    if (type >= 1 && type <= filters.size())
        dialog.selectNameFilter(filters[type - 1]);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    path = QDir::cleanPath(dialog.selectedFiles().front()).toStdString();
    // indexOf gives -1 for a filter that is not in the list, which makes 0 here and falls back to
    // entry 1.
    type = int(filters.indexOf(dialog.selectedNameFilter())) + 1;
    if (type < 1)
        type = 1;
    return true;
}
