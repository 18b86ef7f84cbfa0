// Reading a hostile settings file of a few megabytes, and writing a whole settings file.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "services/settings_file.h"

namespace {
// Builds the heading section from the program's own constants, so it follows them when they
// change.
std::string identification() {
    return std::string("[Vuzad Azi for Windows]\nAuthor=") + kProgramAuthor + "\nCopyright=" + kProgramCopyright +
           "\nVersion=" + kProgramVersion + "\n";
}

// Thousands of sections, one huge line, NUL bytes and no final line feed: about 4 MB.
std::string hostileFile(int sections) {
    std::string text = identification();
    text += "[Options]\nJunk=" + std::string(1u << 20, 'x') + "\n";
    // The constructor with a count keeps the NUL bytes as contents; a C string literal would end
    // at the first one.
    text += std::string(1u << 19, '\0') + "\n";
    for (int i = 0; i < sections; ++i) text += "[S" + std::to_string(i) + "]\nKey=" + std::to_string(i) + "\n";
    return text + "[Filters]\nFilter2Spec=1,2,3";
}

class TempFile {
public:
    explicit TempFile(const std::string& text) {
        // mkstemp writes the chosen name over the X's, so this must be a writable array, and path_
        // is copied only after the call.
        char name[] = "/tmp/vuzad-bench-XXXXXX";
        int fd = ::mkstemp(name);
        path_ = name;
        if (fd >= 0) {
            (void)!::write(fd, text.data(), text.size());
            ::close(fd);
        }
    }
    ~TempFile() { ::unlink(path_.c_str()); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

void BM_LoadHostileSettingsFile(benchmark::State& state) {
    const std::string text = hostileFile(int(state.range(0)));
    TempFile file(text);
    for (auto _ : state) {
        // A new object for each round keeps one load from building on the last; its construction
        // is part of the time.
        Settings s;
        benchmark::DoNotOptimize(readSettingsFile(s, file.path()));
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}
// The argument is the number of sections. The long line and the NUL run add a fixed 1.5 MiB, which
// dominates at 1000 sections, while 300000 sections add about 6 MB of short lines.
BENCHMARK(BM_LoadHostileSettingsFile)->Arg(1000)->Arg(100000)->Arg(300000)->Unit(benchmark::kMillisecond);

void BM_SaveSettingsFile(benchmark::State& state) {
    TempFile file("");
    Settings s;
    for (auto _ : state) benchmark::DoNotOptimize(writeSettingsFile(s, file.path()));
}
BENCHMARK(BM_SaveSettingsFile)->Unit(benchmark::kMicrosecond);
}  // namespace
