/*
 * Decides, from the settings and the user's answers, whether the quantizing options suit the
 * display and whether the program may close. The quantizing check and the diagnosis read the same
 * two options, but only the check changes them, and only after a Yes. An exit may be asked for
 * twice: the first request can begin the shutdown, and the next then passes without questions.
 */
#include "shell/shell_commands.h"

#include "formats/file_commands.h"
#include "services/messages.h"
#include "services/progress.h"
#include "services/settings.h"

bool checkQuantizingOptions(Settings& settings) {
    enum class Case { None, Palette, Sixteen, TrueColour } which = Case::None;
    const bool quantize = settings.NeedQuantizeRead() != 0, system = settings.UseSysPalette() != 0;
    switch (settings.displayClass()) {
    case DisplayClass::Palette:
        // A palette display wants quantizing on and the system palette off: 1 and 0 pass silently,
        // 1 and 1 bring the question.
        if (!quantize || system)
            which = Case::Palette;
        break;
    case DisplayClass::SixteenColour:
        // Here both options must be on, so either one at 0 brings the question.
        if (!system || !quantize)
            which = Case::Sixteen;
        break;
    case DisplayClass::TrueColour:
        if (quantize)
            which = Case::TrueColour;
        break;
    }
    if (which == Case::None)
        return false;
    if (askYesNo("The current set of quantizing options is not adequate for this graphics mode. "
                 "Would you like it to be automatically changed ?") != kIdYes)
        return false;
    switch (which) {
    case Case::Palette:
        settings.setNeedQuantizeRead(1), settings.setUseSysPalette(0), settings.setNColorsCreatePal(256);
        break;
    case Case::Sixteen:
        settings.setNeedQuantizeRead(1), settings.setUseSysPalette(1), settings.setNColorsCreatePal(16);
        break;
    // Only TrueColour gets here, as None has already returned.
    default:
        settings.setNeedQuantizeRead(0), settings.setUseSysPalette(0), settings.setNColorsCreatePal(256);
        break;
    }
    return true;
}

void showDiagnosis(const Settings& settings, int screenBitsPerPixel) {
    const char* unQuantize = settings.NeedQuantizeRead() ? "" : "UN";
    switch (settings.displayClass()) {
    case DisplayClass::TrueColour:
        // The true colour option counts as checked when NeedQuantizeRead is 0, the reverse of the
        // palette cases below.
        showInfo("Device is in %s color mode. You can set the Quantizing options to TRUE color. "
                 "This option is currently %sCHECKED.",
                 // A 32-bit screen is 24-bit colour with a padding byte: true colour too.
                 screenBitsPerPixel >= 24 ? "TRUE" : "HIGH", settings.NeedQuantizeRead() ? "UN" : "");
        break;
    case DisplayClass::Palette:
        showInfo("Device is in palette mode. You should set the Quantizing options to Palette. "
                 "This option is currently %sCHECKED.",
                 unQuantize);
        break;
    case DisplayClass::SixteenColour:
        showInfo("Device is in 16 color mode. Set Quantizing options to Palette and Windows' 16 colors. "
                 "These are currently %sCHECKED and %sCHECKED.",
                 unQuantize, settings.UseSysPalette() ? "" : "UN");
        break;
    }
}

bool confirmExit(FileCommands& commands, FileState& files, bool operationRunning,
                 const std::function<void()>& stopAndExit) {
    if (isExiting())
        return true;
    // The selection is settled before files.changed is read, so a change made by settling still
    // brings the save question.
    if (!commands.settleSelection())
        return false;
    if (files.changed && !commands.answerSaveChanges(askYesNoCancel("Image was changed, do you wish to save it?")))
        return false;
    if (!operationRunning)
        return true;
    if (askYesNo("Cancel current operation and exit?") != kIdYes)
        return false;
    // The exiting state is entered before stopAndExit, so that the Exit it posts finds isExiting()
    // true. The false below means "not yet": the program closes on that later request.
    beginExit();
    files.changed = false;
    stopAndExit();
    return false;
}
