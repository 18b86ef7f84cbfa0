#include "formats/dispatch.h"
#include "formats/color_on_read.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "formats/metadata/metadata_check.h"
#include "platform/durable_save.h"
#include "services/messages.h"
#include "services/progress.h"
#include "services/settings.h"

// ---- Identification ----

namespace {
int probeInOrder(Engine& engine, FileJob& job, bool wantSize) {
    for (const FormatRow& row : formatRows()) {
        if (!row.codec->probe)
            continue;
        switch (row.codec->probe(engine, job, wantSize)) {
        case ProbeAnswer::Yes: return row.code;
        case ProbeAnswer::CannotOpen: return CannotOpen;
        case ProbeAnswer::No: break;
        }
    }
    return NoFormat;
}

ProbeResult probeJob(Engine& engine, FileJob& job) {
    const int format = probeInOrder(engine, job, true);
    return ProbeResult{format, job.probedWidth, job.probedHeight, job.probedFlavor ? job.probedFlavor : format,
                       job.pageCount, job.probedTooShort};
}

// Puts the job on the engine's list of running jobs for the length of a read or write.
class JobRunning {
public:
    JobRunning(Engine& engine, FileJob& job, const DIBImage& image) : engine_(engine), job_(job) {
        job.image = &image;
        job.runningBefore = engine.runningJobs;
        engine.runningJobs = &job;
    }
    ~JobRunning() {
        engine_.runningJobs = job_.runningBefore;
        job_.runningBefore = nullptr;
        job_.image = nullptr;
    }
    JobRunning(const JobRunning&) = delete;
    JobRunning& operator=(const JobRunning&) = delete;

private:
    Engine& engine_;
    FileJob& job_;
};
}  // namespace

int probeFormat(Engine& engine, FileJob& job) { return probeInOrder(engine, job, false); }

ProbeResult probeFormatAndSize(Engine& engine, const std::string& path) {
    FileJob job(path);
    return probeJob(engine, job);
}

ProbeResult probeBytes(Engine& engine, std::span<const std::uint8_t> bytes, const std::string& name) {
    FileJob job(name, bytes);
    return probeJob(engine, job);
}

IoState fileIoState(const Engine& engine, const DIBImage& image) {
    for (const FileJob* job = engine.runningJobs; job; job = job->runningBefore)
        if (job->image == &image && job->state != IoState::Idle)
            return job->state;
    return IoState::Idle;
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

bool loadJob(Engine& engine, FileJob& job, DIBImage& image, PictureSize* stored = nullptr) {
    const std::string& path = job.fileName;
    int answer = probeFormat(engine, job);
    if (answer == NoFormat) {
        showWarning("File type is not supported:\n\n%s", path.c_str());
        return false;
    }
    if (answer == CannotOpen) {
        showFileError("Cannot open", path, job.in.openError());
        return false;
    }
    image.SetFormat(answer);
    image.Clear();

    bool ok;
    {
        JobRunning running(engine, job, image);
        ScopedAbortRoutine abort([&engine, &job, &image] { abortFileIo(engine, job, image); });
        job.state = IoState::Loading;
        beginBusy();
        ok = formatRow(answer)->codec->read(engine, job, image);
        endBusy();
        job.state = IoState::Idle;
    }
    job.in.close();
    job.FreeRowBuffer();
    if (ok && image.IsEmpty())
        ok = false;
    if (ok && stored)
        *stored = PictureSize{image.Width(), image.Height()};
    if (ok)
        admitMetadata(image.Metadata(), path);
    if (ok) {
        convertToSrgbOnRead(engine, image, path);
        // The JPEG source is what the read made; a resize below already differs from it.
        sealJpegSource(image);
        ok = resizeOnLoad(engine, image);
    }
    image.RebuildPalette();
    return ok;
}
}  // namespace

bool loadFile(Engine& engine, DIBImage& image, const std::string& path, PictureSize* stored) {
    FileJob job(path);
    return loadJob(engine, job, image, stored);
}

bool loadFilePage(Engine& engine, DIBImage& image, const std::string& path, int page, int* pages,
                  PictureSize* stored) {
    FileJob job(path);
    job.page = page;
    const bool ok = loadJob(engine, job, image, stored);
    if (pages)
        *pages = std::max(job.pageCount, 1);
    return ok;
}

bool loadBytes(Engine& engine, DIBImage& image, std::span<const std::uint8_t> bytes, const std::string& name) {
    FileJob job(name, bytes);
    return loadJob(engine, job, image);
}

// ---- Saving ----

