#pragma once
// The program-wide objects the engine's operations need, handed to them explicitly.
// Their owner (the program at start-up, or a test) creates them and fills this in;
// a pointer may be null where its subsystem is not needed.

class Settings;
class ColorMapper;
class GifTables;
class TargaState;
class YCbCrTables;
class ExpressionEvaluator;

struct Engine {
    Settings* settings = nullptr;
    ColorMapper* colorMapper = nullptr;
    GifTables* gif = nullptr;
    TargaState* targa = nullptr;
    YCbCrTables* ycbcr = nullptr;
    ExpressionEvaluator* evaluator = nullptr;
};
