#pragma once

#include "worker_pool.h"

#include <exception>

namespace quorrin {

// Runs work(first, last) over the rows 0 to rows. Large work goes in two
// halves, the lower one on a worker of the pool: on two cores a preview of
// the largest targets comes back twice as fast. When no worker is free the
// lower half runs here too. What work throws is rethrown here, after both
// halves end.
template <class Work>
void InRowHalves(int rows, bool large, const Work& work)
{
    if (!large || rows < 2) {
        work(0, rows);
        return;
    }
    const int middle = rows / 2;
    const auto lower = WorkerPool::Instance().Start([&work, middle, rows] { work(middle, rows); });
    std::exception_ptr upperFailure;
    try {
        work(0, middle);
    } catch (...) {
        upperFailure = std::current_exception();
    }
    WorkerPool::Finish(lower); // rethrows the lower half's failure
    if (upperFailure)
        std::rethrow_exception(upperFailure);
}

} // namespace quorrin
