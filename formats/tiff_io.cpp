/*
 * Supplies the callbacks through which libtiff reads a byte source or builds a file in a vector,
 * and opens handles wired to them. Both open functions first clear the process-wide message
 * handlers, then make short-lived options that carry the allocation limit and the caller's message
 * store. From then on libtiff calls back with the source or the memory file as its client handle.
 * Closing a TIFF handle leaves both untouched, so they stay the caller's to close or use.
 */
#include "formats/tiff_io.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "formats/picture_budget.h"

namespace {

// Only the first error's text is kept, cut to 511 characters by the buffer; later ones are
// dropped, since anyError is already set.
int keepMessage(TIFF*, void* userData, const char*, const char* format, va_list args) {
    auto& messages = *static_cast<TiffMessages*>(userData);
    if (!messages.anyError) {
        char text[512];
        std::vsnprintf(text, sizeof text, format, args);
        messages.firstError = text;
    }
    messages.anyError = true;
    return 1;  // handled: nothing goes to standard error
}

int dropWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// libtiff's own handlers print; every message reaches the handlers of the open file instead.
void silenceGlobalHandlers() {
    // The handlers belong to the whole process, so they are cleared once: a function-local static
    // is initialised a single time, even when several threads open files.
    static const bool silenced = [] {
        TIFFSetErrorHandler(nullptr);
        TIFFSetWarningHandler(nullptr);
        return true;
    }();
    (void)silenced;
}

// libtiff takes these settings over while it opens, so they may be freed right after. The pointer
// to the messages lives on in the handle.
struct OpenOptions {
    explicit OpenOptions(TiffMessages& messages) : options(TIFFOpenOptionsAlloc()) {
        TIFFOpenOptionsSetMaxSingleMemAlloc(options, tmsize_t(tiffAllocationLimit()));
        TIFFOpenOptionsSetErrorHandlerExtR(options, keepMessage, &messages);
        TIFFOpenOptionsSetWarningHandlerExtR(options, dropWarning, nullptr);
    }
    ~OpenOptions() { TIFFOpenOptionsFree(options); }
    OpenOptions(const OpenOptions&) = delete;
    OpenOptions& operator=(const OpenOptions&) = delete;
    TIFFOpenOptions* options;
};

// ---- Reading from a byte source ----

ByteSource& sourceOf(thandle_t h) { return *static_cast<ByteSource*>(h); }

tmsize_t readSource(thandle_t h, void* to, tmsize_t bytes) {
    return bytes <= 0 ? 0 : tmsize_t(sourceOf(h).read(to, std::uint64_t(bytes)));
}

tmsize_t refuseWrite(thandle_t, void*, tmsize_t) { return -1; }

toff_t seekSource(thandle_t h, toff_t offset, int whence) {
    ByteSource& in = sourceOf(h);
    std::uint64_t base = 0;
    if (whence == SEEK_CUR)
        base = in.position();
    else if (whence == SEEK_END)
        base = in.size();
    // The offset is unsigned, so the sum can wrap. From position 100, an offset of -4 arrives as
    // 2^64 - 4 and gives 96, which is below the base and is refused.
    const std::uint64_t target = base + offset;
    return target >= base && in.seek(target) ? target : toff_t(-1);
}

int closeNothing(thandle_t) { return 0; }
toff_t sizeOfSource(thandle_t h) { return sourceOf(h).size(); }
int mapNothing(thandle_t, void**, toff_t*) { return 0; }
void unmapNothing(thandle_t, void*, toff_t) {}

// ---- Writing to memory ----

TiffMemoryFile& memoryOf(thandle_t h) { return *static_cast<TiffMemoryFile*>(h); }

tmsize_t readMemory(thandle_t h, void* to, tmsize_t bytes) {
    TiffMemoryFile& file = memoryOf(h);
    if (bytes <= 0 || file.position >= file.bytes.size())
        return 0;
    const std::size_t n = std::min<std::uint64_t>(std::uint64_t(bytes), file.bytes.size() - file.position);
    std::memcpy(to, file.bytes.data() + file.position, n);
    file.position += n;
    return tmsize_t(n);
}

tmsize_t writeMemory(thandle_t h, void* from, tmsize_t bytes) {
    TiffMemoryFile& file = memoryOf(h);
    if (bytes <= 0)
        return 0;
    // A write inside the buffer overwrites in place, and one past its end grows it. With 8 bytes
    // stored and the position at 20, writing 4 resizes to 24 and leaves bytes 8 to 19 zero.
    const std::uint64_t end = file.position + std::uint64_t(bytes);
    try {
        if (end > file.bytes.size())
            file.bytes.resize(std::size_t(end));
    } catch (const std::bad_alloc&) {
        // The exception must not pass through libtiff's C code, so it becomes a failed write.
        return -1;
    }
    std::memcpy(file.bytes.data() + file.position, from, std::size_t(bytes));
    file.position = end;
    return bytes;
}

toff_t seekMemory(thandle_t h, toff_t offset, int whence) {
    TiffMemoryFile& file = memoryOf(h);
    std::uint64_t base = whence == SEEK_CUR ? file.position : whence == SEEK_END ? file.bytes.size() : 0;
    file.position = base + offset;
    return file.position;
}

toff_t sizeOfMemory(thandle_t h) { return memoryOf(h).bytes.size(); }

}  // namespace

std::uint64_t tiffAllocationLimit() { return std::min<std::uint64_t>(availableMemory(), std::uint64_t(1) << 30); }

TiffHandle openTiffForReading(ByteSource& in, TiffMessages& messages) {
    silenceGlobalHandlers();
    OpenOptions options(messages);
    // 'm': the source is read through its procedures, never mapped.
    return TiffHandle(TIFFClientOpenExt("TIFF", "rm", &in, readSource, refuseWrite, seekSource, closeNothing,
                                        sizeOfSource, mapNothing, unmapNothing, options.options));
}

TiffHandle openTiffForWriting(TiffMemoryFile& file, TiffMessages& messages) {
    silenceGlobalHandlers();
    OpenOptions options(messages);
    return TiffHandle(TIFFClientOpenExt("TIFF", "wm", &file, readMemory, writeMemory, seekMemory, closeNothing,
                                        sizeOfMemory, mapNothing, unmapNothing, options.options));
}
