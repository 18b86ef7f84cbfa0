#pragma once
// Runs every modal dialog of the program: small and big dialogs open at their remembered
// offset from the main window and remember where the user moves them. Every dialog's Help
// button opens the help page of its context number.

#include <QDialog>
#include <functional>

#include "shell/dialog_frame.h"

class Settings;

// Runs the dialog modally and returns its result. The main window may be null (then the
// dialog stays where it is).
int runDialog(QDialog& dialog, DialogPlacement kind, QWidget* mainWindow, Settings& settings);
// How many dialogs run through runDialog are open now.
int openDialogDepth();

// Where the Help buttons lead: the owner of the program's help window installs it, and
// installs an empty one when the window goes. Without one, Help shows nothing.
using HelpHook = std::function<void(int context)>;
void setHelpHook(HelpHook hook);
// Shows the help page of this context number through the hook.
void helpContext(int context);
