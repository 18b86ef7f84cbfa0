#pragma once
// Inputs whose header declares a picture of more than 4 megapixels are skipped: a file cut
// short still fills the whole picture (missing Targa bytes read as 255), which is correct but
// slow under the sanitizers and tells the fuzzer nothing new.

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "formats/dispatch.h"
#include "platform/test_host.h"
#include "shell/program_state.h"

inline bool declaresHugePicture(const std::uint8_t* data, std::size_t size) {
    static const std::string path = [] {
        char name[] = "/tmp/vuzad-fuzz-probe-XXXXXX";
        ::close(::mkstemp(name));
        return std::string(name);
    }();
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    TestHost quiet;
    ScopedHost installed(quiet);
    ProgramState program;
    DIBImage probe;
    probeFormatAndSize(program.engine, probe, path);
    return std::uint64_t(probe.probedWidth) * std::uint64_t(probe.probedHeight) > (1u << 22);
}
