#pragma once
// Name-list files of the Multiple File Open dialog: text, one path per line.

#include <string>
#include <vector>

// Limits that keep a wrong file from filling the lists: a list is text of at most this many
// bytes, with no line longer than a path can be.
inline constexpr long kNameListMaxBytes = 4L << 20;
inline constexpr int kNameListMaxLine = 4096;

// Reads the names in order (line ends removed, empty lines skipped). A file that cannot be
// opened or is not a regular file: "Error opening: %s !"; one too big, with a NUL byte or an overlong line:
// "Error reading: %s !", and nothing is added. False after a message.
bool readNameList(const std::string& path, std::vector<std::string>& names);

// Writes every name as one line. The file is replaced only when all was written:
// "Error creating: %s !" or "Error writing: %s !" otherwise.
bool writeNameList(const std::string& path, const std::vector<std::string>& names);