namespace {
// Kept in fixed buffers so that a signal handler can read them without allocating; the
// first byte is written last, so the handler sees either "" or the whole path. Each save
// running at once (one per batch worker) holds a slot of its own.
char pendingTemp[kPendingSaveSlots][PATH_MAX + 1] = {};
std::atomic<bool> slotTaken[kPendingSaveSlots] = {};

void setPendingTemp(char* slot, const std::string& path) {
    slot[0] = '\0';
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (path.empty() || path.size() > PATH_MAX)
        return;
    std::memcpy(slot + 1, path.data() + 1, path.size() - 1);
    slot[path.size()] = '\0';
    std::atomic_signal_fence(std::memory_order_seq_cst);
    slot[0] = path[0];
}

// A slot for the length of one save; with every slot taken the save runs without one.
int takePendingSlot() {
    for (int i = 0; i < kPendingSaveSlots; ++i)
        if (!slotTaken[i].exchange(true))
            return i;
    return -1;
}

void setPendingSlot(int slot, const std::string& path) {
    if (slot >= 0)
        setPendingTemp(pendingTemp[slot], path);
}

void releasePendingSlot(int& slot) {
    if (slot < 0)
        return;
    setPendingTemp(pendingTemp[slot], "");
    slotTaken[slot].store(false);
    slot = -1;
}

// Runs the writer of the image's format on the job's open output and closes it.
bool writeJob(Engine& engine, FileJob& job, DIBImage& image, const std::string& path) {
    job.state = IoState::Saving;
    bool ok = false;
    const FormatRow* row = formatRow(image.GetFormat());
    if (!row || !row->codec->write) {
        showWarning("File type is not supported:\n\n%s", path.c_str());
    } else {
        JobRunning running(engine, job, image);
        ScopedAbortRoutine abort([&engine, &job, &image] { abortFileIo(engine, job, image); });
        beginBusy();
        ok = row->codec->write(engine, job, image);
        endBusy();
    }
    job.state = IoState::Idle;
    job.FreeRowBuffer();
    if (job.out.isOpen() && !job.out.close() && ok) {
        showFileError("Error writing", path, job.out.error());
        ok = false;
    }
    return ok;
}
}  // namespace

bool WrittenFile::write(Engine& engine, DIBImage& image, const std::string& path, bool dropWrittenRows) {
    FileJob job(path);
    job.dropWrittenRows = dropWrittenRows;
    drop();
    path_ = path;
    slot_ = takePendingSlot();
    const std::string target = resolvedSaveTarget(path);
    std::string tempPath;
    // A device or a pipe is written in place: renaming a file over it would replace the node.
    struct stat st;
    const bool special = ::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
    int fd = special ? ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC) : createBesideTarget(target, tempPath);
    const int createError = fd < 0 ? errno : 0;
    const bool unnamed = !special && fd >= 0 && tempPath.empty();
    // A second descriptor outlives the writer's close: the data is flushed and the file
    // named through it.
    const int second = !special && fd >= 0 ? ::fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1;
    if (!special && fd >= 0)
        setPendingSlot(slot_, tempPath);
    if (fd < 0 || (!special && second < 0) || !job.out.adoptForWriting(fd)) {
        if (fd >= 0 && !special && !unnamed)
            ::unlink(tempPath.c_str());
        if (second >= 0)
            ::close(second);
        releasePendingSlot(slot_);
        showFileError("Cannot create", path, createError);
        return false;
    }
    fd_ = second;
    target_ = target;
    tempPath_ = tempPath;
    unnamed_ = unnamed;

    bool ok = writeJob(engine, job, image, path);
    if (special) {
        releasePendingSlot(slot_);
        return ok;
    }
    // The data is on the disk before any name points at it, so a power loss leaves the old
    // file or the new one, never an empty or half one.
    if (ok && !flushFileData(second)) {
        showFileError("Error writing", path, errno);
        ok = false;
    }
    if (!ok)
        drop();
    return ok;
}

WrittenFile::~WrittenFile() { drop(); }

bool WrittenFile::name() {
    if (fd_ < 0) {
        releasePendingSlot(slot_);
        return true;  // written in place, or nothing to name
    }
    bool ok = true;
    if (unnamed_ && !nameWrittenFile(fd_, target_, tempPath_)) {
        showFileError("Error writing", path_, errno);
        ok = false;
    }
    setPendingSlot(slot_, tempPath_);
    if (ok && !tempPath_.empty() && ::rename(tempPath_.c_str(), target_.c_str()) != 0) {
        showFileError("Error writing", path_, errno);
        ok = false;
    }
    if (!ok && !tempPath_.empty())
        ::unlink(tempPath_.c_str());
    // Closed only now: its lock tells a cleanup that the temporary file is in use.
    ::close(fd_);
    fd_ = -1;
    if (ok)
        flushFolder(parentFolderOf(target_));
    releasePendingSlot(slot_);
    return ok;
}

void WrittenFile::drop() {
    if (fd_ >= 0) {
        if (!tempPath_.empty())
            ::unlink(tempPath_.c_str());
        ::close(fd_);
        fd_ = -1;
    }
    releasePendingSlot(slot_);
}

bool saveFile(Engine& engine, DIBImage& image, const std::string& path) {
    WrittenFile written;
    return written.write(engine, image, path, false) && written.name();
}

bool saveFileUnnamed(Engine& engine, DIBImage& image, const std::string& path, WrittenFile& written) {
    const bool ok = written.write(engine, image, path, true);
    image.Clear();
    return ok;
}

bool saveFileDroppingImage(Engine& engine, DIBImage& image, const std::string& path) {
    WrittenFile written;
    return saveFileUnnamed(engine, image, path, written) && written.name();
}

bool saveToDescriptor(Engine& engine, DIBImage& image, int fd, const std::string& name) {
    FileJob job(name);
    const int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (own < 0 || !job.out.adoptForWriting(own)) {
        showFileError("Cannot create", name, errno);
        return false;
    }
    return writeJob(engine, job, image, name);
}

const char* pendingSaveFile(int slot) {
    return slot >= 0 && slot < kPendingSaveSlots ? pendingTemp[slot] : "";
}

void abortFileIo(Engine& engine, FileJob& job, DIBImage& image) {
    if (job.state == IoState::Idle)
        return;
    if (const FormatRow* row = formatRow(image.GetFormat()); row && row->codec->abort)
        row->codec->abort(engine, job, image);
}
