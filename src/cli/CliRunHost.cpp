/*
 * Connects a growth run to the terminal, the trace file and an optional movie. The three text
 * callbacks for progress and status share one printing method, while errors are printed even when
 * progress is hidden.
 */
#include "CliRunHost.h"

#include "GrowthMovie.h"
#include "StopSignals.h"

#include "model/TextError.h"
#include "runs/FrameTrace.h"

#include <cstdio>
#include <iostream>
#include <unistd.h>

CliRunHost::CliRunHost(bool quiet, const std::string& tracePath)
    : showProgress_(!quiet && isatty(STDERR_FILENO)), tracePath_(tracePath), start_(std::chrono::steady_clock::now())
{
    if (tracePath_.empty())
        return;
    // An existing trace is emptied, so the file holds the lines of this run alone.
    trace_.open(tracePath_, std::ios::binary | std::ios::trunc);
    if (!trace_)
        throw TextError("cannot write " + tracePath_);
}

void CliRunHost::captureFrame(embryos& embryo)
{
    if (movie_)
        movie_->captureFrame(embryo);
    if (!trace_.is_open())
        return;
    // The counter is raised before use, so the first captured frame is number 1.
    trace_ << traceLine(++frame_, embryo);
    // A trace with a gap would hide where two builds part: a failed write ends the run.
    if (!trace_)
        throw TextError("cannot write " + tracePath_);
}

void CliRunHost::finishRecording()
{
    if (movie_)
        movie_->finishFile();
}

bool CliRunHost::stopRequested()
{
    return StopSignals::received() != 0;
}

void CliRunHost::progressCreate(const std::string& text)
{
    progress(text);
}

void CliRunHost::progressSetText(const std::string& text)
{
    progress(text);
}

void CliRunHost::showStatus(const std::string& text)
{
    progress(text);
}

void CliRunHost::showError(const std::string& text)
{
    std::cerr << "kelmora-cli grow: " << text << "\n";
}

// The time counts from the construction of the host, on a steady clock that changes to the system
// time do not disturb.
void CliRunHost::progress(const std::string& text)
{
    if (!showProgress_)
        return;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    char elapsed[32];
    std::snprintf(elapsed, sizeof elapsed, "[%7.1f s] ", seconds);
    std::cerr << elapsed << text << std::endl;
}
