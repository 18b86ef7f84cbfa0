#pragma once
// A static text with an underlined letter hands Alt+letter to the control that follows it,
// as dialog templates always did.

class QWidget;

// Links every label among the dialog's children that has a mnemonic to the next child, in
// the order they were made, that takes the focus by Tab. The dialog builder calls it once
// all rows are made.
void linkLabelsToControls(QWidget& dialog);
