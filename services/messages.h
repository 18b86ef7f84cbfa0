#pragma once
// Every report and question of the program. Each formats its text printf-style
// (at most 299 characters, as the program's message buffer holds), leaves the
// full-screen view and shows the program's own box captioned "Vuzad Azi 1.2".

#include "platform/host.h"

inline constexpr const char* kProgramTitle = "Vuzad Azi 1.2";

int messageBox(HostWindow owner, const std::string& text, const std::string& caption, int style);

void showInfo(const char* format, ...) __attribute__((format(printf, 1, 2)));
void showInfoFor(HostWindow owner, const char* format, ...) __attribute__((format(printf, 2, 3)));
void showWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void showWarningFor(HostWindow owner, const char* format, ...) __attribute__((format(printf, 2, 3)));
// True when OK was pressed.
bool askOkCancel(const char* format, ...) __attribute__((format(printf, 1, 2)));
bool askOkCancelFor(HostWindow owner, const char* format, ...) __attribute__((format(printf, 2, 3)));
// kIdYes, kIdNo or kIdCancel.
int askYesNoCancel(const char* format, ...) __attribute__((format(printf, 1, 2)));
int askYesNoCancelFor(HostWindow owner, const char* format, ...) __attribute__((format(printf, 2, 3)));
// kIdYes or kIdNo (a closed box gives kIdCancel, which callers take as No).
int askYesNo(const char* format, ...) __attribute__((format(printf, 1, 2)));
int askYesNoFor(HostWindow owner, const char* format, ...) __attribute__((format(printf, 2, 3)));
// As askYesNo, with No the button Enter presses.
int askYesNoDefaultNo(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The single report of every allocation failure: "Not enough memory !".
void reportNoMemory(HostWindow owner);
void reportNoMemory();
// "WHAT:\n\nPATH: REASON" with the reason the system gave for the errno value (the path
// alone when it is 0).
void showFileError(const char* what, const std::string& path, int error);
// "Short file: %s".
void reportShortFile(const std::string& path);
