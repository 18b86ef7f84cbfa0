/*
 * Replaces each folder in a list of names by the pictures found in it, keeping the order of the
 * names.
 */
#include "app/headless_folders.h"

#include <filesystem>
#include <system_error>

#include "shell/folder_walk.h"

std::vector<std::string> expandFolders(Engine& engine, const std::vector<std::string>& names) {
    std::vector<std::string> out;
    for (const std::string& name : names) {
        std::error_code ec;
        // The error code form does not throw on a missing path; such a name counts as no folder
        // and is kept, so the caller can report it.
        if (!std::filesystem::is_directory(name, ec)) {
            out.push_back(name);
            continue;
        }
        for (std::string& picture : picturesInFolder(engine, name))
            out.push_back(std::move(picture));
    }
    return out;
}
