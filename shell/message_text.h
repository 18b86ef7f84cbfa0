#pragma once
// Text rules of the program's message box and title bar.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class DIBImage;

// Breaks each run without white space that is wider than the box into lines that fit
// (fits tells whether a piece is narrow enough): after the last slash that fits, so that a
// path breaks between its folders, and only where no slash fits at the last character that
// does. A character of several UTF-8 bytes is never split.
std::string breakLongRuns(const std::string& text, const std::function<bool(std::string_view)>& fits);
// The pieces a long run may be broken into: the parts of each run, each with its slash.
std::vector<std::string_view> unbreakablePieces(const std::string& text);

// The main window's title: the program title without an image, else the file name, the
// size and the colour count ("16.7 million" for a true-colour image).
std::string mainWindowTitle(const DIBImage& image, const std::string& fileName);
// The selection rectangle shown in the title while it changes.
std::string areaStatusTitle(int left, int top, int right, int bottom);
