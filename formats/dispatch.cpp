#include "formats/dispatch.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "formats/le_bytes.h"
#include "formats/readers.h"
#include "services/messages.h"
#include "services/progress.h"
#include "services/settings.h"

// ---- Identification ----

int probeJpegSignature(DIBImage& image) {
    if (!image.OpenForReading(false))
        return CannotOpen;
    std::uint8_t sig[2];
    std::uint64_t got = image.hFile.Read(sig, 2);
    image.hFile.Close();
    return (got == 2 && sig[0] == 0xFF && sig[1] == 0xD8) ? Jpeg : NoFormat;
}

int probeGif(DIBImage& image) {
    if (!image.OpenForReading(false))
        return CannotOpen;
    FileHandle& f = image.hFile;
    auto finish = [&](int answer) { f.Close(); return answer; };
    auto skipColorTable = [&](std::uint8_t flags) {
        return !(flags & 0x80) || f.Skip(3u * (2u << (flags & 7)));
    };
    std::uint8_t b[9];
    if (f.Read(b, 6) != 6 || b[0] != 'G' || b[1] != 'I' || b[2] != 'F')
        return finish(NoFormat);
    if (f.Read(b, 7) != 7)
        return finish(NoFormat);
    image.probedWidth = le16(b);
    image.probedHeight = le16(b + 2);
    if (!skipColorTable(b[4]))
        return finish(NoFormat);
    for (;;) {
        int c = f.ReadByte();
        if (c < 0 || c == ';')
            return finish(NoFormat);
        if (c == '!') {
            if (f.ReadByte() < 0)
                return finish(NoFormat);
            for (int len; (len = f.ReadByte()) != 0;) {
                if (len < 0 || !f.Skip(std::uint64_t(len)))
                    return finish(NoFormat);
            }
        } else if (c == ',') {
            if (f.Read(b, 9) != 9)
                return finish(NoFormat);
            image.probedWidth = le16(b + 4);
            image.probedHeight = le16(b + 6);
            if (!skipColorTable(b[8]))
                return finish(NoFormat);
            int codeSize = f.ReadByte();
            return finish(codeSize >= 2 && codeSize <= 11 ? Gif : NoFormat);
        }
    }
}

int probeBitmap(DIBImage& image) {
    if (!image.OpenForReading(false))
        return CannotOpen;
    std::uint8_t b[14 + 40];
    std::uint64_t got = image.hFile.Read(b, sizeof b);
    image.hFile.Close();
    if (got < 14)
        return NoFormat;
    image.probedWidth = image.probedHeight = 0;
    if (got >= 14 + 12 && le32(b + 14) == 12) {
        image.probedWidth = static_cast<std::int16_t>(le16(b + 18));
        image.probedHeight = static_cast<std::int16_t>(le16(b + 20));
    } else if (got == sizeof b && le32(b + 14) == 40) {
        image.probedWidth = static_cast<std::int16_t>(le32(b + 18));
        image.probedHeight = static_cast<std::int16_t>(le32(b + 22));
    }
    return (b[0] == 'B' && b[1] == 'M') ? WindowsBmp : NoFormat;
}

namespace {
int probeInOrder(Engine& engine, DIBImage& image, bool withJpegSize) {
    using Test = int (*)(Engine&, DIBImage&);
    const Test tests[] = {
        withJpegSize ? Test([](Engine&, DIBImage& i) { return probeJpegSize(i); })
                     : Test([](Engine&, DIBImage& i) { return probeJpegSignature(i); }),
        [](Engine&, DIBImage& i) { return probeGif(i); },
        [](Engine& e, DIBImage& i) { return probeTarga(e, i); },
        [](Engine&, DIBImage& i) { return probeBitmap(i); },
    };
    for (Test test : tests)
        if (int answer = test(engine, image))
            return answer;
    return NoFormat;
}
}  // namespace

int probeFormat(Engine& engine, DIBImage& image) { return probeInOrder(engine, image, false); }

int probeFormatAndSize(Engine& engine, DIBImage& image, const std::string& path) {
    image.fileName = path;
    image.probedWidth = image.probedHeight = 0;
    return probeInOrder(engine, image, true);
}

// ---- Loading ----

