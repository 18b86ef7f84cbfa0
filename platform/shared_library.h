#pragma once
// A shared library opened when a run first needs it rather than by the loader at start-up, for
// libraries that most runs never call: loading and setting them up cost more than a whole small
// conversion.

#include <string>

// The library of soname, or nullptr with the loader's reason in why.
void* openLibrary(const char* soname, std::string& why);

// The address of name in library, or nullptr with the reason in why.
void* librarySymbol(void* library, const char* soname, const char* name, std::string& why);
