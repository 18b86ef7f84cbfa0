/*
 * Maps dialog context numbers to help page names through one fixed table, which also supplies the
 * ordered list of topics.
 */
#include "shell/help_topics.h"

namespace {
// The order is that of the contents page, not of the numbers, so new rows go where they should be
// listed.
const std::vector<HelpTopic> kTopics = {
    {9, "Opening a file"},
    {10, "Saving a file"},
    {65, "JPEG options"},
    {7, "New image and Redimension"},
    {25, "Resize"},
    {38, "Color Depth and Quantizing options"},
    {48, "Gamma Correction"},
    {44, "Color Balance"},
    {62, "HSV Adjust"},
    {63, "YCbCr Adjust"},
    {43, "Contrast Enhance"},
    {50, "SineH Enhance"},
    {51, "Log Enhance"},
    {47, "Exp Enhance"},
    {75, "Interactive RGB"},
    {49, "Image filters"},
    {40, "Select 24-bit Color"},
    {73, "Select Color Palette Entry"},
    {32, "Add Text"},
    {39, "Contact Sheet Options"},
    {78, "Contact sheet layout"},
    {71, "Multiple File Open"},
    {27, "Slideshow Options"},
    {14, "Print"},
    {56, "Printer Options"},
    {76, "Interface Options"},
    {66, "Memory Options"},
    {68, "Device Caps"},
    {80, "Image information"},
};
}  // namespace

const std::vector<HelpTopic>& helpTopics() { return kTopics; }

std::string helpPageFor(int context) {
    // The number is written without padding, so 9 gives "9.html"; a number not in the table, such
    // as 1, falls through to the contents page.
    for (const HelpTopic& topic : kTopics)
        if (topic.context == context)
            return std::to_string(context) + ".html";
    return kHelpContentsPage;
}
