#pragma once
// The main window: the five menus built from the command table, the view, the one
// dispatcher of menu, accelerator and posted commands, placement around the image,
// the title, the progress menus, the full-screen view and the exit sequence.

#include <QMainWindow>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "formats/file_commands.h"
#include "formats/ui/file_dialog.h"
#include "multi/run_state.h"
#include "platform/qt/desktop_window.h"
#include "shell/command_table.h"
#include "shell/edit_commands.h"
#include "shell/folder_walk.h"
#include "shell/placement.h"
#include "shell/program_state.h"

class AdjustSession;
class DesktopClipboard;
enum class DialogPlacement;
class FullScreenView;
class PrinterSelection;
class ImageView;
class ViewSelection;
class Toolbar;
class QMenu;

class MainWindow : public QMainWindow, public DesktopWindow, public CommandTarget, public FileCommandUi, public EditUi,
                   public RunTarget {
    Q_OBJECT
public:
    explicit MainWindow(ProgramState& program);
    ~MainWindow() override;

    // Start-up: measure the menu bar, leave the starting state and place the window.
    void finishStarting();
    // The names given on the command line, opened by command 143 once the loop runs.
    void openAfterStart(std::vector<std::string> names);

    void postCommand(int number, long param = 0);
    void dispatch(int number, long param = 0);
    void refreshMenuState();
    MenuState menuState() const;

    void placeWindow() override;
    void updateTitle() override;
    void repaintNow() override;
    void redrawMain();
    bool progressMenuShown() const { return progressShown_; }
    bool isFullScreenOpen() const { return fullScreen_ != nullptr; }
    void setMenuTitles(bool shortTitles);
    bool shortTitlesShown() const { return shortTitles_; }

    ImageView* view() const { return view_; }
    FileState& files() { return files_; }
    FileCommands& fileCommands() { return commands_; }
    ProgramState& program() { return program_; }
    QAction* action(int number) const;
    int fullMenuWidth() const { return fullMenuWidth_; }
    int shortMenuWidth() const { return shortMenuWidth_; }
    PlacementInput placementInput() const;
    // Runs once in the exit sequence, before the window closes (the settings are stored there).
    std::function<void()> onExit;

    // DesktopWindow
    QWidget* ownerWidget() override { return this; }
    int menuBarHeight() const override;
    void showProgressTitle(const QString& title) override { setWindowTitle(title); }
    void restoreTitle() override { updateTitle(); }
    void setToolbarEnabled(bool on) override;
    void showProgressMenu(int menu) override;
    void restoreMainMenu() override;
    // Colour tables are drawn directly; the view only needs to be painted again.
    void paletteChanged() override { redrawMain(); }
    void leaveFullScreen() override;
    int runMessageBox(QWidget* parent, const QString& text, const QString& caption, int style) override;

    // FileCommandUi
    bool runOpenDialog(std::string& path, int& type, const std::string& directory) override;
    bool runSaveDialog(std::string& path, int& type, const std::string& directory) override;
    bool runFileDialog(FileDialog::Mode mode, const char* caption, const std::vector<FileType>& types,
                       std::string& path, int& type, const std::string& directory);

    // CommandTarget
    void openCommand() override { commands_.openCommand(); }
    void reopenCommand() override { commands_.reopenCommand(); }
    void saveCommand() override {
        if (settleSelection())
            commands_.saveCommand();
    }
    void saveAsCommand() override {
        if (settleSelection())
            commands_.saveAsCommand();
    }
    void deleteCommand() override { commands_.deleteCommand(); }
    void exitCommand() override;
    void undoCommand() override;
    void flipCommand(bool horizontal) override;
    void rotateCommand(bool clockwise) override;
    void grayScaleCommand() override;
    void negativeCommand() override;
    void fullScreenCommand() override;
    // Makes the options just read or reset take effect on the window.
    void settingsChanged();
    void loadAllSettings() override;
    void saveAllSettings() override;
    void defaultSettings() override;
    void diagnosis() override;
    void setPositionMode(int mode) override;
    void keyboardScroll(int command) override;
    void openCommandLine() override;
    void cancelOperation() override;
    void activated(bool active) override;
    // Selection area, geometry and clipboard (main_window_edit.cpp, main_window_capture.cpp)
    void newCommand() override { edits_->newImage(); }
    void resizeCommand() override { edits_->resize(); }
    void redimensionCommand() override { edits_->redimension(); }
    void cropCommand() override { edits_->crop(); }
    void undefineCommand() override { edits_->undefine(); }
    void applyAreaCommand() override { edits_->apply(); }
    void cutCommand() override;
    void copyCommand() override;
    void pasteCommand() override;
    void deleteAreaCommand() override { edits_->deleteImage(); }
    void captureCommand(int command) override;
    void zoomCommand(int command) override;
    void folderStepCommand(int direction) override;
    ViewSelection* viewSelection() const { return selection_.get(); }
    EditCommands& edits() { return *edits_; }
    // A detached area asks "Apply detached selection area ?"; false when the user cancelled.
    bool settleSelection();

    // EditUi
    bool askSaveChanges() override { return commands_.askSaveChanges(); }
    bool askSize(bool redimension, bool area, int& width, int& height) override;
    bool askResize(bool area, int width0, int height0, int& width, int& height) override;
    void mainImageChanged(bool sizeChanged, bool modified) override;
    void mainImageUntitled(bool modified) override;

    // Retouch and option dialogs (main_window_retouch.cpp)
    void adjustCommand(int command) override;
    void colorDepthCommand() override;
    void quantizingCommand() override;
    void jpegOptionsCommand() override;
    void filterCommand() override;
    void paletteEntryCommand() override;
    void backgroundColorCommand() override;
    void curvesCommand() override;
    void addTextCommand() override;

    // Many files at once (main_window_runs.cpp, main_window_print.cpp)
    void multipleOpenCommand() override;
    void runPickedCommand() override;
    void slideshowOptionsCommand() override;
    void printerOptionsCommand() override;
    void contactSheetOptionsCommand() override;
    void printCommand() override;
    void printerSetupCommand() override;
    // Dialog 35; true on OK. The printer every print of the run goes to.
    bool runPrintDialog();
    PrinterSelection& printerSelection();
    // Runs the local files of a drop once the drop's own event is over.
    void runDropped(const std::vector<std::string>& names);
    void setDropsAccepted(bool accepted) override;
    void runSlideshow(const std::vector<std::string>& names) override;
    void runBatchCompression(const std::vector<std::string>& names) override;
    void runPrinting(const std::vector<std::string>& names) override;
    void makeContactSheet(const std::vector<std::string>& names) override;
    void afterRun() override;

    // Toolbar, option dialogs and help (main_window_options.cpp)
    void helpContentsCommand() override;
    void aboutCommand() override;
    void interfaceOptionsCommand() override;
    void memoryOptionsCommand() override;
    void deviceCapsCommand() override;
    Toolbar* toolbar() const { return toolbar_; }
    void startToolbar();
    void refreshToolbar();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildMenus();
    void buildAccelerators();
    void measureMenuWidths();
    void connectSettings();
    bool confirmExit();
    void exitProgram();
    bool commandAllowedNow(int number) const;
    // After an edit of the main image: marked changed, the window follows a new size.
    void imageEdited(bool sizeChanged);
    // Runs a dialog that previews into the image, which OK keeps and Cancel puts back.
    void runPreviewDialog(QDialog& dialog, DialogPlacement placement, AdjustSession& session);

    ProgramState& program_;
    FileState files_;
    FileCommands commands_;
    ImageView* view_ = nullptr;
    std::vector<QMenu*> popups_;          // the five pop-ups of the main menu
    std::map<int, QAction*> actions_;     // menu items by command number
    QAction* progressAction_ = nullptr;   // the one item of the progress menus (600)
    bool progressShown_ = false;
    bool shortTitles_ = false;
    bool starting_ = true;
    bool placing_ = false;
    bool exited_ = false;
    int fullMenuWidth_ = 0, shortMenuWidth_ = 0;
    std::vector<std::string> commandLine_;
    std::unique_ptr<FullScreenView> fullScreen_;
    void connectSelection();
    bool capturing_ = false;
    std::unique_ptr<ViewSelection> selection_;
    FolderWalk folderWalk_;
    std::string folderPlaceOf_;  // the file the title's "[3 of 41]" belongs to
    std::unique_ptr<EditCommands> edits_;
    std::unique_ptr<DesktopClipboard> clipboard_;
    bool leavingFullScreen_ = false;
    // The slideshow: shows the loaded slide; waits for the timer or the user (false: stop).
    void showSlide();
    void fullScreenFolderStep(int direction);
    void countFolderLater(int ms);
    // The direction the user chose: +1 the next slide, -1 the previous one.
    int waitForNextSlide(bool canStepBack);
    std::shared_ptr<PrinterSelection> printer_;
    Toolbar* toolbar_ = nullptr;  // a child of the window
};