void fitWithin(int w, int h, int boxWidth, int boxHeight, int& outWidth, int& outHeight) {
    auto round = [](double x) { return int(x + 0.5); };
    if (w <= 0 || h <= 0) {
        outWidth = outHeight = 0;
        return;
    }
    int a = round(double(w) * boxHeight / h);   // the width at full box height
    int b = round(double(h) * boxWidth / w);    // the height at full box width
    if (a > boxWidth) {
        outWidth = round(double(w) * b / h);
        outHeight = b;
    } else if (b > boxHeight) {
        outWidth = a;
        outHeight = round(double(h) * a / w);
    } else {
        outWidth = a;
        outHeight = b;
    }
}

namespace {
enum ResizeOnLoadMode { kNever = 101, kOnlyShrink = 102, kOnlyEnlarge = 103, kAlways = 104 };

// Applies the resize-on-load option; false only when the resize ran out of memory.
bool resizeOnLoad(Engine& engine, DIBImage& image) {
    int mode = engine.settings ? int(engine.settings->ResizeOnLoad()) : int(kNever);
    ScreenMetrics screen = host().screenMetrics();
    int boxW = screen.fullScreenWidth, boxH = screen.fullScreenHeight - screen.menuHeight;
    int w = image.Width(), h = image.Height();
    bool wanted = (mode == kOnlyShrink && (w > boxW || h > boxH)) ||
                  (mode == kOnlyEnlarge && (w < boxW || h < boxH)) || mode == kAlways;
    if (!wanted || boxW <= 0 || boxH <= 0)
        return true;
    int nw, nh;
    fitWithin(w, h, boxW, boxH, nw, nh);
    if (nw < 1 || nh < 1) {
        // A sliver rounds one side to nothing: scale by the tighter side and keep a pixel.
        const double scale = std::min(double(boxW) / w, double(boxH) / h);
        nw = std::max(1, int(w * scale + 0.5));
        nh = std::max(1, int(h * scale + 0.5));
    }
    if (nw == w && nh == h)
        return true;
    if (nw < 1 || nh < 1 || nw > kMaxSide || nh > kMaxSide || !image.Resize(nw, nh)) {
        reportNoMemory();
        return false;
    }
    return true;
}

using Reader = bool (*)(Engine&, DIBImage&);
Reader readerFor(int format) {
    switch (format) {
    case WindowsBmp: return readBmp;
    case Gif: return readGif;
    case Jpeg: return readJpeg;
    case Targa: return readTarga;
    default: return nullptr;
    }
}

Reader writerFor(int format) {
    switch (format) {
    case WindowsBmp:
    case Os2Bmp: return writeBmp;
    case Gif: return writeGif;
    case Jpeg: return writeJpeg;
    case Targa: return writeTarga;
    default: return nullptr;
    }
}
}  // namespace

bool loadFile(Engine& engine, DIBImage& image, const std::string& path) {
    image.fileName = path;
    int answer = probeFormat(engine, image);
    if (answer == NoFormat) {
        showWarning("File type is not supported:\n\n%s", path.c_str());
        return false;
    }
    if (answer == CannotOpen) {
        showWarning("Cannot open:\n\n%s", path.c_str());
        return false;
    }
    image.format = answer;
    image.Clear();

    bool ok;
    {
        ScopedAbortRoutine abort([&engine, &image] { abortFileIo(engine, image); });
        image.ioState = IoState::Loading;
        beginBusy();
        ok = readerFor(answer)(engine, image);
        endBusy();
        image.ioState = IoState::Idle;
    }
    image.hFile.Close();
    image.FreeRowBuffer();
    if (ok && image.IsEmpty())
        ok = false;
    if (ok)
        ok = resizeOnLoad(engine, image);
    image.RebuildPalette();
    return ok;
}

// ---- Saving ----

namespace {
// The file a save finally replaces: a symbolic link is followed to its target.
std::string folderOf(const std::string& path);

std::string resolvedTarget(const std::string& path) {
    std::string current = path;
    // A link whose target does not exist yet is followed by hand, so the save creates the
    // target instead of replacing the link; the count stops a loop of links.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        if (char* real = ::realpath(current.c_str(), nullptr)) {
            std::string out = real;
            std::free(real);
            return out;
        }
        std::string link(std::size_t(st.st_size > 0 ? st.st_size : PATH_MAX) + 1, '\0');
        const ssize_t n = ::readlink(current.c_str(), link.data(), link.size());
        if (n <= 0 || std::size_t(n) >= link.size())
            return current;
        link.resize(std::size_t(n));
        current = link[0] == '/' ? link : folderOf(current) + "/" + link;
    }
    return current;
}

