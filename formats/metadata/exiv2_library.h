#pragma once
// The one door to exiv2: it is set up once (its XMP toolkit, its own messages silenced, so
// that the program alone reports a damaged block), and every call into it goes through
// withExiv2, which turns whatever the library throws into false and lets one caller in at a time.

#include <functional>

// Runs body after setting the library up; false when the library threw.
bool withExiv2(const std::function<void()>& body);
