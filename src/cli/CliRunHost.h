// The run host of kelmora-cli: progress lines on stderr, errors on stderr, and the frame trace.
#pragma once

#include "runs/RunHost.h"

#include <chrono>
#include <fstream>
#include <string>

class GrowthMovie;

class CliRunHost : public RunHost {
public:
    // Progress goes to stderr only when it is a terminal and quiet is false. A non-empty
    // tracePath gets one line per frame capture; raises TextError when it cannot be created.
    CliRunHost(bool quiet, const std::string& tracePath);

    // Every capture also records a frame of movie, when one is set (not owned).
    void setMovie(GrowthMovie* movie) { movie_ = movie; }
    // The run times its operations into this profile when one is set (not owned).
    void setProfile(OperationProfile* profile) { profile_ = profile; }
    OperationProfile* profile() override { return profile_; }

    void captureFrame(embryos& embryo) override;
    // The movie, when there is one, is finished before the embryo file is written.
    void finishRecording() override;
    // True once SIGINT or SIGTERM has arrived (see StopSignals).
    bool stopRequested() override;
    void progressCreate(const std::string& text) override;
    void progressSetRange(int) override {}
    void progressSetText(const std::string& text) override;
    void progressStepIt() override {}
    void progressClear() override {}
    void progressDestroy() override {}
    void showStatus(const std::string& text) override;
    void showError(const std::string& text) override;

private:
    void progress(const std::string& text);

    bool showProgress_;
    std::string tracePath_;
    std::ofstream trace_;
    int frame_ = 0;
    GrowthMovie* movie_ = nullptr;
    OperationProfile* profile_ = nullptr;
    std::chrono::steady_clock::time_point start_;
};
