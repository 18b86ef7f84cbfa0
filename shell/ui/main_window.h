#pragma once
// The main window: the five menus built from the command table, the view, the one
// dispatcher of menu, accelerator and posted commands, placement around the image,
// the title, the progress menus, the full-screen view and the exit sequence. The commands
// of each menu are a class of their own, owned here: FileMenu, EditMenu, RetouchMenu,
// OptionsMenu, HelpMenu and WindowRuns (main_window_*.h).

#include <QMainWindow>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "formats/file_commands.h"
#include "platform/qt/desktop_window.h"
#include "shell/animation_play.h"
#include "shell/command_table.h"
#include "shell/key_sets.h"
#include "shell/placement.h"
#include "shell/program_state.h"
#include "shell/ui/help_window.h"

class EditCommands;
class EditMenu;
class FileMenu;
class PicturePrefetch;
class FullScreenView;
class HelpMenu;
class ImageView;
class OptionsMenu;
class PrinterSelection;
class RetouchMenu;
class Toolbar;
class ViewSelection;
class WindowRuns;
class QMenu;
class QTimer;

class MainWindow : public QMainWindow, public DesktopWindow, public WindowCommands {
    Q_OBJECT
public:
    explicit MainWindow(ProgramState& program);
    ~MainWindow() override;

    // Start-up: measure the menu bar, leave the starting state and place the window.
    void finishStarting();
    // The names given on the command line, opened by command 143 once the loop runs.
    void openAfterStart(std::vector<std::string> names);
    // The desktop session is ending (main_window_session.cpp): a changed picture is asked
    // about as Exit asks, when the session lets the program ask. False: the session must wait.
    bool allowEndOfSession(bool mayAsk);
    // Opens a file dropped on the window, asking about a change first.
    void openDropped(const std::string& path);

    void postCommand(int number, long param = 0);
    void dispatch(int number, long param = 0);
    void refreshMenuState();
    MenuState menuState() const;

    void placeWindow();
    // A picture has been read into the main image: the window follows it again (the user's
    // size lasts until now), and one larger than the window opens fitted.
    void pictureLoaded();
    void updateTitle();
    void repaintNow();
    void redrawMain();
    bool progressMenuShown() const { return progressShown_; }
    bool isFullScreenOpen() const { return fullScreen_ != nullptr; }
    // Opens the full-screen view of the image, or paints it again when it is open. In a
    // slideshow Enter and the right button are the run's next slide while the run lasts.
    void showFullScreenView(bool slideshow);
    void setMenuTitles(bool shortTitles);
    bool shortTitlesShown() const { return shortTitles_; }
    // The pop-ups of the main menu, File (0) to Help (4).
    QMenu* popup(int index) const { return popups_.at(std::size_t(index)); }

    ImageView* view() const { return view_; }
    ViewSelection* viewSelection() const { return selection_.get(); }
    FileState& files() { return files_; }
    FileCommands& fileCommands();
    // The pictures decoded ahead of the folder steps (main_window_prefetch.cpp).
    PicturePrefetch& prefetch();
    EditCommands& edits();
    // The printer every print of the program goes to.
    PrinterSelection& printerSelection();
    ProgramState& program() { return program_; }
    ProgramHelp& programHelp() { return programHelp_; }
    QAction* action(int number) const;
    int fullMenuWidth() const { return fullMenuWidth_; }
    int shortMenuWidth() const { return shortMenuWidth_; }
    PlacementInput placementInput() const;
    // Runs once in the exit sequence, before the window closes (the settings are stored there).
    std::function<void()> onExit;

    // The main image changed: the window follows a new size; modified marks it changed.
    void mainImageChanged(bool sizeChanged, bool modified);
    // After an edit of the main image: marked changed, the window follows a new size.
    void imageEdited(bool sizeChanged) { mainImageChanged(sizeChanged, true); }
    // A detached area asks "Apply detached selection area ?"; false when the user cancelled.
    bool settleSelection();
    // Makes the options just read or reset take effect on the window.
    void settingsChanged();
    // Exit: the confirmation, then the exit sequence.
    void exitCommand();

    // DesktopWindow
    QWidget* ownerWidget() override { return this; }
    int menuBarHeight() const override;
    void showProgressTitle(const QString& title) override { setWindowTitle(title); }
    void restoreTitle() override { updateTitle(); }
    void setToolbarEnabled(bool on) override;
    void showProgressMenu(int menu) override;
    void restoreMainMenu() override;
    // Colour tables are drawn directly; the view only needs to be painted again.
    void paletteChanged(const DIBImage& image) override;
    void leaveFullScreen() override;
    int runMessageBox(QWidget* parent, const QString& text, const QString& caption, int style) override;

    // WindowCommands
    void setPositionMode(int command) override;
    void scroll(int command) override;
    void openCommandLine() override;
    void cancelOperation() override;
    void activated(bool active) override;
    void presentDayKey(int command) override;  // main_window_keys.cpp

    // The keys of the set the Interface options choose, and the menus showing them.
    void applyKeySet();
    KeySet keySet() const { return keySet_; }

    // The play of an animated picture (main_window_animation.cpp). The timer waits out the
    // delay of the frame shown; tests stop it and call animationTick() themselves.
    void startAnimation(const std::string& path);
    void stopAnimation();
    void pauseAnimation();
    void nextFrame();
    void animationTick();
    const AnimationPlay& animation() const { return animation_; }
    QTimer* animationTimer() const { return animationTimer_; }

    // The toolbar (main_window_toolbar.cpp)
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
    CommandTargets targets();
    void buildMenus();
    void measureMenuWidths();
    void connectSettings();
    // The selection drawn over the view and the mouse that makes it (main_window_view.cpp).
    void connectSelection();
    bool confirmExit();
    void watchEndOfSession();
    void exitProgram();
    bool commandAllowedNow(int number) const;
    void fullScreenFolderStep(int direction);

    ProgramState& program_;
    FileState files_;
    // The commands of the menus; made after the menus, they outlive the rest of the window.
    std::unique_ptr<FileMenu> file_;
    std::unique_ptr<EditMenu> edit_;
    std::unique_ptr<RetouchMenu> retouch_;
    std::unique_ptr<OptionsMenu> options_;
    std::unique_ptr<WindowRuns> runs_;
    std::unique_ptr<HelpMenu> help_;
    ImageView* view_ = nullptr;
    std::vector<QMenu*> popups_;          // the five pop-ups of the main menu
    std::map<int, QAction*> actions_;     // menu items by command number
    std::vector<QAction*> keyActions_;    // the accelerators in force
    KeySet keySet_ = KeySet::Classic;
    bool keysBuilt_ = false;
    QAction* progressAction_ = nullptr;   // the one item of the progress menus (600)
    bool progressShown_ = false;
    bool shortTitles_ = false;
    bool starting_ = true;
    bool placing_ = false;
    // The user resized or maximised the window: its size stands until the next picture.
    bool userSized_ = false;
    QSize placedSize_;          // the client size the last placement asked for
    bool placedScrolls_ = false;  // whether the picture was larger than that placement
    bool exited_ = false;
    int fullMenuWidth_ = 0, shortMenuWidth_ = 0;
    std::vector<std::string> commandLine_;
    std::unique_ptr<FullScreenView> fullScreen_;
    bool leavingFullScreen_ = false;
    std::unique_ptr<ViewSelection> selection_;
    Toolbar* toolbar_ = nullptr;  // a child of the window
    AnimationPlay animation_;
    QTimer* animationTimer_ = nullptr;  // a child of the window
    void startAnimationTimer();
    void showAnimationFrame();
    ProgramHelp programHelp_;
};
