#include "StopSignals.h"

namespace {
volatile std::sig_atomic_t stopSignal = 0;

void requestStop(int signal)
{
    stopSignal = signal;
}
} // namespace

StopSignals::StopSignals()
{
    struct sigaction action {};
    action.sa_handler = requestStop;
    // The handler is reset by its first call, so a second Ctrl-C ends a run that seems stuck.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, &previousInt_);
    ::sigaction(SIGTERM, &action, &previousTerm_);
}

StopSignals::~StopSignals()
{
    ::sigaction(SIGINT, &previousInt_, nullptr);
    ::sigaction(SIGTERM, &previousTerm_, nullptr);
}

int StopSignals::received()
{
    return stopSignal;
}
