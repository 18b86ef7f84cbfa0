#pragma once
// --info DIR: a folder given on the command line stands for its pictures.

#include <string>
#include <vector>

struct Engine;

// The names as given, each folder replaced by its pictures in natural order (by content).
std::vector<std::string> expandFolders(Engine& engine, const std::vector<std::string>& names);
