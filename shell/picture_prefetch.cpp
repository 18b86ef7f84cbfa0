#include "shell/picture_prefetch.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <sys/stat.h>

#include "formats/dispatch.h"
#include "formats/engine.h"
#include "services/long_operation.h"
#include "services/progress.h"
#include "services/settings.h"

std::optional<FileStamp> FileStamp::of(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return FileStamp{std::uint64_t(st.st_dev), std::uint64_t(st.st_ino), std::int64_t(st.st_size),
                     std::int64_t(st.st_mtim.tv_sec), std::int64_t(st.st_mtim.tv_nsec)};
}

namespace {
constexpr int kResizeNever = 101;
}

LoadConditions LoadConditions::of(const Settings& settings, const ScreenMetrics& screen) {
    LoadConditions c;
    c.options.reserve(std::size_t(IntOption::Count));
    for (int i = 0; i < int(IntOption::Count); ++i)
        c.options.push_back(settings.get(IntOption(i)));
    c.display = settings.displayClass();
    // The screen shapes a load only through resize on load.
    if (settings.ResizeOnLoad() != kResizeNever) {
        c.screenWidth = screen.fullScreenWidth;
        c.screenHeight = screen.fullScreenHeight;
        c.menuHeight = screen.menuHeight;
    }
    return c;
}

namespace {
// The host of the decoding thread: it shows nothing, answers every question so that the read
// stops, remembers that anything was said, and turns a cancel into the stop of the read.
class QuietHost : public Host {
public:
    QuietHost(const ScreenMetrics& screen, const std::atomic<bool>& cancelled, std::atomic<int>& percent)
        : screen_(screen), cancelled_(cancelled), percent_(percent) {}
    int messageBox(HostWindow, const std::string&, const std::string&, int style) override {
        said_ = true;
        switch (style & 0x0F) {
        case kMbYesNo: return kIdNo;
        case kMbOk: return kIdOk;
        default: return kIdCancel;
        }
    }
    bool processEvents() override { return cancelled_.load(); }
    ScreenMetrics screenMetrics() const override { return screen_; }
    // The read's percentage, from the end of the title it would show ("NAME-42%").
    void showProgressTitle(const std::string& title) override {
        const std::string::size_type dash = title.find_last_of('-');
        if (dash != std::string::npos)
            percent_ = std::atoi(title.c_str() + dash + 1);
    }
    bool said() const { return said_; }

private:
    ScreenMetrics screen_;
    const std::atomic<bool>& cancelled_;
    std::atomic<int>& percent_;
    bool said_ = false;
};
}  // namespace

struct PicturePrefetch::Decode {
    Decode(const Settings& s, const ScreenMetrics& metrics, const std::string& path) : settings(s), screen(metrics) {
        // The copy reads options only; nothing it does may reach the program's subsystems.
        settings.onEnableUndo = nullptr;
        settings.onAutoQuantize = nullptr;
        settings.onAutoResize = nullptr;
        settings.onThickAreaFrame = nullptr;
        settings.onShowSBars = nullptr;
        settings.onBackgroundColor = nullptr;
        picture.path = path;
        picture.conditions = LoadConditions::of(settings, screen);
    }
    Settings settings;
    ScreenMetrics screen;
    bool awaited = false;  // the first picture's: its load waits for it
    std::atomic<bool> cancelled{false};
    std::atomic<int> percent{0};
    std::mutex mutex;
    std::condition_variable finished;
    Picture picture;  // the thread fills it in under the mutex; path and conditions are fixed
};

PicturePrefetch::~PicturePrefetch() { stopAhead(); }

void PicturePrefetch::stopAhead() {
    if (ahead_)
        ahead_->cancelled = true;
    if (thread_.joinable())
        thread_.join();
    ahead_.reset();
}

void PicturePrefetch::decodeAhead(const std::string& path, const ScreenMetrics& screen) { start(path, screen, false); }

void PicturePrefetch::decodeFirstPicture(const std::string& path) {
    // Before the window there is no screen: a load that fits the picture to it reads the file.
    if (engine_.settings && engine_.settings->ResizeOnLoad() == kResizeNever)
        start(path, ScreenMetrics{}, true);
}

void PicturePrefetch::takeOverDecode(PicturePrefetch& other) {
    stopAhead();
    ahead_ = std::move(other.ahead_);
    thread_ = std::move(other.thread_);
}

void PicturePrefetch::start(const std::string& path, const ScreenMetrics& screen, bool awaited) {
    stopAhead();
    // Reduction to the display's colours works on the program's one colour mapper.
    if (!engine_.settings || engine_.settings->NeedQuantizeRead())
        return;
    if ((kept_ && kept_->path == path) || (shownKnown_ && shownPath_ == path))
        return;
    auto job = std::make_shared<Decode>(*engine_.settings, screen, path);
    job->awaited = awaited;
    ahead_ = job;
    thread_ = std::thread([job] { decode(job); });
}

