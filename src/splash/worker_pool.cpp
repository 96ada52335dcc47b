/*
 * Runs queued closures on a fixed set of threads and splits row loops over them. Start puts a task
 * in the shared queue, where either a worker in Serve or the thread calling Finish claims it, and
 * Claim lets just one of them run it. Run keeps what the work threw until Finish rethrows it.
 */
#include "worker_pool.h"

#include <QThread>
#include <QtGlobal>

#include <algorithm>

namespace quorrin {

bool WorkerPool::Task::Claim()
{
    std::lock_guard lock(mutex_);
    if (claimed_)
        return false;
    claimed_ = true;
    return true;
}

void WorkerPool::Task::Run()
{
    std::exception_ptr failure;
    try {
        work_();
    } catch (...) {
        failure = std::current_exception();
    }
    {
        // The failure is stored before done_ under the same lock, so a waiter that sees done_ also
        // sees the failure.
        std::lock_guard lock(mutex_);
        failure_ = failure;
        done_ = true;
    }
    ended_.notify_all();
}

WorkerPool& WorkerPool::Instance()
{
    static WorkerPool pool;
    return pool;
}

WorkerPool::WorkerPool()
{
    const int count = std::max(1, QThread::idealThreadCount());
    for (int i = 0; i < count; ++i) {
        try {
            threads_.emplace_back([this] { Serve(); });
        } catch (const std::system_error&) {
            break; // fewer workers; waiting threads run what none takes
        }
    }
}

WorkerPool::~WorkerPool()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    queued_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

void WorkerPool::Serve()
{
    for (;;) {
        std::shared_ptr<Task> task;
        {
            std::unique_lock lock(mutex_);
            queued_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // Stopping alone does not end a worker: tasks still queued are taken first.
            if (queue_.empty())
                return;
            task = std::move(queue_.front());
            queue_.pop_front();
        }
        if (task->Claim())
            task->Run();
    }
}

std::shared_ptr<WorkerPool::Task> WorkerPool::Start(std::function<void()> work)
{
    auto task = std::make_shared<Task>(std::move(work));
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(task);
    }
    queued_.notify_one();
    return task;
}

void WorkerPool::Finish(const std::shared_ptr<Task>& task)
{
    // A task claimed here stays in the queue; the worker that later pops it fails to claim it and
    // drops it.
    if (task->Claim())
        task->Run();
    std::unique_lock lock(task->mutex_);
    task->ended_.wait(lock, [&task] { return task->done_; });
    if (task->failure_)
        std::rethrow_exception(task->failure_);
}

void ForEachRowBand(int rows, const std::function<void(int first, int end)>& work)
{
    constexpr int kFewestRows = 64; // a band of fewer is not worth a task
    const int bands = std::clamp(rows / kFewestRows, 1, WorkerPool::Instance().Size() * 2);
    if (bands == 1) {
        work(0, rows);
        return;
    }
    std::vector<std::shared_ptr<WorkerPool::Task>> tasks;
    tasks.reserve(std::size_t(bands));
    for (int band = 0; band < bands; ++band) {
        // With two or more workers, 200 rows make 3 bands: 0 to 66, 66 to 133, 133 to 200. The
        // product is 64-bit so that it cannot overflow int.
        const int first = int(qint64(rows) * band / bands), end = int(qint64(rows) * (band + 1) / bands);
        tasks.push_back(WorkerPool::Instance().Start([&work, first, end] { work(first, end); }));
    }
    std::exception_ptr failure;
    // Every band is waited for even after one failed, since the tasks refer to the caller's work;
    // the first failure in band order is kept.
    for (const auto& task : tasks) {
        try {
            WorkerPool::Finish(task);
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace quorrin
