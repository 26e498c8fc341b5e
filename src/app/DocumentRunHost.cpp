/*
 * Relays a growth run's callbacks to the document and the status bar. The progress calls share one
 * bar, which exists from progressCreate to progressDestroy; outside that span they do nothing.
 */
#include "app/DocumentRunHost.h"

#include "app/CProgressBar.h"
#include "app/CTavrinDoc.h"
#include "platform/AppMessageBox.h"
#include "platform/FrameStatusBar.h"

// The document's own status bar wins; find() is asked only when it has none. The result is kept
// unowned and may be null, and the document must outlive this host.
DocumentRunHost::DocumentRunHost(CTavrinDoc& document)
    : document_(document), statusBar_(document.statusBar ? document.statusBar : FrameStatusBar::find())
{
}

// Defined here because destroying progress_ needs the complete CProgressBar, which the header only
// declares.
DocumentRunHost::~DocumentRunHost() = default;

void DocumentRunHost::captureFrame(embryos& embryo)
{
    document_.captureFrame(embryo);
}

void DocumentRunHost::progressCreate(const std::string& text)
{
    // On a repeated create the new bar is built before the old one is destroyed.
    progress_ = std::make_unique<CProgressBar>(statusBar_, QString::fromStdString(text));
}

void DocumentRunHost::progressSetRange(int upper)
{
    if (progress_) {
        progress_->SetRange(0, upper);
    }
}

void DocumentRunHost::progressSetText(const std::string& text)
{
    if (progress_) {
        progress_->SetText(QString::fromStdString(text));
    }
}

void DocumentRunHost::progressStepIt()
{
    if (progress_) {
        progress_->StepIt();
    }
}

void DocumentRunHost::progressClear()
{
    if (progress_) {
        progress_->Clear();
    }
}

void DocumentRunHost::progressDestroy()
{
    progress_.reset();
}

void DocumentRunHost::showStatus(const std::string& text)
{
    if (statusBar_) {
        statusBar_->showStatus(text);
    }
}

void DocumentRunHost::showError(const std::string& text)
{
    AppMessageBox::show(QString::fromStdString(text));
}

void DocumentRunHost::finishRecording()
{
    document_.finishRecording();
}

bool DocumentRunHost::stopRequested()
{
    return document_.stopRequested();
}
