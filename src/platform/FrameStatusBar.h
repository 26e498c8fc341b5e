// The main frame's status bar: the message pane (pane 0) and the CAP, NUM and SCRL indicators.
// Status texts of long operations go to pane 0 and show at once.
#pragma once

#include "model/StatusSink.h"

#include <QStatusBar>

class QLabel;

class FrameStatusBar : public QStatusBar, public StatusSink {
    Q_OBJECT
public:
    explicit FrameStatusBar(QWidget* parent = nullptr);

    // The idle message, "Ready", shown in pane 0 when nothing else is.
    static QString idleMessage();
    // The status bar of the application's main window, or null when it has none.
    static FrameStatusBar* find();

    QString paneText(int pane) const;
    void setPaneText(int pane, const QString& text);
    // The pane's rectangle in status bar coordinates.
    QRect paneRect(int pane) const;
    // A short note in a pane of its own beside the message pane, such as the place of the embryo
    // growing in a batch; an empty text hides the pane.
    void setNote(const QString& text);
    QString note() const;

    // Repaint at once, so progress shows during work that pumps no events.
    void repaintNow();

    void updateIndicators();

    // Pane 0 shows text, repainted at once.
    void showStatus(const std::string& text) override;

signals:
    // Pane 0 moved or changed its size.
    void messagePaneMoved();
    // The note beside the message pane changed; empty when it was hidden.
    void noteChanged(const QString& text);
    // A pane was given a text (also when it is the text it had).
    void paneTextSet(int pane, const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* pane(int index) const;

    QList<QLabel*> panes_;
    QLabel* note_;
};
