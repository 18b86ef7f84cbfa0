#pragma once
// Dialog units scale a form with its font, but a text's width does not grow exactly with the
// font's mean letter: a row that holds its text in one font cuts it in another. The builder
// widens each control to what its text needs in the dialog's own font and style, and widens
// the group box and the dialog around it.

class QDialog;
class DialogUnits;

void fitTextsToControls(QDialog& dialog, const DialogUnits& units, int& dialogWidth);
