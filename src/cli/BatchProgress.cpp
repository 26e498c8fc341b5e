/*
 * Keeps one status line on stderr up to date by drawing over it in place. show() draws at a
 * limited rate, clear() removes the line before other output, and finish() ends it with a newline;
 * drawn_ records whether a line is standing, so the last two do nothing without one.
 */
#include "BatchProgress.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {
std::string duration(double seconds)
{
    // Rounded before the unit is chosen, so 59.6 seconds reads "1 min 00 s" and never "60 s". 3725
    // seconds gives "1 h 02 min".
    const long s = std::lround(seconds);
    char text[32];
    if (s >= 3600)
        std::snprintf(text, sizeof text, "%ld h %02ld min", s / 3600, (s / 60) % 60);
    else if (s >= 60)
        std::snprintf(text, sizeof text, "%ld min %02ld s", s / 60, s % 60);
    else if (s >= 1)
        std::snprintf(text, sizeof text, "%ld s", s);
    else
        return "less than 1 s";
    return text;
}
} // namespace

std::string batchProgressLine(const BatchProgressCounts& counts, double elapsedSeconds)
{
    const std::size_t finished = counts.done + counts.failed;
    // The subtraction is unsigned, so total must be at least kept plus finished. With 20 in total,
    // 4 kept, 5 done and 1 failed, 10 are left; after 60 seconds the estimate is 60 * 10 / 6 = 100
    // seconds, "1 min 40 s". Kept embryos took no time in this run and do not count towards the
    // pace.
    const std::size_t left = counts.total - counts.kept - finished;
    std::string time;
    if (left == 0) {
        time = "finished in " + duration(elapsedSeconds);
    } else if (finished == 0) {
        time = "time left not known yet";
    } else {
        // The pace so far: the embryos side by side finish at elapsed / finished apiece.
        const double estimate = elapsedSeconds * static_cast<double>(left) / static_cast<double>(finished);
        // Below half a second the rounded time is 0 and its text is "less than 1 s", which would
        // read badly after "about".
        time = estimate < 0.5 ? duration(estimate) + " left" : "about " + duration(estimate) + " left";
    }
    return "batch: " + std::to_string(counts.kept + counts.done) + " of " + std::to_string(counts.total) + " done, " +
           std::to_string(counts.failed) + " failed, " + std::to_string(counts.growing) + " growing, " + time;
}

BatchProgress::BatchProgress(bool wanted, std::size_t total, std::size_t kept)
    : enabled_(wanted && isatty(STDERR_FILENO)), total_(total), kept_(kept), start_(std::chrono::steady_clock::now())
{
}

void BatchProgress::show(std::size_t done, std::size_t failed, std::size_t growing)
{
    if (!enabled_)
        return;
    const auto now = std::chrono::steady_clock::now();
    const std::size_t finished = done + failed;
    // A change in growing alone waits for the second to pass. After clear() the line is drawn at
    // once, as drawn_ is false.
    if (drawn_ && finished == lastFinished_ && now - lastDrawn_ < std::chrono::seconds(1))
        return;
    lastFinished_ = finished;
    lastDrawn_ = now;
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    const std::string line = batchProgressLine({total_, kept_, done, failed, growing}, elapsed);
    // Returns to the first column and erases to the end of the line, so a shorter text leaves
    // nothing of a longer one.
    std::fprintf(stderr, "\r\033[K%s", line.c_str());
    std::fflush(stderr);
    drawn_ = true;
}

void BatchProgress::clear()
{
    if (enabled_ && drawn_) {
        std::fputs("\r\033[K", stderr);
        std::fflush(stderr);
        drawn_ = false;
    }
}

void BatchProgress::finish()
{
    if (enabled_ && drawn_) {
        std::fputs("\n", stderr);
        drawn_ = false;
    }
}
