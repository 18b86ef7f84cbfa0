#pragma once
// The desktop program's start-up, event loop and exit.

#include <string>
#include <vector>

#include "services/display_class.h"

struct DesktopOptions {
    bool displayGiven = false;
    DisplayClass display = DisplayClass::TrueColour;
    std::vector<std::string> files;
    std::string error;  // a usage error, when not empty
};

// Takes the program's own options out of argv, so that Qt does not see them (Qt has its
// own "-display"); argc is updated. The files are not filled in here.
DesktopOptions takeDesktopOptions(int& argc, char** argv);
// The names left once Qt has taken its options: every argument, "--" ending options.
std::vector<std::string> fileArguments(int argc, char** argv);

// Makes the resources of resources/vuzad-azi.qrc reachable (":/icons/..."): they live in a
// static library, which the linker would otherwise leave out.
void initDesktopResources();

int runDesktopProgram(int argc, char** argv);
