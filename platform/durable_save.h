#pragma once
// The pieces of a save that make it leave no trace when killed and survive a power loss:
// a file without a name until it is complete, data on the disk before the rename, and the
// folder's new entry on the disk after it. Pictures and the settings file are saved this way.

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

// The folder of path: "." for a bare name, "/" for a name at the root.
std::string parentFolderOf(const std::string& path);

// The file a save finally replaces: a symbolic link is followed to its target, one whose
// target does not exist yet too.
std::string resolvedSaveTarget(const std::string& path);

// The temporary name beside target, ".NAME.vzXXXXXX", the last six characters to be filled.
std::string temporaryPattern(const std::string& target);

// A named temporary file made from the pattern (as temporaryPattern gives it), held with a lock
// for as long as a descriptor of it is open; -1 when none could be made.
int createHeldTemporary(std::string& tempPath);

// Creates the temporary file beside the target with the permissions the target has, or would
// get: without a name where the file system allows (tempPath stays empty), else named and held
// for as long as a descriptor of it is open. Stale temporary files a killed save left in the
// folder are removed first. -1 when it cannot be created (also when the user may not write
// the target).
int createBesideTarget(const std::string& target, std::string& tempPath);

// Names the complete unnamed file: as the target itself when there is none yet, else as a
// temporary name beside it for the rename. False when no name could be given.
bool nameWrittenFile(int fd, const std::string& target, std::string& tempPath);

// Removes the temporary files of ours in the folder that no running save holds: only regular
// files of this user named exactly as temporaryPattern makes them.
void removeStaleTemporaries(const std::string& folder);

// The whole durable save of a file held in memory: path (a link followed) is replaced by data
// only once data is complete and on the disk. False when nothing was replaced; *notCreated
// (when given) then tells whether no file could even be made beside the target.
bool saveFileDurably(const std::string& path, const std::string& data, bool* notCreated = nullptr);
