#pragma once
// The program-wide objects that identification, the readers and the writers use, handed to
// them explicitly. Their owner (the program at start-up, or a test) creates them and fills
// this in; a pointer may be null where its subsystem is not needed.

class Settings;
class ColorMapper;
class GifTables;
struct FileJob;

struct Engine {
    Settings* settings = nullptr;
    ColorMapper* colorMapper = nullptr;
    GifTables* gif = nullptr;
    // The loads and saves running now, the latest first (FileJob::runningBefore links them),
    // so that the window can tell whether its image is being read.
    FileJob* runningJobs = nullptr;
    // Whether a JPEG read keeps the file's coded data (and a hash of its pixels) for a later
    // lossless save; a conversion to a type that cannot take that data turns it off.
    bool keepCodedSource = true;
};
