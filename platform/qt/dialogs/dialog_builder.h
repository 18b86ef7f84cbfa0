#pragma once
// Builds every dialog of the program from its form (dialog_form.h).

#include <QDialog>
#include <functional>

#include "platform/qt/dialogs/controls.h"
#include "platform/qt/dialogs/dialog_form.h"

// Makes the widget of the dialog's Frame row, with the dialog as its parent.
using FrameMaker = std::function<QWidget*(QWidget* parent)>;

// Names the dialog dlgNN and gives it its caption, makes the rows' controls in their order
// (which is the tab order), hands each label's letter to the control after it, fixes the
// dialog's size and connects the Help button to the form's help page.
void buildDialog(QDialog& dialog, const DialogForm& form, const FrameMaker& makeFrame = {});