void PicturePrefetch::decode(std::shared_ptr<Decode> job) {
    QuietHost quiet(job->screen, job->cancelled, job->percent);
    ScopedThreadHost onThisThread(quiet);
    LongOperation operation{LongOperation::ThisThreadOnly{}};
    Engine engine;
    engine.settings = &job->settings;  // no colour mapper, and GIF tables of each read's own
    const std::string& path = job->picture.path;
    const std::optional<FileStamp> before = FileStamp::of(path);
    PictureSize stored;
    auto image = std::make_unique<DIBImage>();
    bool ok = before && loadFile(engine, *image, path, &stored);
    // A file written while it was read may have given a mixture: it is read again when shown.
    ok = ok && !quiet.said() && !job->cancelled && FileStamp::of(path) == before;
    if (!ok)
        image.reset();  // here, under this thread's host
    std::lock_guard lock(job->mutex);
    Picture& p = job->picture;
    p.stamp = before.value_or(FileStamp{});
    p.stored = stored;
    p.usable = ok;
    p.image = std::move(image);
    p.done = true;
    job->finished.notify_all();
}

bool PicturePrefetch::matches(const Picture& held, const std::string& path, const LoadConditions& now) const {
    return held.usable && held.path == path && held.conditions == now && FileStamp::of(path) == held.stamp;
}

bool PicturePrefetch::take(const std::string& path, const ScreenMetrics& screen, DIBImage& image, PictureSize& stored,
                           const Shown& shown) {
    const LoadConditions now = LoadConditions::of(*engine_.settings, screen);
    std::unique_ptr<Picture> found;
    if (ahead_) {
        std::unique_lock lock(ahead_->mutex);
        // A decode still running is given up rather than waited for: the ordinary read shows
        // its progress and can be cancelled, where a wait here could not. The first picture's
        // is left to await, which shows them too.
        if (ahead_->picture.path == path && ahead_->picture.done)
            found = std::make_unique<Picture>(std::move(ahead_->picture));
        else if (ahead_->picture.path == path && ahead_->awaited)
            return false;
    }
    if (!found && kept_ && kept_->path == path)
        found = std::move(kept_);
    stopAhead();
    kept_.reset();
    return useFound(std::move(found), path, now, image, stored, shown);
}

std::optional<bool> PicturePrefetch::await(const std::string& path, const ScreenMetrics& screen, DIBImage& image,
                                           PictureSize& stored, const Shown& shown) {
    if (!ahead_ || !ahead_->awaited || ahead_->picture.path != path)
        return std::nullopt;
    const std::shared_ptr<Decode> job = ahead_;
    beginBusy();
    bool cancelled = false;
    {
        std::unique_lock lock(job->mutex);
        while (!job->picture.done && !cancelled) {
            job->finished.wait_for(lock, std::chrono::milliseconds(20));
            lock.unlock();
            // The title and the pump of a read: a cancel stops the decode.
            cancelled = !reportProgress(job->percent.load(), 100);
            lock.lock();
        }
    }
    endBusy();
    if (cancelled) {
        stopAhead();
        return false;
    }
    auto found = std::make_unique<Picture>(std::move(job->picture));
    stopAhead();
    kept_.reset();
    if (useFound(std::move(found), path, LoadConditions::of(*engine_.settings, screen), image, stored, shown))
        return true;
    return std::nullopt;
}

bool PicturePrefetch::useFound(std::unique_ptr<Picture> found, const std::string& path, const LoadConditions& now,
                               DIBImage& image, PictureSize& stored, const Shown& shown) {
    if (found && matches(*found, path, now)) {
        const bool keep = shown.keep && shownKnown_ && shownPath_ == shown.path && !image.IsEmpty();
        // The shown picture goes where the held one was: kept as the one before, or dropped.
        image.SwapPicture(*found->image);
        image.RebuildPalette();
        if (keep) {
            kept_ = std::make_unique<Picture>();
            kept_->path = shownPath_;
            kept_->stored = shown.stored;
            kept_->stamp = shownStamp_;
            kept_->conditions = shownConditions_;
            kept_->image = std::move(found->image);
            kept_->done = kept_->usable = true;
        }
        stored = found->stored;
        shownPath_ = path;
        shownStamp_ = found->stamp;
        shownConditions_ = found->conditions;
        shownKnown_ = true;
        return true;
    }
    // The caller reads the file now: it is noted as it is before that read, so that a change
    // during the read counts as a change.
    const std::optional<FileStamp> stamp = FileStamp::of(path);
    shownPath_ = path;
    shownStamp_ = stamp.value_or(FileStamp{});
    shownConditions_ = now;
    shownKnown_ = stamp.has_value();
    return false;
}

void PicturePrefetch::cancel() {
    stopAhead();
    kept_.reset();
    shownKnown_ = false;
}

bool PicturePrefetch::holds(const std::string& path) {
    if (kept_ && kept_->path == path)
        return kept_->usable;
    if (!ahead_)
        return false;
    std::lock_guard lock(ahead_->mutex);
    return ahead_->picture.path == path && ahead_->picture.done && ahead_->picture.usable;
}

void PicturePrefetch::waitUntilIdle() {
    if (!ahead_)
        return;
    std::unique_lock lock(ahead_->mutex);
    ahead_->finished.wait(lock, [&] { return ahead_->picture.done; });
}
