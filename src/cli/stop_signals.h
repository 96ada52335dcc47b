#pragma once

namespace quorrin {

// Ctrl+C (SIGINT) and a pipeline's time-out (SIGTERM) ask a run to stop, for
// as long as this lives: while the pictures are made, the run stops there,
// leaving every file as it was; once its files take their names, it
// finishes, so that nothing is left half done.
class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The signal that asked to stop; 0 when none did.
    static int Received();
    // Its name, "SIGINT" or "SIGTERM".
    static const char* ReceivedName();
};

} // namespace quorrin
