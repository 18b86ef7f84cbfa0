/*
 * Points engine at this object's own members where the shared one has them set.
 */
#include "formats/worker_engine.h"

WorkerEngine::WorkerEngine(const Engine& shared) {
    engine.keepCodedSource = shared.keepCodedSource;
    if (shared.settings) {
        settings_ = *shared.settings;
        engine.settings = &settings_;
    }
    if (shared.colorMapper)
        engine.colorMapper = &colorMapper_;
    // A failed Allocate leaves engine.gif unassigned.
    if (shared.gif && gifTables_.Allocate())
        engine.gif = &gifTables_;
}
