#pragma once
// A shared library opened when a run first needs it rather than by the loader at start-up, for
// libraries that most runs never call: loading and setting them up cost more than a whole small
// conversion.

// The library of soname, opened once; a library that cannot be opened ends the program with
// the loader's message, as a missing library at start-up did.
void* openLibraryOrExit(const char* soname);

// The address of name in library; a library without it ends the program likewise.
void* librarySymbolOrExit(void* library, const char* soname, const char* name);
