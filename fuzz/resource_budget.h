#pragma once
// What reading one input may cost. Every heap block is counted through the sanitizer's malloc
// hooks, so the figure is the program's own live memory, not the sanitizer's shadow and
// quarantine. An input that reads cleanly holds its picture and may cost what that picture
// costs; any other input (refused, or read with a warning) holds no more than what it could
// show and must stay under the fixed budget whatever size it declares.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <sanitizer/allocator_interface.h>

namespace resource {

// The fixed budget: what no input under a megabyte may cost unless it holds that picture.
// The time is the desktop build's three seconds times the slowdown of the sanitizers and
// the coverage counters; VUZAD_FUZZ_SECONDS sets another.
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

inline std::atomic<std::int64_t> live{0};
inline std::atomic<std::int64_t> peak{0};

inline void onMalloc(const volatile void*, std::size_t size) {
    const std::int64_t now = live.fetch_add(std::int64_t(size), std::memory_order_relaxed) + std::int64_t(size);
    std::int64_t high = peak.load(std::memory_order_relaxed);
    while (now > high && !peak.compare_exchange_weak(high, now, std::memory_order_relaxed)) {
    }
}

inline void onFree(const volatile void* p) {
    if (p)
        live.fetch_sub(std::int64_t(__sanitizer_get_allocated_size(const_cast<const void*>(p))),
                       std::memory_order_relaxed);
}

inline void installCounting() {
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
    if (!installed)
        std::abort();
}

// The memory and time one input took, from construction to now.
class Meter {
public:
    Meter() : start_(std::chrono::steady_clock::now()), base_(live.load()) { peak.store(base_); }
    std::uint64_t peakBytes() const { return std::uint64_t(std::max<std::int64_t>(0, peak.load() - base_)); }
    double seconds() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

private:
    std::chrono::steady_clock::time_point start_;
    std::int64_t base_;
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
