#pragma once
// Text rules of the program's message box and title bar.

#include <string>

class DIBImage;

// Cuts runs without white space longer than maxRun characters by inserting line feeds
// (at most 29 of them; the rest is left to the box's own word wrapping).
std::string breakLongWords(const std::string& text, int maxRun);

// The longest run the box allows: (text width + half a character) / average character width.
int longestRun(int textWidth, int averageCharWidth);

// The main window's title: the program title without an image, else the file name, the
// size and the colour count ("16.7 million" for a true-colour image).
std::string mainWindowTitle(const DIBImage& image, const std::string& fileName);
// The selection rectangle shown in the title while it changes.
std::string areaStatusTitle(int left, int top, int right, int bottom);
