/*
 * Lays a progress bar over the status bar's message pane, to the right of the message. SetRange
 * and StepIt change the position, which showPosition draws; Resize writes the message and fits the
 * bar beside it, again whenever the pane moves. The display lasts as long as the object, whose
 * destructor clears the pane.
 */
#include "app/CProgressBar.h"

#include "platform/FrameStatusBar.h"

#include <QFontMetrics>
#include <QProgressBar>

CProgressBar::CProgressBar(const QString& message) : CProgressBar(FrameStatusBar::find(), message)
{
}

CProgressBar::CProgressBar(FrameStatusBar* statusBar, const QString& text) : statusBar_(statusBar)
{
    if (!statusBar_) {
        return;
    }
    bar_ = new QProgressBar(statusBar_);
    bar_->setTextVisible(false);
    bar_->setGeometry(statusBar_->paneRect(0));
    bar_->show();
    bar_->raise();
    SetRange(0, 22);
    step_ = 1;
    message = text;
    savedPaneText = statusBar_->paneText(0);
    Resize();
    // The status bar's size follows the frame's; the bar follows the pane.
    connect(statusBar_, &FrameStatusBar::messagePaneMoved, this, &CProgressBar::Resize);
}

CProgressBar::~CProgressBar()
{
    // The status bar owns the bar as its child. If it was destroyed first, the guarded pointer is
    // null and nothing is left to delete.
    if (bar_) {
        Clear();
        delete bar_;
    }
}

void CProgressBar::SetRange(int lower, int upper)
{
    if (!bar_) {
        return;
    }
    lower_ = lower;
    upper_ = upper;
    step_ = 1;
    position_ = lower;
    showPosition();
}

void CProgressBar::StepIt()
{
    if (!bar_) {
        return;
    }
    bar_->show();
    position_ += step_;
    // With the range 0 to 22, the 23rd step shows 0 again.
    if (position_ > upper_) {
        position_ = lower_;
    }
    showPosition();
}

void CProgressBar::showPosition()
{
    // An empty range shows no progress (Qt would show a busy indicator for it).
    if (upper_ > lower_) {
        bar_->setRange(lower_, upper_);
        bar_->setValue(position_);
    } else {
        bar_->setRange(0, 1);
        bar_->setValue(0);
    }
}

void CProgressBar::SetText(const QString& text)
{
    if (!bar_) {
        return;
    }
    message = text;
    Resize();
}

void CProgressBar::Resize()
{
    if (!bar_ || !statusBar_) {
        return;
    }
    // Once Clear has hidden the bar, a later resize must not write the old message over the idle
    // text.
    if (bar_->isVisible()) {
        statusBar_->setPaneText(paneIndex, message);
        statusBar_->repaintNow();
    }
    const QFontMetrics metrics(statusBar_->font());
    const int messageWidth = metrics.horizontalAdvance(message);
    const int blankWidth = metrics.horizontalAdvance(QLatin1Char(' '));

    const QRect pane = statusBar_->paneRect(paneIndex);
    int left = pane.left();
    int right = left + pane.width();
    int top = pane.top();
    int bottom = top + pane.height();
    if (!message.isEmpty()) {
        // Pane 0 to 500, message 80, blank 4: left is 96, right 500 - 404 * 60 / 100 = 258.
        left += messageWidth + 4 * blankWidth;
    }
    right -= (right - left) * (100 - barPercent) / 100;
    // A message wider than the pane leaves an empty bar instead of a negative width.
    if (right < left) {
        right = left;
    }
    const int margin = (bottom - top) / 10;
    top += margin;
    bottom -= margin;

    const QRect place(left, top, right - left, bottom - top);
    if (place != barRect_) {
        bar_->setGeometry(place);
        barRect_ = place;
    }
}

void CProgressBar::Clear()
{
    if (!bar_ || !statusBar_) {
        return;
    }
    bar_->hide();
    statusBar_->setPaneText(paneIndex, paneIndex == 0 ? FrameStatusBar::idleMessage() : savedPaneText);
    statusBar_->repaintNow();
}
