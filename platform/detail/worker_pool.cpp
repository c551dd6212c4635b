#include "platform/detail/worker_pool.h"

#include <sched.h>

#include <algorithm>
#include <exception>
#include <string>
#include <system_error>

namespace gw::detail {

struct WorkerPool::Task {
    std::function<void()> work;
    Lane lane = Lane::Now;
    bool finished = false;  // guarded by the pool's mutex
    bool cancelled = false;  // guarded by the pool's mutex
    std::string error;      // what the work threw; written by the thread that ran it, before finished
};

int usableCpus() {
#if defined(__linux__)
    // The CPUs this process may run on (taskset, a container's cpuset), not every CPU present.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        if (const int n = CPU_COUNT(&set); n > 0) return n;
#endif
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

WorkerPool::WorkerPool(int threads) {
    if (threads <= 0) threads = usableCpus();
    threads_ = threads;
    if (threads_ == 1) return;
    workers_.reserve(size_t(threads_));
    try {
        for (int i = 0; i < threads_; ++i) workers_.emplace_back([this] { workerLoop(); });
    } catch (const std::system_error&) {
        // This build or machine starts no threads (a browser without shared memory): the
        // caller does the work, as with threads 1.
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (auto& w : workers_) w.join();
        workers_.clear();
        stopping_ = false;
        threads_ = 1;
    }
}

WorkerPool::~WorkerPool() {
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        for (Lane l : {Lane::Now, Lane::Soon}) {
            for (auto& t : lanes_[int(l)]) {
                t->finished = true;
                // Its work goes now: what it captured may hold the task's own ticket.
                dropped.push_back(std::move(t->work));
                t->work = nullptr;
            }
            lanes_[int(l)].clear();
        }
    }
    dropped.clear();  // outside the lock: releasing a capture may free a good deal
    wake_.notify_all();
    for (auto& w : workers_) w.join();
    // The workers drained the Later lane before leaving; without workers it was never used.
}

void WorkerPool::run(Task& t) {
    // Nothing may escape into a worker thread: what a task throws becomes its error text.
    try {
        t.work();
    } catch (const std::exception& e) {
        t.error = e.what();
        if (t.error.empty()) t.error = "the task failed";
    } catch (...) {
        t.error = "the task failed with an exception that is not a std::exception";
    }
    t.work = nullptr;  // drop what it captured now, on the thread that ran it
}

bool WorkerPool::backgroundFree() const {
    return backgroundBusy_ < threads_ - 1 && (!lanes_[int(Lane::Soon)].empty() || !lanes_[int(Lane::Later)].empty());
}

std::shared_ptr<WorkerPool::Task> WorkerPool::popLocked(bool& background) {
    background = false;
    std::deque<std::shared_ptr<Task>>* lane = nullptr;
    if (!lanes_[int(Lane::Now)].empty()) {
        lane = &lanes_[int(Lane::Now)];
    } else if (backgroundFree()) {
        background = true;
        lane = &lanes_[int(lanes_[int(Lane::Soon)].empty() ? Lane::Later : Lane::Soon)];
    } else {
        return nullptr;
    }
    auto t = std::move(lane->front());
    lane->pop_front();
    if (background) ++backgroundBusy_;
    return t;
}

void WorkerPool::workerLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !lanes_[int(Lane::Now)].empty() || backgroundFree(); });
        bool background = false;
        std::shared_ptr<Task> t = popLocked(background);
        // Stopping with nothing this thread may take: the Later lane is drained, or is being
        // drained by the threads busy with it.
        if (!t) return;
        lock.unlock();
        run(*t);
        lock.lock();
        t->finished = true;
        if (background) {
            --backgroundBusy_;
            wake_.notify_one();  // the next background task may go now
        }
        finished_.notify_all();
    }
}

WorkerPool::Ticket WorkerPool::submit(Lane lane, std::function<void()> work) {
    auto t = std::make_shared<Task>();
    t->work = std::move(work);
    t->lane = lane;
    if (workers_.empty() && lane == Lane::Later) {
        run(*t);
        return {};
    }
    {
        std::lock_guard lock(mutex_);
        lanes_[int(lane)].push_back(t);
    }
    wake_.notify_one();
    return t;
}

void WorkerPool::promote(const Ticket& t) {
    if (!t) return;
    std::lock_guard lock(mutex_);
    if (t->finished || t->lane == Lane::Now) return;
    auto& from = lanes_[int(t->lane)];
    auto it = std::find(from.begin(), from.end(), t);
    if (it == from.end()) return;  // already running
    from.erase(it);
    t->lane = Lane::Now;
    lanes_[int(Lane::Now)].push_back(t);
    // An idle worker takes it at once (a Soon task may have been waiting for a free thread).
    wake_.notify_one();
}

bool WorkerPool::cancel(const Ticket& t) {
    if (!t) return false;
    std::function<void()> dropped;
    {
        std::lock_guard lock(mutex_);
        if (t->finished) return false;
        auto& from = lanes_[int(t->lane)];
        auto it = std::find(from.begin(), from.end(), t);
        if (it == from.end()) return false;  // running
        from.erase(it);
        t->finished = true;
        t->cancelled = true;
        dropped = std::move(t->work);
        t->work = nullptr;
    }
    finished_.notify_all();
    return true;  // `dropped` releases what the task captured, outside the lock
}

bool WorkerPool::cancelled(const Ticket& t) const {
    if (!t) return false;
    std::lock_guard lock(mutex_);
    return t->cancelled;
}

std::string WorkerPool::error(const Ticket& t) const {
    if (!t) return {};
    std::lock_guard lock(mutex_);
    return t->finished ? t->error : std::string();
}

bool WorkerPool::done(const Ticket& t) const {
    if (!t) return true;
    std::lock_guard lock(mutex_);
    return t->finished;
}

int WorkerPool::runAhead(std::chrono::microseconds budget) {
    if (!workers_.empty()) return 0;
    const auto deadline = std::chrono::steady_clock::now() + budget;
    int ran = 0;
    std::unique_lock lock(mutex_);
    for (;;) {
        auto& lane = lanes_[int(lanes_[int(Lane::Now)].empty() ? Lane::Soon : Lane::Now)];
        if (lane.empty()) break;
        auto t = std::move(lane.front());
        lane.pop_front();
        lock.unlock();
        run(*t);
        lock.lock();
        t->finished = true;
        ++ran;
        if (std::chrono::steady_clock::now() >= deadline) break;
    }
    return ran;
}

bool WorkerPool::waitFor(std::span<const Ticket> tickets, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::unique_lock lock(mutex_);
    auto allDone = [&] {
        return std::all_of(tickets.begin(), tickets.end(), [](const Ticket& t) { return !t || t->finished; });
    };
    if (workers_.empty()) {
        // The caller is the only thread: run the urgent tasks one by one, checking the clock
        // between them so that it can show something while a long batch runs.
        while (!allDone() && std::chrono::steady_clock::now() < deadline && !lanes_[int(Lane::Now)].empty()) {
            auto t = std::move(lanes_[int(Lane::Now)].front());
            lanes_[int(Lane::Now)].pop_front();
            lock.unlock();
            run(*t);
            lock.lock();
            t->finished = true;
        }
        return allDone();
    }
    return finished_.wait_until(lock, deadline, allDone);
}

}  // namespace gw::detail
