/*
 * Runs one piece of work at a time on its own thread and brings progress and outcome back, as
 * queued calls, to the thread this object lives in. Both sides hold the counters and the cancel
 * flag through Shared. Finish joins the thread before it calls the finished hook.
 */
#include "project_run.h"

#include <QCoreApplication>
#include <QThread>

namespace quorrin {

TProjectRun::TProjectRun(QObject* parent) : QObject(parent) {}

// Waits for running work to end; it does not cancel it.
TProjectRun::~TProjectRun()
{
    if (thread_)
        thread_->wait();
    delete thread_;
}

bool TProjectRun::Start(Work work, qsizetype total, Hooks hooks)
{
    if (thread_)
        return false;
    hooks_ = std::move(hooks);
    total_ = total;
    shared_ = std::make_shared<Shared>();
    const std::shared_ptr<Shared> shared = shared_;
    thread_ = QThread::create([this, shared, work = std::move(work)] {
        PlanProgress progress;
        progress.made = [this, shared](const ExportedFile&) {
            ++shared->made;
            // One report waits in the window's queue at a time: the window
            // reads the count when it gets there.
            if (!shared->progressPosted.exchange(true))
                QMetaObject::invokeMethod(
                    this,
                    [this, shared] {
                        // Cleared before the count is read, so a file made after the read posts a
                        // report of its own.
                        shared->progressPosted = false;
                        // A late report of an earlier run carries another Shared and is dropped.
                        if (hooks_.progress && shared == shared_)
                            hooks_.progress(shared->made, total_);
                    },
                    Qt::QueuedConnection);
            return !shared->cancelled;
        };
        progress.picture = [shared](const ExportedFile&) { ++shared->changed; };
        progress.text = [shared](const TextFile&) { ++shared->changed; };
        progress.removed = [shared](const QString&) { ++shared->changed; };
        Outcome outcome;
        try {
            outcome.end = work(progress);
        } catch (...) {
            // An exception leaving the thread's function would end the program, so it travels in
            // the outcome.
            outcome.error = std::current_exception();
        }
        outcome.changed = shared->changed;
        QMetaObject::invokeMethod(this, [this, outcome] { Finish(outcome); }, Qt::QueuedConnection);
    });
    thread_->start();
    return true;
}

void TProjectRun::Cancel()
{
    if (shared_)
        shared_->cancelled = true;
}

void TProjectRun::Finish(const Outcome& outcome)
{
    if (!thread_)
        return; // delivered already by Wait
    thread_->wait();
    delete thread_;
    // Cleared before the hook runs, so the hook may start the next run.
    thread_ = nullptr;
    if (hooks_.finished)
        hooks_.finished(outcome);
}

void TProjectRun::Wait()
{
    while (thread_) {
        thread_->wait();
        // Delivers the queued Finish without an event loop; that clears thread_ and ends the loop.
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    }
}

} // namespace quorrin
