#pragma once
// A small pool of worker threads for the seam's heavy, self-contained work (rasterising sprites,
// reading and writing their cache entries). Not for game code: game code runs on the main thread.
//
// Contract:
// - A task is a function that touches nothing the main thread uses until the task is done: it
//   works on what it captured and hands its result over through its own state.
// - Tasks run in lanes: every Now task before any Soon task, every Soon task before any Later
//   task; within a lane in order of submission.
// - Soon and Later tasks (work ahead of need) keep one thread free for Now tasks: on a phone's
//   few cores the frame being drawn meanwhile still gets a core, and urgent work starts at once.
// - Without worker threads (threads 1, or where no thread can start) nothing runs in the background: Now tasks run inside
//   waitFor, Later tasks at once inside submit, Soon tasks once promoted to Now or inside runAhead.
// - A promoted task starts as soon as a worker is free: an idle worker is woken for it.
// - What a task throws is caught on the thread that ran it and becomes the task's error text.
// - A task not yet begun can be cancelled: it never runs, and what it captured is released.
// - The destructor runs the Later tasks still queued (they finish writes that a later start
//   reads), drops the Now and Soon tasks not yet begun, and joins every thread.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace gw::detail {

class WorkerPool {
public:
    enum class Lane { Now, Soon, Later };

    struct Task;
    /// Names a submitted task; empty for a task that ran inside submit.
    using Ticket = std::shared_ptr<Task>;

    /// `threads`: how many threads do the work; 0 means one per CPU this process may use (its
    /// affinity mask, as taskset or a container sets it). With 1 there is no
    /// worker thread and the calling thread does the work (see above).
    explicit WorkerPool(int threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    Ticket submit(Lane lane, std::function<void()> work);
    /// Moves a task still queued in a later lane to the end of the Now lane.
    void promote(const Ticket& t);
    /// Takes a task not yet begun out of its lane: it never runs, and it is done. False when it
    /// already runs or ran.
    bool cancel(const Ticket& t);
    /// True for a task taken out by cancel.
    bool cancelled(const Ticket& t) const;
    /// What the task threw, once it is done; empty when it threw nothing.
    std::string error(const Ticket& t) const;
    /// True once the task has run (or was dropped); true for an empty ticket.
    bool done(const Ticket& t) const;
    /// Waits until every ticket is done or `timeout` has passed; true when all are done.
    /// Without worker threads it runs queued Now tasks itself, one at a time, until then.
    bool waitFor(std::span<const Ticket> tickets, std::chrono::milliseconds timeout);
    /// Without worker threads: runs queued Now and Soon tasks (in lane order) on the calling
    /// thread until none is left or `budget` has passed, checked after each task (so at least
    /// one runs when one waits); how many ran. With worker threads it does nothing: they do that work.
    /// A one-thread build calls it in its spare time, so that work ahead is done ahead.
    int runAhead(std::chrono::microseconds budget);
    /// Threads doing the work (1 when it is the caller's).
    int threads() const { return threads_; }

private:
    void workerLoop();
    bool backgroundFree() const;  // a Soon or Later task waits and may start
    std::shared_ptr<Task> popLocked(bool& background);  // next task this thread may take, or null
    static void run(Task& t);

    int threads_ = 1;
    mutable std::mutex mutex_;
    std::condition_variable wake_;      // a task was queued, or the pool stops
    std::condition_variable finished_;  // a task finished
    std::deque<std::shared_ptr<Task>> lanes_[3];
    bool stopping_ = false;
    int backgroundBusy_ = 0;  // threads running Soon or Later tasks
    std::vector<std::thread> workers_;
};

}  // namespace gw::detail
