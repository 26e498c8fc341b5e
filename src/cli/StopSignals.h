// SIGINT and SIGTERM as a request to stop: while an instance lives, the first of them only sets
// a flag that the growth run polls at its next step boundary (as the desktop's Stop Growth
// does), so the command can remove its temporary files and keep older files. A second signal
// ends the process at once.
#pragma once

#include <csignal>

class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The signal received so far (SIGINT or SIGTERM), or 0.
    static int received();
    // The exit status for a command stopped by signal: 128 + its number (130, 143).
    static int exitStatus(int signal) { return 128 + signal; }

private:
    struct sigaction previousInt_ {};
    struct sigaction previousTerm_ {};
};
