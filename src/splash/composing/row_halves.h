#pragma once

#include <exception>
#include <system_error>
#include <thread>

namespace quorrin {

// Runs work(first, last) over the rows 0 to rows. Large work goes in two
// halves, the lower one on a second thread: on two cores a preview of the
// largest targets comes back twice as fast. Without a second thread it all
// runs here. What work throws is rethrown here, after both halves end.
template <class Work>
void InRowHalves(int rows, bool large, const Work& work)
{
    if (!large || rows < 2) {
        work(0, rows);
        return;
    }
    const int middle = rows / 2;
    std::exception_ptr lowerFailure;
    std::thread lower;
    try {
        lower = std::thread([&] {
            try {
                work(middle, rows);
            } catch (...) {
                lowerFailure = std::current_exception();
            }
        });
    } catch (const std::system_error&) {
        work(0, rows);
        return;
    }
    std::exception_ptr upperFailure;
    try {
        work(0, middle);
    } catch (...) {
        upperFailure = std::current_exception();
    }
    lower.join();
    if (upperFailure)
        std::rethrow_exception(upperFailure);
    if (lowerFailure)
        std::rethrow_exception(lowerFailure);
}

} // namespace quorrin
