// The run host of a document's growth in the desktop application: the progress bar and the
// dependent-removal texts in the main frame's status bar, the document's frame capture after
// every step, errors in the message box, and the document's stop request.
#pragma once

#include "runs/RunHost.h"

#include <memory>

class CProgressBar;
class CTavrinDoc;
class FrameStatusBar;

class DocumentRunHost : public RunHost {
public:
    explicit DocumentRunHost(CTavrinDoc& document);
    ~DocumentRunHost() override;

    void captureFrame(embryos& embryo) override;
    void progressCreate(const std::string& text) override;
    void progressSetRange(int upper) override;
    void progressSetText(const std::string& text) override;
    void progressStepIt() override;
    void progressClear() override;
    void progressDestroy() override;
    void showStatus(const std::string& text) override;
    void showError(const std::string& text) override;
    // The document's movie, when it records one, is finished before the embryo file is written.
    void finishRecording() override;
    bool stopRequested() override;

private:
    CTavrinDoc& document_;
    FrameStatusBar* statusBar_;
    std::unique_ptr<CProgressBar> progress_;
};