std::string folderOf(const std::string& path) {
    std::string::size_type slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseOf(const std::string& path) {
    std::string::size_type slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Kept in a fixed buffer so that a signal handler can read it without allocating; the
// first byte is written last, so the handler sees either "" or the whole path.
char pendingTemp[PATH_MAX + 1] = "";

void setPendingTemp(const std::string& path) {
    pendingTemp[0] = '\0';
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (path.empty() || path.size() > PATH_MAX)
        return;
    std::memcpy(pendingTemp + 1, path.data() + 1, path.size() - 1);
    pendingTemp[path.size()] = '\0';
    std::atomic_signal_fence(std::memory_order_seq_cst);
    pendingTemp[0] = path[0];
}

// Creates a temporary file beside the target with the permissions the target has, or
// would get. -1 when it cannot be created.
int createBesideTarget(const std::string& target, std::string& tempPath) {
    struct stat st;
    if (::stat(target.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return -1;
    // A file the user may not write is not replaced behind its back by the rename.
    if (::access(target.c_str(), F_OK) == 0 && ::access(target.c_str(), W_OK) != 0)
        return -1;
    std::string folder = folderOf(target);
    tempPath = (folder == "/" ? std::string("/") : folder + "/") + "." + baseOf(target) + ".vzXXXXXX";
    int fd = ::mkstemp(tempPath.data());
    if (fd < 0)
        return -1;
    mode_t mode;
    if (::stat(target.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
        // The replacement keeps the old file's owner where the system lets us (as root).
        if (st.st_uid != ::geteuid() || st.st_gid != ::getegid())
            (void)::fchown(fd, st.st_uid, st.st_gid);
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);
    return fd;
}
}  // namespace

bool saveFile(Engine& engine, DIBImage& image, const std::string& path) {
    image.fileName = path;
    const std::string target = resolvedTarget(path);
    std::string tempPath;
    // A device or a pipe is written in place: renaming a file over it would replace the node.
    struct stat st;
    const bool special = ::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
    int fd = special ? ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC) : createBesideTarget(target, tempPath);
    if (!special && fd >= 0)
        setPendingTemp(tempPath);
    if (fd < 0 || !image.hFile.AdoptForWriting(fd)) {
        if (fd >= 0 && !special)
            ::unlink(tempPath.c_str());
        setPendingTemp("");
        showWarning("Cannot create:\n\n%s", path.c_str());
        return false;
    }

    image.ioState = IoState::Saving;
    bool ok = false;
    Reader writer = writerFor(image.format);
    if (!writer) {
        showWarning("File type is not supported:\n\n%s", path.c_str());
    } else {
        ScopedAbortRoutine abort([&engine, &image] { abortFileIo(engine, image); });
        beginBusy();
        ok = writer(engine, image);
        endBusy();
    }
    image.ioState = IoState::Idle;
    image.FreeRowBuffer();
    if (image.hFile.IsOpen() && !image.hFile.Close() && ok) {
        showWarning("Error writing:\n\n%s", path.c_str());
        ok = false;
    }
    if (special)
        return ok;
    if (ok && ::rename(tempPath.c_str(), target.c_str()) != 0) {
        showWarning("Error writing:\n\n%s", path.c_str());
        ok = false;
    }
    if (!ok)
        ::unlink(tempPath.c_str());
    setPendingTemp("");
    return ok;
}

const char* pendingSaveFile() { return pendingTemp; }

void abortFileIo(Engine& engine, DIBImage& image) {
    const bool loading = image.ioState == IoState::Loading;
    if (image.ioState == IoState::Idle)
        return;
    switch (image.format) {
    case WindowsBmp:
    case Os2Bmp: abortBmp(engine, image); break;
    case Gif: abortGif(engine, image); break;
    case Jpeg: loading ? abortJpegRead(engine, image) : abortJpegWrite(engine, image); break;
    case Targa: abortTarga(engine, image); break;
    default: break;
    }
}
