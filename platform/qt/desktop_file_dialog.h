#pragma once
// The desktop's own open dialog, through Qt's platform dialog (a portal, GTK or KDE dialog
// where the desktop offers one, Qt's own otherwise), over the same type list as the program's.

#include <QString>
#include <string>
#include <vector>

#include "formats/format_table.h"

class QWidget;

// The type entries as the platform dialog takes them: "PNG (*.png)", "BMP (*.bmp *.dib)".
QStringList desktopNameFilters(const std::vector<FileType>& types);
// Runs it; path and the 1-based type entry are set after OK, false on Cancel.
bool runDesktopOpenDialog(QWidget* owner, const QString& caption, const std::vector<FileType>& types,
                          std::string& path, int& type, const std::string& directory);
