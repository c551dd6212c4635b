// The seam's worker pool: lanes, promotion, waiting, and what happens to queued work at the end.
#include <gtest/gtest.h>

#include <sched.h>

#include <atomic>
#include <condition_variable>
#include <thread>
#include <chrono>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "platform/detail/worker_pool.h"

namespace {

using gw::detail::WorkerPool;
using Lane = WorkerPool::Lane;
using namespace std::chrono_literals;

/// Holds a worker busy until released, so that what is queued behind it stays queued.
struct Gate {
    // Guards `open`, which the waiting worker and the releasing thread share.
    std::mutex m;
    std::condition_variable cv;
    bool open = false;
    // Atomic because tests poll it without the lock. True means that a worker has taken the task,
    // not that it has got through.
    std::atomic<bool> entered{false};
    void pass() {
        entered = true;
        std::unique_lock lock(m);
        // The condition is checked under the lock before sleeping, so a release that came first is
        // not missed. The gate stays open, and later tasks walk straight through.
        cv.wait(lock, [&] { return open; });
    }
    void release() {
        {
            std::lock_guard lock(m);
            // Changed under the lock, or a worker that has just found it false could go to sleep
            // after the notification and never wake.
            open = true;
        }
        cv.notify_all();
    }
};

TEST(WorkerPool, EveryTaskRunsOnceAcrossManyThreads) {
    WorkerPool pool(4);
    std::atomic<int> sum{0};
    std::vector<WorkerPool::Ticket> tickets;
    // Odd numbers go to Now and even ones to Soon. `i` is captured by value because the loop has
    // moved on by the time the task runs.
    for (int i = 1; i <= 1000; ++i) tickets.push_back(pool.submit(i % 2 ? Lane::Now : Lane::Soon, [&sum, i] { sum += i; }));
    ASSERT_TRUE(pool.waitFor(tickets, 60s));
    // 1 + 2 + ... + 1000 = 1000 * 1001 / 2 = 500500; a task lost or run twice would normally
    // change the sum.
    EXPECT_EQ(sum.load(), 500500);
    for (const auto& t : tickets) EXPECT_TRUE(pool.done(t));
}

TEST(WorkerPool, NowRunsBeforeSoonAndSoonBeforeLater) {
    WorkerPool pool(2);  // two threads, one of them held: the other takes tasks one at a time
    Gate gate;
    auto hold = pool.submit(Lane::Now, [&] { gate.pass(); });
    while (!gate.entered) std::this_thread::yield();
    // Holds the second thread too, so that all five tasks are queued before the first of them can
    // start.
    Gate gate2;
    auto hold2 = pool.submit(Lane::Now, [&] { gate2.pass(); });
    while (!gate2.entered) std::this_thread::yield();
    std::mutex m;
    std::vector<int> order;
    auto note = [&](int v) {
        // `v` is copied, since note's parameter is gone when the task runs; the mutex and the list
        // outlive it and are taken by reference.
        return [&, v] {
            std::lock_guard lock(m);
            order.push_back(v);
        };
    };
    // Submitted as 5, 3, 1, 4, 2 and expected as 1 to 5: the lane decides first, and within a lane
    // the order of submission.
    std::vector<WorkerPool::Ticket> t;
    t.push_back(pool.submit(Lane::Later, note(5)));
    t.push_back(pool.submit(Lane::Soon, note(3)));
    t.push_back(pool.submit(Lane::Now, note(1)));
    t.push_back(pool.submit(Lane::Soon, note(4)));
    t.push_back(pool.submit(Lane::Now, note(2)));
    // Only one thread is let go. With both free, two tasks could finish in either order and the
    // list would prove nothing.
    gate2.release();
    ASSERT_TRUE(pool.waitFor(t, 60s));
    gate.release();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST(WorkerPool, PromotedTaskOvertakesTheQueue) {
    WorkerPool pool(2);
    Gate gate, gate2;
    auto hold = pool.submit(Lane::Now, [&] { gate.pass(); });
    auto hold2 = pool.submit(Lane::Now, [&] { gate2.pass(); });
    while (!gate.entered || !gate2.entered) std::this_thread::yield();
    std::vector<int> order;
    std::mutex m;
    std::vector<WorkerPool::Ticket> soon;
    for (int i = 0; i < 5; ++i)
        soon.push_back(pool.submit(Lane::Soon, [&, i] {
            std::lock_guard lock(m);
            order.push_back(i);
        }));
    // Task 3 moves ahead of the Soon tasks still queued, while the others keep their order: 3, 0,
    // 1, 2, 4.
    pool.promote(soon[3]);
    gate2.release();
    ASSERT_TRUE(pool.waitFor(soon, 60s));
    gate.release();
    EXPECT_EQ(order, (std::vector<int>{3, 0, 1, 2, 4}));
}

TEST(WorkerPool, WorkAheadLeavesAThreadForUrgentWork) {
    WorkerPool pool(2);
    Gate gate;
    std::atomic<int> ahead{0};
    pool.submit(Lane::Soon, [&] {
        ++ahead;
        gate.pass();
    });
    pool.submit(Lane::Later, [&] {
        ++ahead;
        gate.pass();
    });
    while (!gate.entered) std::this_thread::yield();
    // Both threads busy with work ahead would leave this waiting until the gate opens.
    std::atomic<bool> ran{false};
    const WorkerPool::Ticket now = pool.submit(Lane::Now, [&] { ran = true; });
    EXPECT_TRUE(pool.waitFor({&now, 1}, 60s));
    EXPECT_TRUE(ran.load());
    // Two tasks of work ahead were submitted but only one has begun; the other thread was kept for
    // the Now task.
    EXPECT_EQ(ahead.load(), 1);
    gate.release();
}

TEST(WorkerPool, WaitingTimesOutWhileATaskRuns) {
    WorkerPool pool(2);
    Gate gate;
    const WorkerPool::Ticket t = pool.submit(Lane::Now, [&] { gate.pass(); });
    // Holds whether the task has reached the gate or has not started yet, so there is no need to
    // wait for `entered`.
    EXPECT_FALSE(pool.waitFor({&t, 1}, 20ms));
    EXPECT_FALSE(pool.done(t));
    gate.release();
    EXPECT_TRUE(pool.waitFor({&t, 1}, 60s));
}

TEST(WorkerPool, WithOneThreadTheCallerDoesTheWork) {
    // A pool of one has no worker thread: tasks run inside the caller's own submit, waitFor or
    // runAhead, which is why plain ints will do here.
    WorkerPool pool(1);
    int later = 0, soon = 0, now = 0;
    EXPECT_FALSE(pool.submit(Lane::Later, [&] { ++later; })) << "a write runs at once, no ticket";
    EXPECT_EQ(later, 1);
    const WorkerPool::Ticket s = pool.submit(Lane::Soon, [&] { ++soon; });
    const WorkerPool::Ticket n = pool.submit(Lane::Now, [&] { ++now; });
    EXPECT_EQ(now + soon, 0) << "nothing runs behind the caller's back";
    // Waiting for a Now task is what runs it.
    EXPECT_TRUE(pool.waitFor({&n, 1}, 60s));
    EXPECT_EQ(now, 1);
    EXPECT_FALSE(pool.waitFor({&s, 1}, 1ms)) << "Soon work waits until it is asked for";
    EXPECT_EQ(soon, 0);
    // Promotion makes it urgent, so the next wait runs it instead of timing out.
    pool.promote(s);
    EXPECT_TRUE(pool.waitFor({&s, 1}, 60s));
    EXPECT_EQ(soon, 1);
}

// The caller's spare time does the work ahead: urgent work first, then in order, one task at least
// and none begun once the time given is up; a pool with workers leaves that work to them.
TEST(WorkerPool, WithOneThreadWorkAheadRunsInTheTimeGiven) {
    WorkerPool pool(1);
    std::vector<int> order;
    std::vector<WorkerPool::Ticket> soon;
    for (int i = 1; i <= 3; ++i) soon.push_back(pool.submit(Lane::Soon, [&order, i] { order.push_back(i); }));
    const WorkerPool::Ticket now = pool.submit(Lane::Now, [&] { order.push_back(0); });
    // Even with no time to spend one task runs, and it is the Now task although it was submitted
    // last.
    EXPECT_EQ(pool.runAhead(0us), 1);
    EXPECT_EQ(order, std::vector<int>{0});
    EXPECT_TRUE(pool.done(now));
    EXPECT_EQ(pool.runAhead(0us), 1);
    EXPECT_TRUE(pool.done(soon[0]));
    EXPECT_FALSE(pool.done(soon[1]));
    EXPECT_TRUE(pool.cancel(soon[2]));
    // soon[0] has run and soon[2] is cancelled, so only soon[1] is left to count.
    EXPECT_EQ(pool.runAhead(60s), 1) << "a cancelled task is not run";
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(pool.runAhead(60s), 0);

    WorkerPool workers(2);
    Gate gate;
    const WorkerPool::Ticket busy = workers.submit(Lane::Soon, [&] { gate.pass(); });
    while (!gate.entered) std::this_thread::yield();
    // The gated task already takes up the one thread that may do work ahead, so this one stays
    // queued.
    const WorkerPool::Ticket queued = workers.submit(Lane::Soon, [] {});
    EXPECT_EQ(workers.runAhead(60s), 0) << "the caller took a task from the workers";
    EXPECT_FALSE(workers.done(queued)) << "work ahead leaves one thread free, so it waits";
    gate.release();
    const WorkerPool::Ticket both[] = {busy, queued};
    EXPECT_TRUE(workers.waitFor(both, 60s));
}

TEST(WorkerPool, EndFinishesLaterWorkAndDropsTheRest) {
    auto capture = std::make_shared<int>(0);  // released once the dropped task's work is
    std::atomic<int> writes{0}, others{0};
    Gate gate, gate2;
    // Declared outside the block because it has to go on running while the pool's destructor waits
    // for the held workers.
    std::thread release;
    std::weak_ptr<WorkerPool::Ticket> selfWatch;
    {
        // The block ends the pool's life, and its destructor is what this test is about.
        WorkerPool pool(2);
        pool.submit(Lane::Now, [&] { gate.pass(); });
        pool.submit(Lane::Now, [&] { gate2.pass(); });
        while (!gate.entered || !gate2.entered) std::this_thread::yield();
        // Later is the lane for writes: all ten must finish even though the pool is ending.
        for (int i = 0; i < 10; ++i) pool.submit(Lane::Later, [&] { ++writes; });
        pool.submit(Lane::Soon, [&others, capture] { ++others; });
        // A dropped task whose work holds its own ticket, as a raster job does.
        auto self = std::make_shared<WorkerPool::Ticket>();
        selfWatch = self;
        *self = pool.submit(Lane::Soon, [&others, self] { ++others; });
        pool.submit(Lane::Now, [&] { ++others; });
        // The workers stay held until the pool below has begun to end.
        release = std::thread([&] {
            // Gives the main thread time to leave the block and begin ending the pool. Were the
            // gates opened earlier, the workers could run the tasks that are meant to be dropped.
            std::this_thread::sleep_for(200ms);
            gate.release();
            gate2.release();
        });
    }
    release.join();
    EXPECT_EQ(writes.load(), 10);
    // The Now task is dropped as well: at the end only the Later lane is finished, however urgent
    // the rest was.
    EXPECT_EQ(others.load(), 0);
    // Back to the test's own reference, so the dropped task's copy has been destroyed.
    EXPECT_EQ(capture.use_count(), 1);
    EXPECT_TRUE(selfWatch.expired()) << "a dropped task and its work keep each other alive";
}

TEST(WorkerPool, AThrowingTaskLeavesThePoolWorking) {
    WorkerPool pool(2);
    const WorkerPool::Ticket bad = pool.submit(Lane::Now, [] { throw std::runtime_error("no"); });
    std::atomic<int> ran{0};
    const WorkerPool::Ticket good = pool.submit(Lane::Now, [&] { ++ran; });
    // An int carries no text of its own, so the test asks only that some error is reported, not
    // which words.
    const WorkerPool::Ticket odd = pool.submit(Lane::Now, [] { throw 7; });
    const WorkerPool::Ticket all[] = {bad, good, odd};
    // A task that threw counts as done; otherwise this wait would run out its full minute.
    ASSERT_TRUE(pool.waitFor(all, 60s));
    EXPECT_EQ(ran.load(), 1);
    EXPECT_EQ(pool.error(bad), "no") << "what it threw is its error text";
    EXPECT_EQ(pool.error(good), "");
    EXPECT_FALSE(pool.error(odd).empty());
}

TEST(WorkerPool, APromotedTaskStartsWhileAnotherThreadIsBusyWithWorkAhead) {
    // One thread holds a Soon task, so the next Soon task waits for it; the other thread is idle
    // (it is kept for urgent work). Promoted, the waiting task must start on the idle thread.
    WorkerPool pool(2);
    Gate gate;
    pool.submit(Lane::Soon, [&] { gate.pass(); });
    while (!gate.entered) std::this_thread::yield();
    std::atomic<bool> ran{false};
    const WorkerPool::Ticket queued = pool.submit(Lane::Soon, [&] { ran = true; });
    std::this_thread::sleep_for(20ms);  // the idle thread is asleep again, not between checks
    ASSERT_FALSE(ran.load());
    pool.promote(queued);
    // The gate is still shut during this wait, so only the idle thread can run the task.
    EXPECT_TRUE(pool.waitFor({&queued, 1}, 30s)) << "the promoted task waited for the busy thread";
    gate.release();
}

TEST(WorkerPool, ATaskCancelledBeforeItStartsNeverRuns) {
    auto capture = std::make_shared<int>(0);
    std::atomic<int> ran{0};
    WorkerPool pool(2);
    Gate gate, gate2;
    const WorkerPool::Ticket busy = pool.submit(Lane::Now, [&] { gate.pass(); });
    pool.submit(Lane::Now, [&] { gate2.pass(); });
    while (!gate.entered || !gate2.entered) std::this_thread::yield();
    const WorkerPool::Ticket soon = pool.submit(Lane::Soon, [&ran, capture] { ++ran; });
    // Adds 10 and not 1, so the total tells which tasks ran: 10 for this one alone, 11 if the
    // cancelled one ran too.
    const WorkerPool::Ticket kept = pool.submit(Lane::Soon, [&ran] { ran += 10; });
    EXPECT_TRUE(pool.cancel(soon));
    // A cancelled task also counts as done, so done() alone does not say that the work was carried
    // out; cancelled() tells the two apart.
    EXPECT_TRUE(pool.done(soon));
    EXPECT_TRUE(pool.cancelled(soon));
    EXPECT_EQ(capture.use_count(), 1) << "what it captured is released at once";
    EXPECT_FALSE(pool.cancel(busy)) << "a running task cannot be cancelled";
    EXPECT_FALSE(pool.cancel(soon)) << "nor one cancelled already";
    gate.release();
    gate2.release();
    ASSERT_TRUE(pool.waitFor({&kept, 1}, 60s));
    EXPECT_EQ(ran.load(), 10);
    EXPECT_FALSE(pool.cancelled(kept));
}

TEST(WorkerPool, SizesItselfFromTheCpusTheProcessMayUse) {
    // Kept so that the mask can be put back: later tests on this thread, and threads they start,
    // would otherwise be held to two CPUs.
    cpu_set_t before;
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    if (CPU_COUNT(&before) < 2) GTEST_SKIP() << "one CPU only: nothing to tell apart";
    cpu_set_t two;
    CPU_ZERO(&two);
    // Takes the first two CPUs the process is allowed, which need not be 0 and 1: with 4 to 7
    // allowed it picks 4 and 5.
    for (int cpu = 0, n = 0; cpu < CPU_SETSIZE && n < 2; ++cpu)
        if (CPU_ISSET(cpu, &before)) {
            CPU_SET(cpu, &two);
            ++n;
        }
    ASSERT_EQ(sched_setaffinity(0, sizeof two, &two), 0);  // as `taskset -c a,b` would
    // Zero asks the pool to choose its own size. The pool is a temporary and has ended before the
    // old mask is restored.
    const int threads = WorkerPool(0).threads();
    sched_setaffinity(0, sizeof before, &before);
    EXPECT_EQ(threads, 2);
}

}  // namespace
