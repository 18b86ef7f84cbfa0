#pragma once
// Command-line runs of the engine without a window.

class TextRasterizer;

// True when the arguments ask for a headless run (--convert, --info, ...).
bool isHeadlessRun(int argc, char** argv);
// Runs it; returns the exit status (0 success, 1 failure, 2 usage error). makeFonts, when
// given, makes the platform's text service the first time a step draws text.
int runHeadless(int argc, char** argv, const TextRasterizer* (*makeFonts)() = nullptr);
// The desktop's command line checked before a window is made: --version prints the version
// (0) and an unknown --option is a usage error (2), as in the headless modes; -1 lets the
// desktop start. Names after "--" are files, whatever they look like.
int checkDesktopArguments(int argc, char** argv);
