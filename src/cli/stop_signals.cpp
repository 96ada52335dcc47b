/*
 * Remembers the last SIGINT or SIGTERM while a StopSignals object lives, and puts the earlier
 * handlers back when it ends.
 */
#include "stop_signals.h"

#include <csignal>

namespace quorrin {

namespace {

volatile std::sig_atomic_t received = 0;

extern "C" void AskToStop(int signal)
{
    // Only a store: a handler may portably write a volatile sig_atomic_t and do little else.
    received = signal;
}

using Handler = void (*)(int);
Handler previousInterrupt = SIG_DFL;
Handler previousTerminate = SIG_DFL;

} // namespace

StopSignals::StopSignals()
{
    received = 0;
    previousInterrupt = std::signal(SIGINT, AskToStop);
    previousTerminate = std::signal(SIGTERM, AskToStop);
}

StopSignals::~StopSignals()
{
    // SIG_ERR means the install failed and is no handler to restore.
    std::signal(SIGINT, previousInterrupt == SIG_ERR ? SIG_DFL : previousInterrupt);
    std::signal(SIGTERM, previousTerminate == SIG_ERR ? SIG_DFL : previousTerminate);
}

int StopSignals::Received()
{
    return received;
}

const char* StopSignals::ReceivedName()
{
    return received == SIGINT ? "SIGINT" : received == SIGTERM ? "SIGTERM" : "a signal";
}

} // namespace quorrin
