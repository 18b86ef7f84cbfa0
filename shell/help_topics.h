#pragma once
// The help pages by context number: every number a dialog's Help button asks for has a
// page named NNN.html; any other number leads to the contents page.

#include <string>
#include <vector>

struct HelpTopic {
    int context;
    const char* title;
};

// Every context number the dialogs use, in the order the contents page lists them.
const std::vector<HelpTopic>& helpTopics();

inline constexpr const char* kHelpContentsPage = "contents.html";

// The page for a context number: "NNN.html" for a known number, else the contents page.
std::string helpPageFor(int context);
