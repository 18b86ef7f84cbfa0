/*
 * Passes a list of files through the caller's steps on several threads, while the calling thread
 * receives the outcomes in list order. Workers draw indexes from next_; turn_, orderTurn_ and
 * delivered_ then move along the same list for the in-turn step, the in-order step and the
 * delivery. One mutex guards this state, and one condition variable serves waiters with different
 * conditions, which is why changes wake all of them. run resets the state, starts the workers,
 * delivers, and joins them before it returns, so the steps need to live no longer than that call.
 */
#include "multi/file_workers.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include <sched.h>

#include "formats/worker_engine.h"
#include "platform/block.h"
#include "services/long_operation.h"

int availableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // The call can fail, for one when the system's mask is larger than cpu_set_t;
    // hardware_concurrency may then answer 0, hence the floor of 1.
    if (::sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

int workerCount(int jobs, int files) {
    // No more workers than files: 8 jobs for 3 files give 3. No files still give 1.
    const int wanted = jobs > 0 ? jobs : availableCores();
    return std::max(1, std::min(wanted, files));
}

FileWorkers::FileWorkers(const Engine& shared, int workers, std::uint32_t fillColor)
    : shared_(shared), workers_(std::max(1, workers)), fillColor_(fillColor) {}

void FileWorkers::stop() {
    // The flag is atomic but is set under the lock, so a worker cannot test it, miss the wake-up
    // and then sleep.
    locked([this] { stop_.store(true); });
}

void FileWorkers::locked(const std::function<void()>& change) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Runs with the mutex held, so change must not call locked or stop itself: the mutex is
        // not recursive.
        change();
    }
    changed_.notify_all();
}

// Uses the lock that work holds around the in-turn step; outside that step turnLock_ is null.
// Waiting releases the mutex, but turn_ stays put, so no later file takes its turn meanwhile.
void FileWorkers::waitWhile(const std::function<bool()>& busy) { changed_.wait(*turnLock_, [&] { return !busy(); }); }

void FileWorkers::work(Steps& steps, WorkerEngine& objects, ScreenMetrics screen) {
    RecordingHost recorder(stop_, screen);
    ScopedThreadHost talkTo(recorder);
    // The worker's reads and writes keep their progress and abort routine to themselves.
    LongOperation progress{LongOperation::ThisThreadOnly{}};
    ScopedBlockReuse reuse;
    DIBImage image;
    image.SetUndoEnabled(false);
    image.SetFillColor(fillColor_);
    WorkerContext context{objects.engine, image};
    const int files = int(records_.size());
    // After a stop the remaining indexes are still drawn and pass their turns without work.
    // Otherwise a worker waiting for a later turn would never wake.
    for (int index = next_++; index < files; index = next_++) {
        Record& record = records_[std::size_t(index)];
        recorder.recordInto(&record.messages);
        const bool prepared = !stopped() && steps.prepare(context, index);
        int outcome = kNotReached;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [&] {
                // A stop lifts the holds but not the order: turn_ must still reach this index.
                return turn_ == index && ((delivered_ >= heldUntil_ && !callerBusy_) || stopped());
            });
            turnLock_ = &lock;
            if (!stopped())
                outcome = steps.inTurn(context, index, prepared);
            turnLock_ = nullptr;
            if (outcome != kGoOn && outcome != kNotReached && steps.holdsTurn(outcome))
                heldUntil_ = index + 1;
            ++turn_;
        }
        changed_.notify_all();
        if (outcome == kGoOn)
            outcome = stopped() ? kNotReached : steps.finish(context, index);
        // Recording ends before the record is marked done, because the caller reads the messages
        // without the lock from then on.
        recorder.recordInto(nullptr);
        image.Clear();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (outcome == kInOrder) {
                // The record is not done yet; the worker that runs its in-order step completes it.
                record.waitsInOrder = true;
                ++waitingInOrder_;
            } else {
                record.outcome = outcome;
                record.done = true;
            }
        }
        changed_.notify_all();
        runInOrder(steps, recorder);
        // Written files wait on the disk for their names, a few at a time: with as many
        // waiting as there are workers, this one helps or waits before it takes another.
        std::unique_lock<std::mutex> lock(mutex_);
        while (waitingInOrder_ > workers_) {
            changed_.wait(lock);
            // runInOrder takes the mutex itself, so it must be free here.
            lock.unlock();
            runInOrder(steps, recorder);
            lock.lock();
        }
    }
}

