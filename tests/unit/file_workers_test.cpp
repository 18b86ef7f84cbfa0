#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "formats/engine.h"
#include "multi/file_workers.h"
#include "platform/test_host.h"
#include "services/messages.h"

namespace {
using Outcomes = std::vector<std::pair<int, int>>;

// Six files: file 0's first step waits until 1, 2 and 3 have done theirs, so that workers
// finish out of order whenever there are four; every third file stops in its turn.
struct OrderProbe {
    explicit OrderProbe(int workers) : waitForOthers(workers >= 4) {}

    FileWorkers::Steps steps() {
        FileWorkers::Steps s;
        s.prepare = [this](WorkerContext&, int i) {
            showWarning("read %d", i);
            std::unique_lock<std::mutex> lock(mutex);
            if (i >= 1 && i <= 3 && ++othersRead == 3)
                changed.notify_all();
            if (i == 0 && waitForOthers)
                changed.wait(lock, [this] { return othersRead == 3; });
            return i != 4;
        };
        s.inTurn = [](WorkerContext&, int i, bool read) {
            showWarning("turn %d %s", i, read ? "read" : "unread");
            return i % 3 == 1 ? 100 + i : FileWorkers::kGoOn;
        };
        s.finish = [](WorkerContext&, int i) {
            showWarning("wrote %d", i);
            return i;
        };
        s.deliver = [this](int i, int outcome) {
            delivered.push_back({i, outcome});
            return i != stopAfter;
        };
        return s;
    }

    bool waitForOthers;
    int stopAfter = -1;
    std::mutex mutex;
    std::condition_variable changed;
    int othersRead = 0;
    Outcomes delivered;
};

std::vector<std::string> texts(const TestHost& host) {
    std::vector<std::string> out;
    for (const auto& m : host.messages)
        out.push_back(m.text);
    return out;
}
}  // namespace

// Whatever the number of workers, each file's messages and outcome reach the run's host in
// list order, and a stop at one file shows nothing of the files after it.
TEST(FileWorkers, MessagesAndOutcomesComeInListOrder) {
    const std::vector<std::string> all = {"read 0", "turn 0 read", "wrote 0", "read 1", "turn 1 read",
                                          "read 2", "turn 2 read", "wrote 2", "read 3", "turn 3 read",
                                          "wrote 3", "read 4", "turn 4 unread", "read 5", "turn 5 read",
                                          "wrote 5"};
    const Outcomes outcomes = {{0, 0}, {1, 101}, {2, 2}, {3, 3}, {4, 104}, {5, 5}};
    for (int workers : {1, 2, 4, 6, 16}) {
        SCOPED_TRACE(workers);
        TestHost host;
        ScopedHost installed(host);
        Engine engine;
        FileWorkers run(engine, workers, 0);
        OrderProbe probe(workers);
        FileWorkers::Steps steps = probe.steps();
        EXPECT_EQ(run.run(6, steps), 6);
        EXPECT_EQ(texts(host), all);
        EXPECT_EQ(probe.delivered, outcomes);

        TestHost stoppedHost;
        ScopedHost second(stoppedHost);
        OrderProbe stopping(workers);
        stopping.stopAfter = 2;
        FileWorkers::Steps stopSteps = stopping.steps();
        EXPECT_EQ(run.run(6, stopSteps), 3);
        EXPECT_EQ(texts(stoppedHost), std::vector<std::string>(all.begin(), all.begin() + 8));
        EXPECT_EQ(stopping.delivered, Outcomes(outcomes.begin(), outcomes.begin() + 3));
    }
}

// A file whose last part waits for the files before it (a name taken in list order) leaves its
// worker free: while file 0 is still being written, the other worker writes 1, 2 and 3. The
// in-order parts still run in list order, each once, their messages after the file's own.
TEST(FileWorkers, AFileWaitingForItsTurnInOrderLeavesItsWorkerFree) {
    TestHost host;
    ScopedHost installed(host);
    Engine engine;
    FileWorkers run(engine, 2, 0);
    std::mutex mutex;
    std::condition_variable changed;
    bool thirdWritten = false;
    bool firstWaitedInVain = false;
    std::vector<int> inOrder;
    Outcomes delivered;
    FileWorkers::Steps steps;
    steps.prepare = [](WorkerContext&, int) { return true; };
    steps.inTurn = [](WorkerContext&, int, bool) { return FileWorkers::kGoOn; };
    steps.finish = [&](WorkerContext&, int i) {
        std::unique_lock<std::mutex> lock(mutex);
        if (i == 0)
            firstWaitedInVain = !changed.wait_for(lock, std::chrono::seconds(10), [&] { return thirdWritten; });
        if (i == 3) {
            thirdWritten = true;
            changed.notify_all();
        }
        showWarning("wrote %d", i);
        return FileWorkers::kInOrder;
    };
    steps.inOrder = [&](int i) {
        inOrder.push_back(i);
        showWarning("named %d", i);
        return 10 + i;
    };
    steps.deliver = [&](int i, int outcome) {
        delivered.push_back({i, outcome});
        return true;
    };
    EXPECT_EQ(run.run(5, steps), 5);
    EXPECT_FALSE(firstWaitedInVain) << "the second worker waited for file 0";
    EXPECT_EQ(inOrder, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(texts(host), (std::vector<std::string>{"wrote 0", "named 0", "wrote 1", "named 1", "wrote 2", "named 2",
                                                     "wrote 3", "named 3", "wrote 4", "named 4"}));
    EXPECT_EQ(delivered, (Outcomes{{0, 10}, {1, 11}, {2, 12}, {3, 13}, {4, 14}}));
}

TEST(FileWorkers, CountsTheCoresOfTheAffinityMask) {
    EXPECT_GE(availableCores(), 1);
    EXPECT_EQ(workerCount(8, 3), 3) << "more workers than files";
    EXPECT_EQ(workerCount(2, 10), 2);
    EXPECT_EQ(workerCount(0, 1000), std::min(availableCores(), 1000));
    EXPECT_EQ(workerCount(4, 0), 1);
}
