#include "BatchProgress.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {
std::string duration(double seconds)
{
    const long s = std::lround(seconds);
    char text[32];
    if (s >= 3600)
        std::snprintf(text, sizeof text, "%ld h %02ld min", s / 3600, (s / 60) % 60);
    else if (s >= 60)
        std::snprintf(text, sizeof text, "%ld min %02ld s", s / 60, s % 60);
    else
        std::snprintf(text, sizeof text, "%ld s", s);
    return text;
}
} // namespace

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
    if (drawn_ && finished == lastFinished_ && now - lastDrawn_ < std::chrono::seconds(1))
        return;
    lastFinished_ = finished;
    lastDrawn_ = now;
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    const std::size_t left = total_ - kept_ - finished;
    const std::string timeLeft =
        finished == 0 ? "time left not known yet" : "about " + duration(elapsed * left / finished) + " left";
    std::fprintf(stderr, "\r\033[Kbatch: %zu of %zu done, %zu failed, %zu growing, %s", kept_ + done, total_, failed,
                 growing, timeLeft.c_str());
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
