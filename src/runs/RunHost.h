// Everything a growth run does that touches the user goes through its host.
#pragma once

#include "model/StatusSink.h"
#include "runs/OperationProfile.h"

#include <string>

class embryos;

class RunHost : public StatusSink {
public:
    // After every growth step: show the embryo's new shape, record a movie frame when recording.
    virtual void captureFrame(embryos& embryo) = 0;

    // The run's progress bar; a host without one ignores these.
    virtual void progressCreate(const std::string& text) = 0;
    virtual void progressSetRange(int upper) = 0;
    virtual void progressSetText(const std::string& text) = 0;
    virtual void progressStepIt() = 0;
    virtual void progressClear() = 0;
    virtual void progressDestroy() = 0;

    // A text error that stopped the run.
    virtual void showError(const std::string& text) = 0;

    // After the last step, before the embryo file is written: a host that records the run
    // finishes the recording here, and a TextError it raises fails the run with no embryo file,
    // so that a written embryo file always comes with its complete recording.
    virtual void finishRecording() {}

    // Polled at step boundaries: true ends the run with no file written.
    virtual bool stopRequested() { return false; }
    // Where the run adds up the time of its operations; null: nothing is timed.
    virtual OperationProfile* profile() { return nullptr; }
};
