#pragma once
// Runs every modal dialog of the program: small and big dialogs open at their remembered
// offset from the main window and remember where the user moves them.

#include <QDialog>
#include <functional>

#include "shell/dialog_frame.h"

class Settings;

// Runs the dialog modally and returns its result. The main window may be null (then the
// dialog stays where it is).
int runDialog(QDialog& dialog, DialogPlacement kind, QWidget* mainWindow, Settings& settings);
// How many dialogs run through runDialog are open now.
int openDialogDepth();

// Help: the program's help window on its contents page (F1, Help > Contents) or on the
// page of a dialog's context number (every dialog's Help button).
void helpContents();
void helpContext(int number);
