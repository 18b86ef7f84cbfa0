#include "shell/ui/desktop_app.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

#include "formats/engine.h"
#include "platform/qt/desktop_host.h"
#include "platform/qt/font_warmup.h"
#include "platform/qt/qt_text_rasterizer.h"
#include "platform/qt/size_query_server.h"
#include "platform/size_query.h"
#include "shell/command_table.h"
#include "shell/picture_prefetch.h"
#include "services/messages.h"
#include "services/progress.h"
#include "services/settings_file.h"
#include "shell/shell_commands.h"
#include "shell/ui/image_view.h"
#include "shell/ui/main_window.h"
#include "shell/ui/message_box_dialog.h"
#include "shell/ui/toolbar.h"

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
        if (std::strcmp(arg, "--") == 0)
            namesOnly = true;
        if (!namesOnly && (std::strcmp(arg, "--display") == 0 || std::strncmp(arg, "--display=", 10) == 0)) {
            const char* value = arg[9] == '=' ? arg + 10 : (i + 1 < argc ? argv[++i] : "");
            if (parseDisplayClass(value, options.display))
                options.displayGiven = true;
            else
                options.error = std::string("unknown display class: ") + value;
            continue;
        }
        argv[kept++] = argv[i];
    }
    argv[kept] = nullptr;
    argc = kept;
    return options;
}

std::vector<std::string> fileArguments(int argc, char** argv) {
    std::vector<std::string> files;
    bool namesOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (!namesOnly && std::strcmp(argv[i], "--") == 0)
            namesOnly = true;
        else
            files.push_back(argv[i]);
    }
    return files;
}

namespace {
void traceScrolling(ImageView& view) {
    QElapsedTimer clock;
    clock.start();
    int steps = 0;
    for (int command : {int(kCmdPageRight), int(kCmdPageDown)}) {
        for (QPoint before = view.scrollPosition();; before = view.scrollPosition()) {
            view.scrollByCommand(command);
            if (view.scrollPosition() == before)
                break;
            view.viewport()->repaint();
            ++steps;
        }
    }
    std::fprintf(stderr, "vuzad-azi: scrolled across and down in %lld ms (%d page steps)\n",
                 static_cast<long long>(clock.elapsed()), steps);
}

void startDecodingFirstPicture(PicturePrefetch& prefetch, Settings& settings, const std::vector<std::string>& files) {
    if (files.empty())
        return;
    struct stat st;
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(files.front(), error);
    if (error || files.front().empty() || ::stat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return;  // a folder opens at a picture of its own choosing
    // As the load at start-up reads the file, without replacing one it cannot read.
    clearStickyForStartup(settings);
    if (!readSettingsFile(settings, settingsFilePath()))
        settings.reset(true);
    prefetch.decodeFirstPicture(full.string());
}

DisplayClass displayOfScreen() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return displayClassForDepth(screen ? screen->depth() : 24);
}
}  // namespace

void initDesktopResources() { Q_INIT_RESOURCE(vuzad_azi); }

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
    // The first picture named is decoded while Qt starts and the window is made, under the
    // options of the settings file; its load waits for it, and reads the file as ever when
    // the file, the options or the display turn out otherwise.
    FontConfigurationWarmup fonts;
    Settings startSettings(options.displayGiven ? options.display : DisplayClass::TrueColour);
    Engine startEngine;
    startEngine.settings = &startSettings;
    PicturePrefetch firstPicture(startEngine);
    startDecodingFirstPicture(firstPicture, startSettings, fileArguments(argc, argv));
    QApplication app(argc, argv);
    app.setApplicationName("vuzad-azi");
    initDesktopResources();
    // Qt has taken its own options out of argv by now; what is left names files.
    options.files = fileArguments(argc, argv);

    auto host = std::make_unique<DesktopHost>(MessageBoxDialog::runAlone);
    DesktopHost& desktopHost = *host;
    QtTextRasterizer textRasterizer;
    ProgramState program(std::move(host), options.displayGiven ? options.display : displayOfScreen());
    program.textRasterizer = &textRasterizer;
    // The program-wide tables come first: without them there is no window. The exit status
    // says the start failed, so a script that launches the program can tell.
    if (!program.colorMapper.InitColorMapper() || !program.gifTables.IsReady()) {
        reportNoMemory();
        return 1;
    }

    MainWindow window(program);
    desktopHost.setMainWindow(&window);
    loadSettingsAtStartup(program.settings);
    window.settingsChanged();
    window.prefetch().takeOverDecode(firstPicture);
    program.areaImage.SetUndoEnabled(false);
    window.finishStarting();
    window.show();
    // The toolbar comes with the window, as it did when the first load gave it back after
    // greying it: not only once a window manager activates the window.
    window.toolbar()->showToolbar();

    if (program.settings.AutoQuantize() && checkQuantizingOptions(program.settings))
        saveSettings(program.settings);
    // The sticky options (dialog places, toolbar, background colour) are written at every exit.
    window.onExit = [&program] { saveStickySettings(program.settings); };
    // For the start-up benchmark: when the first image pixels reached the screen.
    // Then, for the scrolling benchmark, page across the picture and down it, painting each step.
    if (!qEnvironmentVariableIsEmpty("VUZAD_AZI_TRACE_PAINT"))
        window.view()->onFirstImagePaint = [&sinceStart, &window] {
            std::fprintf(stderr, "vuzad-azi: first paint after %lld ms\n", static_cast<long long>(sinceStart.elapsed()));
            QTimer::singleShot(0, &window, [&window] { traceScrolling(*window.view()); });
        };
    window.openAfterStart(std::move(options.files));
    // Other programs ask for the image's size on a socket only this user may reach.
    SizeQueryServer sizeQuery([&program] {
        const DIBImage& image = program.mainImage;
        return image.IsEmpty() ? std::pair(0, 0) : std::pair(image.Width(), image.Height());
    });
    sizeQuery.listen(QString::fromStdString(sizeQuerySocketPath()));

    int status = app.exec();
    desktopHost.setMainWindow(nullptr);
    return status;
}
