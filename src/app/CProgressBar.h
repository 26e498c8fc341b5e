// The progress of a long operation in pane 0 of the main frame's status bar: the message on the
// left, then a bar taking 40 % of the rest of the pane. Clearing it gives the pane its idle
// text back. Without a status bar there is no bar and every operation does nothing.
#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

class FrameStatusBar;
class QProgressBar;

class CProgressBar : public QObject {
    Q_OBJECT
public:
    // In the main window's status bar.
    explicit CProgressBar(const QString& message);
    CProgressBar(FrameStatusBar* statusBar, const QString& message);
    ~CProgressBar() override;

    void SetRange(int lower, int upper);
    // Shows the bar and advances it one step; beyond the upper end it starts again at the lower.
    void StepIt();
    void SetText(const QString& text);
    void Clear();
    void Resize();

    bool hasWindow() const { return !bar_.isNull(); }
    int position() const { return position_; }
    QRect barRect() const { return barRect_; }

private:
    void showPosition();

    int barPercent = 40;
    int paneIndex = 0;
    QString message;
    QString savedPaneText;
    QRect barRect_;

    QPointer<FrameStatusBar> statusBar_;
    QPointer<QProgressBar> bar_;
    int lower_ = 0;
    int upper_ = 0;
    int step_ = 1;
    int position_ = 0;
};
