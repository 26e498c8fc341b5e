// The one progress line of a batch on stderr, when stderr is a terminal: embryos done, failed
// and growing, and the time left at the pace of this run so far.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

struct BatchProgressCounts {
    std::size_t total;   // every embryo of the batch
    std::size_t kept;    // done before this run (--resume)
    std::size_t done;    // done in this run
    std::size_t failed;
    std::size_t growing;
};

// The line's text after elapsedSeconds of this run: the time left at the pace so far, or the
// time the run took once no embryo is left.
std::string batchProgressLine(const BatchProgressCounts& counts, double elapsedSeconds);

class BatchProgress {
public:
    // total counts every embryo of the batch, kept those done before this run (--resume).
    BatchProgress(bool wanted, std::size_t total, std::size_t kept);

    // Redraws the line at most once a second, and whenever the counts change.
    void show(std::size_t done, std::size_t failed, std::size_t growing);
    // Erases the line so that a message can be printed in its place.
    void clear();
    // Leaves the last line standing.
    void finish();

private:
    bool enabled_;
    std::size_t total_;
    std::size_t kept_;
    std::size_t lastFinished_ = static_cast<std::size_t>(-1);
    bool drawn_ = false;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastDrawn_;
};
