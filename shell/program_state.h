#pragma once
// The program-wide objects, created once at start-up (or by a test) and owned here.

#include <memory>

#include "core/color_mapper.h"
#include "core/dibimage.h"
#include "core/selection.h"
#include "retouch/channel_tables.h"
#include "retouch/curves.h"
#include "retouch/expression.h"
#include "retouch/ycbcr.h"
#include "formats/engine.h"
#include "formats/gif_tables.h"
#include "multi/run_state.h"
#include "platform/host.h"
#include "platform/text_rasterizer.h"
#include "services/long_operation.h"
#include "services/settings.h"

struct ProgramState {
    // Without a host the engine talks to whichever is installed (a test's own).
    explicit ProgramState(DisplayClass display = DisplayClass::TrueColour);
    // The program's host, installed for the state's lifetime.
    ProgramState(std::unique_ptr<Host> host, DisplayClass display);
    ~ProgramState();
    // The images take the background colour of the settings as their fill colour (after the
    // settings were read, and when the colour option changes).
    void useBackgroundColor();
    ProgramState(const ProgramState&) = delete;
    ProgramState& operator=(const ProgramState&) = delete;
    // The text service: textRasterizer, else the one makeTextRasterizer makes on first use
    // (a headless run makes its fonts only when it draws text); null when there is none.
    const TextRasterizer* fonts();

    std::unique_ptr<Host> host;
    // Busy count, cancel request, progress title: current while the state lives.
    LongOperation longOperation;
    const TextRasterizer* textRasterizer = nullptr;
    const TextRasterizer* (*makeTextRasterizer)() = nullptr;

    Settings settings;
    ColorMapper colorMapper;
    GifTables gifTables;    // check gifTables.IsReady() at start-up
    Engine engine;
    DIBImage mainImage;
    DIBImage areaImage;
    YCbCrTables ycbcr;
    ExpressionEvaluator evaluator;
    // The curves shared by the colour adjustments and the curves panel, kept for the whole run.
    ChannelTables channelTables;
    // The selection area over the main image; its pixels, once detached, are areaImage.
    Selection selection{mainImage, areaImage, colorMapper, settings};
    // The filter the filter panel shows first: the one it showed last.
    int currentFilter = 0;
    // Channel, ordering and lock of the curves panel, kept between openings.
    CurvePanelState curvePanel;
    // The run over many files, and the list the multiple-open dialog picked for it.
    RunState run;
    FileList pickedFiles;

private:
    Host* previousHost_ = nullptr;
};
