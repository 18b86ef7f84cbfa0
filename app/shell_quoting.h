#pragma once
// File names as `ls` shows them on a terminal: as they are when the shell would read them
// back unchanged, else quoted so that a copy and paste gives the name again, with control
// characters and bytes that are not text written as $'...' escapes.

#include <string>

std::string shellQuoted(const std::string& name);
