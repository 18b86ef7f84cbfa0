#pragma once
// The program-wide objects that identification, the readers and the writers use, handed to
// them explicitly. Their owner (the program at start-up, or a test) creates them and fills
// this in; a pointer may be null where its subsystem is not needed.

class Settings;
class ColorMapper;
class GifTables;

struct Engine {
    Settings* settings = nullptr;
    ColorMapper* colorMapper = nullptr;
    GifTables* gif = nullptr;
};
