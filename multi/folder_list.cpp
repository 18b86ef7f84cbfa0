/*
 * Lists a folder for a file picker and works out where a chosen folder entry leads. The brackets
 * around a folder name are the link between the functions: listFolder adds them, isFolderEntry
 * recognises them, and enterFolder strips them to build the next path.
 */
#include "multi/folder_list.h"

#include <algorithm>

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include "formats/format_table.h"

namespace {
std::vector<PickerType> typesOfTheRows() {
    std::vector<PickerType> types;
    // Rows without a description are not offered. The entries keep the rows' pointers, not copies
    // of the text.
    for (const FormatRow* row : formatRowsAsListed())
        if (row->pickerDescription)
            types.push_back({row->pickerDescription, row->pickerPattern});
    types.push_back({"All files (*.*)", "*.*"});
    return types;
}
}  // namespace

const std::vector<PickerType>& pickerTypes() {
    // Built on the first call and kept, so the returned reference stays valid.
    static const std::vector<PickerType> types = typesOfTheRows();
    return types;
}

std::vector<std::string> listFolder(const std::string& folder, const std::string& pattern) {
    std::vector<std::string> files, folders;
    DIR* dir = ::opendir(folder.c_str());
    // A folder that cannot be opened gives an empty list, without even "[..]".
    if (!dir)
        return files;
    while (dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name == ".")
            continue;
        struct stat info {};
        // stat follows links: a link to a folder is listed as a folder, and a dangling link is
        // left out.
        if (::stat((folder + "/" + name).c_str(), &info) != 0)
            continue;
        if (S_ISDIR(info.st_mode)) {
            if (name != ".." || folder != "/")
                folders.push_back("[" + name + "]");
        } else if (pattern == "*.*" || ::fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0) {
            files.push_back(name);
        }
    }
    ::closedir(dir);
    std::sort(files.begin(), files.end());
    std::sort(folders.begin(), folders.end());
    files.insert(files.end(), folders.begin(), folders.end());
    return files;
}

bool isFolderEntry(const std::string& entry) {
    return entry.size() >= 2 && entry.front() == '[' && entry.back() == ']';
}

// Expects an entry that isFolderEntry accepts. From "/home/a/", "[..]" drops the end slash, then
// the last part, and gives "/home"; from "/home" the slash found is at 0, so the answer is "/".
std::string enterFolder(const std::string& current, const std::string& entry) {
    const std::string name = entry.substr(1, entry.size() - 2);
    std::string base = current.empty() ? "/" : current;
    if (name == "..") {
        while (base.size() > 1 && base.back() == '/')
            base.pop_back();
        const std::size_t slash = base.find_last_of('/');
        return slash == 0 || slash == std::string::npos ? "/" : base.substr(0, slash);
    }
    if (base.back() != '/')
        base += '/';
    return base + name;
}
