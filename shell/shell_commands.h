#pragma once
// The shell's own decisions at start-up and exit: the quantizing check against the
// display, the Diagnosis report and the exit confirmation.

#include <functional>

class Settings;
class FileCommands;
struct FileState;

// Offers to fit the quantizing options to the display; true when it changed them.
bool checkQuantizingOptions(Settings& settings);
// Shows the one information message of Help > Diagnosis for the screen's depth.
void showDiagnosis(const Settings& settings, int screenBitsPerPixel);

// True when the program may close now. With a long operation running it asks whether to
// cancel it; on Yes it enters the exiting state, forgets the change, and calls stopAndExit
// (which stops the operation and posts Exit) and answers false.
bool confirmExit(FileCommands& commands, FileState& files, bool operationRunning,
                 const std::function<void()>& stopAndExit);
