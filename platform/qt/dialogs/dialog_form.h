#pragma once
// A dialog as data: its template number, caption, size and Help page, and a table of control
// rows, each a number, a kind, a text and a place in dialog units (a quarter of the mean
// letter width across, an eighth of the line height down), as dialog templates always were.

#include <span>

enum class ControlKind {
    Button,         // a push button that takes Enter while it has the focus
    PlainButton,    // a push button that leaves Enter to the default button
    DefaultButton,  // the button Enter presses
    Check,
    Radio,          // grouped by the row's group; group 0 holds the radios of no group
    Group,          // a group box, drawn behind the controls it frames
    Label,          // a plain text; an underlined letter hands Alt+letter to the next control
    RightLabel,
    Value,          // a sunken, selectable text the program fills in
    Swatch,         // a framed colour patch
    Edit,
    MultiLineEdit,
    List,
    ExtendedList,   // a list of many selected entries
    SortedList,     // the same, kept in order
    Combo,
    ScrollBar,      // a plain horizontal scroll bar
    Slider,         // the horizontal bar of a ScrollSlider
    Frame,          // a framed area; the dialog may hand in its own widget for it
};

struct ControlRow {
    int number;  // the object name ctlNNN; 0 for controls nobody addresses
    ControlKind kind;
    const char* text;
    int x, y, w, h;
    int group = 0;  // radio buttons of one group exclude each other
};

struct DialogForm {
    int number = 0;               // the template number: the dialog is named dlgNN (0: it names itself)
    const char* title = nullptr;  // null: the dialog gives its own caption
    int width = 0, height = 0;    // the fixed size, in dialog units
    int helpContext = 0;          // the help page of button 998 (0: 998 is no Help button)
    std::span<const ControlRow> rows;
};
