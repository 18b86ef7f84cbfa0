#pragma once
// The pieces of a save that make it leave no trace when killed and survive a power loss:
// a file without a name until it is complete, data on the disk before the rename, and the
// folder's new entry on the disk after it.

#include <string>
#include <sys/types.h>

// An unnamed file in the folder, open for writing with the mode given; -1 where the file
// system or the system cannot make one (the caller then uses a named temporary file).
int openUnnamedIn(const std::string& folder, mode_t mode);

// Gives the unnamed file behind fd the name path; false when path exists or linking fails.
bool nameUnnamed(int fd, const std::string& path);

// Gives the unnamed file behind fd a free name made from pattern, whose last six characters
// are replaced; the name, or "" when none could be given.
std::string nameUnnamedLike(int fd, const std::string& pattern);

// Puts the file's data on the disk; false only when the device reported an error.
bool flushFileData(int fd);

// Puts the folder's entries (a rename into it) on the disk, as far as the folder allows.
void flushFolder(const std::string& folder);
