#include "shell/ui/desktop_app.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/qt/desktop_host.h"
#include "shell/messages.h"
#include "shell/progress.h"
#include "shell/settings_file.h"
#include "shell/shell_commands.h"
#include "shell/ui/image_view.h"
#include "shell/ui/main_window.h"

DesktopOptions takeDesktopOptions(int& argc, char** argv) {
    DesktopOptions options;
    if (const char* env = std::getenv("VUZAD_AZI_DISPLAY"); env && *env) {
        if (parseDisplayClass(env, options.display))
            options.displayGiven = true;
        else
            options.error = std::string("unknown display class in VUZAD_AZI_DISPLAY: ") + env;
    }
    int kept = 1;
    bool namesOnly = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (!namesOnly && std::strcmp(arg, "--") == 0) {
            namesOnly = true;
        } else if (!namesOnly && (std::strcmp(arg, "--display") == 0 || std::strncmp(arg, "--display=", 10) == 0)) {
            const char* value = arg[9] == '=' ? arg + 10 : (i + 1 < argc ? argv[++i] : "");
            if (parseDisplayClass(value, options.display))
                options.displayGiven = true;
            else
                options.error = std::string("unknown display class: ") + value;
        } else if (!namesOnly && arg[0] == '-' && arg[1] != '\0') {
            argv[kept++] = argv[i];  // Qt's own options (-platform, -style ...)
        } else {
            options.files.push_back(arg);
        }
    }
    argv[kept] = nullptr;
    argc = kept;
    return options;
}

namespace {
DisplayClass displayOfScreen() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return displayClassForDepth(screen ? screen->depth() : 24);
}
}  // namespace

int runDesktopProgram(int argc, char** argv) {
    QElapsedTimer sinceStart;
    sinceStart.start();
    DesktopOptions options = takeDesktopOptions(argc, argv);
    if (!options.error.empty()) {
        std::fprintf(stderr, "vuzad-azi: %s\n", options.error.c_str());
        return 2;
    }
    // One image pixel is one device pixel: no scaling of the window by the screen's density.
    if (qEnvironmentVariableIsEmpty("QT_ENABLE_HIGHDPI_SCALING") && qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR"))
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication app(argc, argv);
    app.setApplicationName("vuzad-azi");

    DesktopHost desktopHost;
    ScopedHost installed(desktopHost);
    ProgramState program(options.displayGiven ? options.display : displayOfScreen());

    MainWindow window(program);
    desktopHost.setMainWindow(&window);
    loadSettings(program.settings);
    program.mainImage.SetUndoEnabled(program.settings.EnableUndo() != 0);
    program.mainImage.fillColor = program.settings.backgroundColor() & 0xFFFFFF;
    program.areaImage.SetUndoEnabled(false);
    window.finishStarting();
    window.show();

    if (program.settings.AutoQuantize() && checkQuantizingOptions(program.settings))
        saveSettings(program.settings);
    // The sticky options (dialog places, toolbar, background colour) are written at every exit.
    window.onExit = [&program] { saveStickySettings(program.settings); };
    // For the start-up benchmark: when the first image pixels reached the screen.
    if (!qEnvironmentVariableIsEmpty("VUZAD_AZI_TRACE_PAINT"))
        window.view()->onFirstImagePaint = [&sinceStart] {
            std::fprintf(stderr, "vuzad-azi: first paint after %lld ms\n", static_cast<long long>(sinceStart.elapsed()));
        };
    window.openAfterStart(std::move(options.files));

    int status = app.exec();
    desktopHost.setMainWindow(nullptr);
    return status;
}