// Goes on from orderTurn_ up to the first file that is neither done nor waiting. With 0 done, 1
// waiting, 2 unfinished and 3 waiting, it runs 1 and stops at 2; the worker that completes 2 takes
// up 3. The flag keeps a single runner although the lock is dropped during each step.
void FileWorkers::runInOrder(Steps& steps, RecordingHost& recorder) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (inOrderBusy_)
        return;  // that worker sees the files this one finished
    inOrderBusy_ = true;
    const int files = int(records_.size());
    while (orderTurn_ < files) {
        Record& record = records_[std::size_t(orderTurn_)];
        if (record.waitsInOrder) {
            lock.unlock();
            recorder.recordInto(&record.messages);
            const int outcome = steps.inOrder(orderTurn_);
            recorder.recordInto(nullptr);
            lock.lock();
            record.waitsInOrder = false;
            record.outcome = outcome;
            record.done = true;
            --waitingInOrder_;
            changed_.notify_all();
        } else if (!record.done) {
            break;
        }
        ++orderTurn_;
    }
    // Cleared under the same hold of the lock as the last look at the records, so a file marked
    // later finds the flag down and its worker runs it.
    inOrderBusy_ = false;
}

int FileWorkers::run(int files, Steps& steps) {
    // Sized once, before the threads start, so references to records stay valid throughout the
    // run.
    records_.assign(std::size_t(std::max(0, files)), Record{});
    next_ = 0;
    turn_ = 0;
    delivered_ = 0;
    heldUntil_ = 0;
    orderTurn_ = 0;
    inOrderBusy_ = false;
    waitingInOrder_ = 0;
    stop_ = false;
    const ScreenMetrics screen = host().screenMetrics();
    // Made here, before any worker runs: the window may change the settings while it waits.
    std::vector<std::unique_ptr<WorkerEngine>> engines;
    for (int i = 0; i < std::min(workers_, files); ++i)
        engines.push_back(std::make_unique<WorkerEngine>(shared_));
    std::vector<std::thread> threads;
    // The threads refer to elements of engines, which is complete by now and outlives them.
    for (auto& objects : engines)
        threads.emplace_back([this, &steps, &objects, screen] { work(steps, *objects, screen); });

    int delivered = 0;
    for (; delivered < files; ++delivered) {
        Record& record = records_[std::size_t(delivered)];
        std::unique_lock<std::mutex> lock(mutex_);
        while (!record.done) {
            if (!steps.whileWaiting) {
                changed_.wait(lock, [&] { return record.done; });
                break;
            }
            // Wakes on any change and after at most about 30 ms, so whileWaiting keeps being
            // called while a file takes long.
            changed_.wait_for(lock, std::chrono::milliseconds(30));
            if (record.done)
                break;
            // While the caller handles its events (a question whether to stop, perhaps) no
            // file takes its turn, so nothing is written that an answer would have kept.
            callerBusy_ = true;
            lock.unlock();
            const bool goOn = steps.whileWaiting();
            lock.lock();
            callerBusy_ = false;
            changed_.notify_all();
            if (!goOn) {
                // Set directly, as stop() would lock the mutex already held here. The loop goes on
                // until this record is done, perhaps as kNotReached.
                stop_.store(true);
                changed_.notify_all();
            }
        }
        lock.unlock();
        if (record.outcome == kNotReached)
            break;
        replayMessages(record.messages);
        const bool goOn = steps.deliver(delivered, record.outcome);
        // The stop comes before delivered_ moves, so a file held back for this answer finds the
        // run stopped when it wakes.
        if (!goOn)
            stop();
        locked([&] { delivered_ = delivered + 1; });
        if (!goOn) {
            ++delivered;
            break;
        }
    }
    // Joined after an early end too, since the threads still use the steps, records and engines.
    for (std::thread& t : threads)
        t.join();
    return delivered;
}
