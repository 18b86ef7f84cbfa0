#pragma once
// A run over many files on several worker threads. Each file passes three steps: one any
// worker takes in any order (a read), one taken in the order of the list, one file at a
// time (deciding what may be written, given what the files before it did), and one in any
// order again (a write). A file may end with a fourth, in list order once every file before
// it is done (giving a written file its name), which whichever worker gets there first
// runs: the worker that wrote it has gone on to another file meanwhile, instead of waiting
// for the files before it. What a file's steps report is kept and shown by the caller's host
// in list order, and the caller hears of each file's outcome in list order too, so a run
// on N workers tells and writes what a run on one does. Each worker has its own engine
// objects, image and host, and keeps its large buffers from one file to the next.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

#include "core/dibimage.h"
#include "formats/engine.h"
#include "platform/recording_host.h"

class WorkerEngine;

// The cores this process may run on (its affinity mask, as nproc counts them).
int availableCores();
// The workers a run of files uses for a --jobs value (0: every available core).
int workerCount(int jobs, int files);

struct WorkerContext {
    Engine& engine;
    DIBImage& image;
};

class FileWorkers {
public:
    // The outcome of a file whose run stopped before its turn.
    static constexpr int kNotReached = -2;
    // The answer of an in-turn step that sends the file on to its last step.
    static constexpr int kGoOn = -1;
    // The answer of a last step whose file ends with the in-order step.
    static constexpr int kInOrder = -3;

    struct Steps {
        std::function<bool(WorkerContext&, int index)> prepare;
        // Under the run's lock; prepared tells whether the first step succeeded.
        std::function<int(WorkerContext&, int index, bool prepared)> inTurn;
        std::function<int(WorkerContext&, int index)> finish;
        // For a file whose last step answered kInOrder, once every file before it is done; on
        // any worker, one file at a time. Its answer is the file's outcome.
        std::function<int(int index)> inOrder;
        // Whether the caller must hear of an outcome before any later file takes its turn
        // (it may then stop the run, and nothing after the file is written).
        std::function<bool(int outcome)> holdsTurn = [](int) { return false; };
        // On the calling thread, in list order, after the file's messages were shown;
        // false stops the run there.
        std::function<bool(int index, int outcome)> deliver;
        // Called on the calling thread while it waits (a desktop pumps its events); false
        // stops the run.
        std::function<bool()> whileWaiting;
    };

    FileWorkers(const Engine& shared, int workers, std::uint32_t fillColor);
    // The number of files delivered.
    int run(int files, Steps& steps);

    // Stops the run: no file takes its turn after this; those past it are still delivered.
    // Not from an in-turn step, which holds the run's lock.
    void stop();
    bool stopped() const { return stop_.load(); }
    // From a step: runs change under the run's lock and wakes what waits in turn.
    void locked(const std::function<void()>& change);
    // From an in-turn step only: waits, letting the last steps of earlier files go on,
    // while busy is true.
    void waitWhile(const std::function<bool()>& busy);

private:
    struct Record {
        std::vector<RecordedMessage> messages;
        int outcome = kNotReached;
        bool done = false;
        bool waitsInOrder = false;  // written, its in-order step to come
    };
    void work(Steps& steps, WorkerEngine& objects, ScreenMetrics screen);
    // Runs the in-order steps whose files are next, unless another worker does so now.
    void runInOrder(Steps& steps, RecordingHost& recorder);

    const Engine& shared_;
    int workers_;
    std::uint32_t fillColor_;
    std::atomic<bool> stop_{false};
    std::atomic<int> next_{0};
    std::mutex mutex_;
    std::condition_variable changed_;
    std::unique_lock<std::mutex>* turnLock_ = nullptr;
    int turn_ = 0;
    int delivered_ = 0;   // the files the caller has heard of
    int heldUntil_ = 0;   // no turn until this many files were delivered
    bool callerBusy_ = false;  // the caller is in whileWaiting
    int orderTurn_ = 0;     // the first file not done in list order
    bool inOrderBusy_ = false;  // a worker runs in-order steps
    int waitingInOrder_ = 0;    // files written whose in-order step is to come
    std::vector<Record> records_;
};
