#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace quorrin {

// The engine's worker threads: one per core, started when first needed and
// kept for the life of the process, so that neither an export nor a large
// render starts threads of its own. A task is run by a free worker, or by the
// thread that waits for it when no worker has taken it yet: tasks may start
// tasks and wait for them without ever waiting on each other.
class WorkerPool {
public:
    class Task {
    public:
        explicit Task(std::function<void()> work) : work_(std::move(work)) {}

    private:
        friend class WorkerPool;
        bool Claim(); // true for the one thread that is to run it
        void Run();

        std::function<void()> work_;
        std::mutex mutex_;
        std::condition_variable ended_;
        bool claimed_ = false;
        bool done_ = false;
        std::exception_ptr failure_;
    };

    static WorkerPool& Instance();
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // How many workers there are.
    int Size() const { return int(threads_.size()); }

    // Queues work for a worker.
    std::shared_ptr<Task> Start(std::function<void()> work);

    // Runs the task here if no worker has taken it, else waits until it
    // ends; then rethrows what it threw.
    static void Finish(const std::shared_ptr<Task>& task);

private:
    WorkerPool();
    void Serve();

    std::mutex mutex_;
    std::condition_variable queued_;
    std::deque<std::shared_ptr<Task>> queue_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

// Runs work over the rows [0, rows) of a picture in bands, on the pool's
// workers and this thread together, and returns when every band is done;
// rethrows what a band threw. A picture of few rows is one band, here.
// work(first, end) must touch only its own rows' pixels.
void ForEachRowBand(int rows, const std::function<void(int first, int end)>& work);

} // namespace quorrin
