#pragma once
// Feeds one fuzz input to loadFile through a temporary file, with a recording host.

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "formats/dispatch.h"
#include "platform/test_host.h"
#include "shell/program_state.h"

// A temporary file for the inputs, made once per caller.
inline std::string makeFuzzFile(const char* pattern) {
    std::string name = pattern;
    ::close(::mkstemp(name.data()));
    return name;
}

inline void writeFuzzFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
}

// The reading options, picked by the input's last byte.
inline void setFuzzReadingOptions(ProgramState& p, int options) {
    p.settings.setNeedQuantizeRead(options & 1);
    p.settings.setUseSysPalette((options >> 1) & 1);
    p.settings.setUseDithering((options >> 2) & 1);
    p.settings.setNColorsCreatePal((options & 8) ? 16 : 256);
}

inline void loadFuzzInput(const std::uint8_t* data, std::size_t size, void (*configure)(ProgramState&) = nullptr) {
    static const std::string path = makeFuzzFile("/tmp/vuzad-fuzz-XXXXXX");
    writeFuzzFile(path, data, size);
    TestHost recording;
    ScopedHost installed(recording);
    ProgramState program;
    if (configure)
        configure(program);
    loadFile(program.engine, program.mainImage, path);
}
