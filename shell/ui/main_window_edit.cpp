// The Edit menu of the main window: the size dialogs, Undo and the geometry commands through
// the edit commands, the clipboard, and Add Text.
#include "shell/ui/main_window_edit.h"

#include <QMenu>

#include "retouch/add_text.h"
#include "retouch/ui/add_text_dialog.h"
#include "retouch/ui/size_dialogs.h"
#include "services/messages.h"
#include "services/progress.h"
#include "shell/ui/desktop_clipboard.h"
#include "platform/qt/dialogs/dialog_frame.h"
#include "shell/ui/main_window.h"
#include "shell/ui/selection_view.h"

// The initializers rely on the order of the members in the header: program_ is bound before edits_
// and clipboard_ are built from it.
EditMenu::EditMenu(MainWindow& window)
    : window_(window), program_(window.program()), edits_(program_, *this),
      clipboard_(std::make_unique<DesktopClipboard>(&program_.settings)) {
    // Paste follows what the clipboard offers when the menu opens.
    QObject::connect(window_.popup(1), &QMenu::aboutToShow, &window_, [this] {
        // Refreshed first, so the menu state is worked out from the present offer and not from
        // that of an earlier opening.
        clipboard_->refresh();
        window_.refreshMenuState();
    });
}

// Defined here because the header only forward-declares DesktopClipboard, and unique_ptr needs the
// complete type to delete it.
EditMenu::~EditMenu() = default;

bool EditMenu::clipboardOffersImage() const { return clipboard_->hasImage(); }

bool EditMenu::askSaveChanges() { return window_.fileCommands().askSaveChanges(); }

// width and height carry the starting size in and the chosen size out; on Cancel they keep their
// values. area matters only when redimension is true, since otherwise the caption is that of a new
// image.
bool EditMenu::askSize(bool redimension, bool area, int& width, int& height) {
    const QString caption = !redimension ? "New Image" : area ? "Redimension Area" : "Redimension Image";
    SizeDialog dialog(&window_, caption, {width, height});
    if (runDialog(dialog, DialogPlacement::Small, &window_, program_.settings) != QDialog::Accepted)
        return false;
    width = dialog.size().width;
    height = dialog.size().height;
    return true;
}

// Unlike askSize, the starting size comes in separately as width0 and height0; width and height
// are written only when the dialog is accepted.
bool EditMenu::askResize(bool area, int width0, int height0, int& width, int& height) {
    ResizeDialog dialog(&window_, area, {width0, height0});
    if (runDialog(dialog, DialogPlacement::Small, &window_, program_.settings) != QDialog::Accepted)
        return false;
    width = dialog.size().width;
    height = dialog.size().height;
    return true;
}

void EditMenu::mainImageChanged(bool sizeChanged, bool modified) { window_.mainImageChanged(sizeChanged, modified); }

void EditMenu::mainImageUntitled(bool modified) {
    FileState& files = window_.files();
    files.setTitleFile("UNTITLED");
    // The name and the changed flag are both set before the title is updated below.
    files.changed = modified;
    window_.placeWindow();
    window_.updateTitle();
}

void EditMenu::cut() { edits_.cut(*clipboard_); }
void EditMenu::copy() { edits_.copy(*clipboard_); }
void EditMenu::paste() { edits_.paste(*clipboard_); }

// The text goes into a floating area over the selection's frame (or the top-left corner),
// which the user then drags and applies like any detached area, whichever way the dialog ends.
void EditMenu::addText() {
    DIBImage& image = program_.mainImage;
    Selection& selection = program_.selection;
    if (image.IsEmpty())
        return;
    // Whether there is a selection, and a copy of its frame, are taken before settleSelection,
    // which may change the selection; the text is still placed by the frame the user saw.
    const bool framed = selection.exists();
    const Rect frame = selection.frame();
    if (!window_.settleSelection())
        return;
    // A null frame stands for no selection, as the stored frame means nothing then.
    const Rect rect = addTextRectangle(framed ? &frame : nullptr, image.Width(), image.Height());
    TextArea area(image, program_.areaImage);
    beginWaitCursor();
    const bool taken = area.take(rect);
    endWaitCursor();
    // Leaves before the selection is switched to a detached area, so a failed take does not show
    // one without its pixels.
    if (!taken) {
        reportNoMemory();
        return;
    }
    selection.showDetachedArea(rect);
    window_.refreshMenuState();
    // Handed to the dialog to show the area's changes while it is open: the box is marked dirty
    // and then painted at once, without waiting for the event loop.
    const auto repaintArea = [this] {
        window_.viewSelection()->invalidate(program_.selection.areaWindowBox());
        window_.viewSelection()->updateNow();
    };
    AddTextDialog dialog(&window_,
                         {image, area, program_.fonts(), program_.settings,
                          {DialogPlacement::NotPlaced, &window_, program_.settings}, repaintArea,
                          [this](const Rect& r) { program_.selection.setFrame(r); }},
                         rect);
    // The result is not looked at, because Cancel leaves the floating area in place just as OK
    // does; only the menus are brought up to date afterwards.
    runDialog(dialog, DialogPlacement::Big, &window_, program_.settings);
    window_.refreshMenuState();
}
