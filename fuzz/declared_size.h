#pragma once
// Which reader an input reaches, so that each target feeds only its own reader. Inputs whose
// header declares a picture of more than a megapixel are passed over (answer 0): a file cut
// short still fills the whole picture (missing Targa bytes read as 255), which is correct
// but slow under the sanitizers and tells the fuzzer nothing new.

#include <cstdint>

#include "formats/dispatch.h"
#include "formats/engine.h"
#include "fuzz/fuzz_support.h"
#include "platform/test_host.h"

inline int readerFormatOf(const std::uint8_t* data, std::size_t size) {
    TestHost quiet;
    ScopedHost installed(quiet);
    Engine bare;
    const ProbeResult probe = probeBytes(bare, {data, size}, "fuzz input");
    const bool huge = std::uint64_t(probe.width) * std::uint64_t(probe.height) > (1u << 20);
    return huge ? 0 : probe.format;
}
