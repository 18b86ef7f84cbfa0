#pragma once
// Natural order of file names: "img2" before "img10".

#include <string>

// a before b in natural order: runs of digits by value, other characters without case; names
// equal that way are ordered by their bytes, so the order is total.
bool naturalLess(const std::string& a, const std::string& b);
