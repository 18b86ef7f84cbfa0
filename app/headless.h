#pragma once
// Command-line runs of the engine without a window.

// True when the arguments ask for a headless run (--convert, --info, ...).
bool isHeadlessRun(int argc, char** argv);
// Runs it; returns the exit status (0 success, 1 failure, 2 usage error).
int runHeadless(int argc, char** argv);
