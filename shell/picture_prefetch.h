#pragma once
// The pictures beside the shown one, ready before they are asked for: the next one in the
// direction the user steps is decoded on a thread of its own while the current one is looked
// at, and the one shown before is kept. At most those two are held besides the shown image.
// A held picture is handed over only while its file is still the one decoded (size,
// modification time, inode) and the options and the screen that shape a load are those it was
// decoded under; otherwise the file is read again as usual.
//
// The decoding thread never shares the program's engine objects: it reads with a copy of the
// settings taken when the decode starts, GIF tables of its own and no colour mapper (a decode
// is started only when reading needs no colour reduction), and it talks to a host and a
// long-operation state of its own, so no message, question, progress title or event pump of
// it ever reaches the window. A decode that would have said anything is thrown away: the
// ordinary load then says it.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "formats/dispatch.h"
#include "core/dibimage.h"
#include "platform/host.h"
#include "services/display_class.h"

class Settings;

// What identifies the content of a file on disk without reading it.
struct FileStamp {
    std::uint64_t device = 0, inode = 0;
    std::int64_t size = 0, seconds = 0, nanoseconds = 0;
    bool operator==(const FileStamp&) const = default;
    static std::optional<FileStamp> of(const std::string& path);
};

// What shapes the result of a load besides the file: every option, the display class and,
// where resize on load is on, the box it fits the picture into.
struct LoadConditions {
    std::vector<std::int16_t> options;
    DisplayClass display = DisplayClass::TrueColour;
    int screenWidth = 0, screenHeight = 0, menuHeight = 0;
    bool operator==(const LoadConditions&) const = default;
    static LoadConditions of(const Settings& settings, const ScreenMetrics& screen);
};

class PicturePrefetch {
public:
    // Decodes with copies of the engine's settings; the engine itself is used on the
    // caller's thread only.
    explicit PicturePrefetch(Engine& engine) : engine_(engine) {}
    ~PicturePrefetch();
    PicturePrefetch(const PicturePrefetch&) = delete;
    PicturePrefetch& operator=(const PicturePrefetch&) = delete;

    // Starts decoding path in the background, in place of any picture ahead held or being
    // decoded; nothing when path is the picture kept or reading it needs colour reduction.
    void decodeAhead(const std::string& path, const ScreenMetrics& screen);
    // The same for the first picture named at start-up, before the window exists: its load
    // waits for this decode (await) where a step would read the file again.
    void decodeFirstPicture(const std::string& path);
    // Takes over the decode another prefetch started (the one made before the window).
    void takeOverDecode(PicturePrefetch& other);
    // The picture in the image before a take: its file, whether it is still as read (so that
    // it may be kept) and the size its file declares.
    struct Shown {
        std::string path;
        bool keep = false;
        PictureSize stored;
    };
    // Puts the held picture of path into image when its decode has finished and it still
    // matches the file and the conditions, and its file's declared size into stored; false
    // otherwise. The shown picture, when it may be kept, is kept as
    // the one before. Whatever else is held is dropped, a running decode cancelled.
    bool take(const std::string& path, const ScreenMetrics& screen, DIBImage& image, PictureSize& stored,
              const Shown& shown);
    // For a load that take left to read the file: when the first picture's decode of path is
    // running, waits for it as a read would take its time, its percentage in the title and a
    // cancel stopping it, then takes it as take does. Empty when there is no such decode or
    // its picture cannot be used (the file is then read as usual); false when cancelled.
    std::optional<bool> await(const std::string& path, const ScreenMetrics& screen, DIBImage& image,
                              PictureSize& stored, const Shown& shown);
    // Drops everything held and cancels a running decode.
    void cancel();

    // Whether a decode of path has finished and its picture is held.
    bool holds(const std::string& path);
    // Waits until no decode runs.
    void waitUntilIdle();

private:
    struct Picture {
        std::string path;
        FileStamp stamp;
        LoadConditions conditions;
        std::unique_ptr<DIBImage> image;  // pixels, format, colours and metadata
        PictureSize stored;
        bool done = false;
        bool usable = false;
    };
    // One decode: its picture, filled in by the thread under the decode's own mutex (so that
    // another prefetch can take it over), and its cancel flag.
    struct Decode;
    static void decode(std::shared_ptr<Decode> job);
    void start(const std::string& path, const ScreenMetrics& screen, bool awaited);
    void stopAhead();
    bool matches(const Picture& held, const std::string& path, const LoadConditions& now) const;
    bool useFound(std::unique_ptr<Picture> found, const std::string& path, const LoadConditions& now,
                  DIBImage& image, PictureSize& stored, const Shown& shown);

    Engine& engine_;
    std::shared_ptr<Decode> ahead_;
    std::thread thread_;
    std::unique_ptr<Picture> kept_;  // the one shown before
    // The file of the picture shown now, as it was when it was read.
    std::string shownPath_;
    FileStamp shownStamp_;
    LoadConditions shownConditions_;
    bool shownKnown_ = false;
};
