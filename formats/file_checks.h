#pragma once
// The checks the open and save dialogs make before they accept the name typed into them.
// Refusals are told in a message box owned by the dialog, which then stays open.

#include <string>

#include "platform/host.h"

enum class NameCheck {
    Accept,           // the dialog may close with this name
    Refuse,           // the dialog stays (the user has been told why, where there is a reason)
    Filter,           // a name with wildcards: the dialog lists the files it matches
    ChangeDirectory,  // an accessible directory: the dialog goes into it
};

bool hasWildcards(const std::string& text);

// OK in the open dialog; path is the name box text made absolute, and the messages name
// the file as typed (shown; the path itself when empty).
NameCheck checkOpenName(HostWindow dialog, const std::string& path, const std::string& shown = {});
// OK in the save dialog: the overwrite question, the write and create tests.
NameCheck checkSaveName(HostWindow dialog, const std::string& path, const std::string& shown = {});
// True when another program holds an advisory lock on the file.
bool isLockedByOther(const std::string& path);
