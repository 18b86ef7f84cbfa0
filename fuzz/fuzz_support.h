#pragma once
// Feeds one fuzz input to the loader from memory, with a recording host.

#include <cstdint>

#include "formats/dispatch.h"
#include "platform/test_host.h"
#include "shell/program_state.h"

// The reading options, picked by the input's last byte.
inline void setFuzzReadingOptions(ProgramState& p, int options) {
    p.settings.setNeedQuantizeRead(options & 1);
    p.settings.setUseSysPalette((options >> 1) & 1);
    p.settings.setUseDithering((options >> 2) & 1);
    p.settings.setNColorsCreatePal((options & 8) ? 16 : 256);
}

inline void loadFuzzInput(const std::uint8_t* data, std::size_t size, void (*configure)(ProgramState&) = nullptr) {
    TestHost recording;
    ScopedHost installed(recording);
    ProgramState program;
    if (configure)
        configure(program);
    loadBytes(program.engine, program.mainImage, {data, size}, "fuzz input");
}
