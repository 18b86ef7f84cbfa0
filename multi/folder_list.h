#pragma once
// What the Multiple File Open dialog lists for a folder: the files matching a type's
// pattern, then the subfolders as "[name]" (with "[..]" above the root).

#include <string>
#include <vector>

struct PickerType {
    const char* description;
    const char* pattern;
};
// The entries of the dialog's type list: those the format rows give it, then all files.
const std::vector<PickerType>& pickerTypes();

// The folder's entries, files first then folders, each group sorted; "*.*" matches every
// file, other patterns compare without regard to case.
std::vector<std::string> listFolder(const std::string& folder, const std::string& pattern);
// True for a "[name]" entry.
bool isFolderEntry(const std::string& entry);
// The folder a "[name]" entry leads to from the current one.
std::string enterFolder(const std::string& current, const std::string& entry);
