#pragma once
// Feeds one fuzz input to loadFile through a temporary file, with a recording host.

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "formats/dispatch.h"
#include "platform/test_host.h"
#include "shell/program_state.h"

inline void loadFuzzInput(const std::uint8_t* data, std::size_t size, void (*configure)(ProgramState&) = nullptr) {
    static const std::string path = [] {
        char name[] = "/tmp/vuzad-fuzz-XXXXXX";
        int fd = ::mkstemp(name);
        ::close(fd);
        return std::string(name);
    }();
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    TestHost recording;
    ScopedHost installed(recording);
    ProgramState program;
    if (configure)
        configure(program);
    loadFile(program.engine, program.mainImage, path);
}
