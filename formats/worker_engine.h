#pragma once
// The program-wide objects of one batch worker. The settings are a copy of the run's (a
// contact sheet sets the JPEG scale per file); the colour mapper and the GIF tables are
// scratch space each read and write fills, so each worker has its own; the list of running
// jobs is the worker's alone.

#include "core/color_mapper.h"
#include "formats/engine.h"
#include "formats/gif_tables.h"
#include "services/settings.h"

class WorkerEngine {
public:
    explicit WorkerEngine(const Engine& shared);
    WorkerEngine(const WorkerEngine&) = delete;
    WorkerEngine& operator=(const WorkerEngine&) = delete;

    Engine engine;

private:
    Settings settings_;
    ColorMapper colorMapper_;
    GifTables gifTables_;
};
