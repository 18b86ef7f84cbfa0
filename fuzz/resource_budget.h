#pragma once
// What reading one input may cost, in resident memory (a block taken but never written costs
// nothing; the sanitizer's shadow adds an eighth) and in time. An input that reads cleanly
// holds its picture and may cost what that picture costs; any other input (refused, or read
// with a warning) holds no more than what it could show and must stay under the fixed budget
// whatever size it declares.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace resource {

// The fixed budget: what no input under a megabyte may cost unless it holds that picture.
// The time is three seconds of the program times the slowdown of the sanitizers and the
// coverage counters; VUZAD_FUZZ_SECONDS sets another.
inline constexpr std::uint64_t kBudgetBytes = std::uint64_t(300) << 20;
inline constexpr double kSanitizerSlowdown = 2.0;
inline double budgetSeconds() {
    static const double seconds = [] {
        const char* set = std::getenv("VUZAD_FUZZ_SECONDS");
        return set ? std::atof(set) : 3.0 * kSanitizerSlowdown;
    }();
    return seconds;
}

// What a clean picture may add: its block three times over (a progressive JPEG keeps two
// bytes of coefficients for each sample beside the picture itself), and a decode rate far
// slower than any reader's under the sanitizers.
inline constexpr std::uint64_t kPictureCostFactor = 3;
inline constexpr double kSecondsPerPixel = 250e-9;

// Kilobytes of one line of /proc/self/status, 0 when it cannot be read.
inline std::uint64_t statusKilobytes(const char* field) {
    std::uint64_t kb = 0;
    if (std::FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[128];
        const std::size_t length = std::strlen(field);
        while (std::fgets(line, sizeof line, f))
            if (std::strncmp(line, field, length) == 0) {
                kb = std::strtoull(line + length, nullptr, 10);
                break;
            }
        std::fclose(f);
    }
    return kb;
}

// The resident memory and time one input took, from construction to now. The process's peak
// is set back to what it holds now, so the figure is this input's alone (libFuzzer's own
// -rss_limit_mb, which samples the same peak each second, still sees an input that lasts).
class Meter {
public:
    Meter() : start_(std::chrono::steady_clock::now()) {
        if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
            std::fputs("5", f);
            std::fclose(f);
        }
        base_ = statusKilobytes("VmRSS:");
    }
    std::uint64_t peakBytes() const {
        const std::uint64_t high = statusKilobytes("VmHWM:");
        return high > base_ ? (high - base_) * 1024 : 0;
    }
    double seconds() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

private:
    std::chrono::steady_clock::time_point start_;
    std::uint64_t base_ = 0;
};

struct Allowance {
    std::uint64_t bytes;
    double seconds;
};

// pictureBytes and pixels are those of the picture the input really holds: 0 unless it read
// cleanly.
inline Allowance allowanceFor(std::uint64_t pictureBytes, std::uint64_t pixels) {
    return {kBudgetBytes + kPictureCostFactor * pictureBytes, budgetSeconds() + kSecondsPerPixel * double(pixels)};
}

}  // namespace resource
