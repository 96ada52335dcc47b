#pragma once

#include "export.h"
#include "export_plan.h"

#include <QObject>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>

class QThread;

namespace quorrin {

// Runs a project's work (a commit, a check) on a thread of its own, so that
// the window stays usable; its progress and its end reach the window's
// thread. Cancel stops it while its pictures are made, before any file
// takes its name: the project stays as it was.
class TProjectRun : public QObject {
    Q_OBJECT
public:
    struct Outcome {
        ExportEnd end = ExportEnd::Completed;
        qsizetype changed = 0;    // files of the project written or removed
        std::exception_ptr error; // set when the work failed
    };
    using Work = std::function<ExportEnd(const PlanProgress& progress)>;
    struct Hooks {
        std::function<void(qsizetype made, qsizetype total)> progress;
        std::function<void(const Outcome& outcome)> finished;
    };

    explicit TProjectRun(QObject* parent = nullptr);
    // A work that began is waited for: a commit ends whole.
    ~TProjectRun() override;

    bool Running() const { return thread_ != nullptr; }
    // Starts work, whose pictures number total; false while another runs.
    bool Start(Work work, qsizetype total, Hooks hooks);
    void Cancel();
    // Waits for the running work and delivers its end; for tests and closing.
    void Wait();

private:
    struct Shared {
        std::atomic_bool cancelled = false;
        std::atomic<qsizetype> made = 0;
        std::atomic<qsizetype> changed = 0;
        std::atomic_bool progressPosted = false;
    };
    void Finish(const Outcome& outcome);

    QThread* thread_ = nullptr;
    std::shared_ptr<Shared> shared_;
    Hooks hooks_;
    qsizetype total_ = 0;
};

} // namespace quorrin
