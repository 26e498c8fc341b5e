// A notice in a message box that counts down in its title bar ("%d seconds remaining"), cannot
// be dismissed while counting (its button is disabled; Enter, Esc, the button and the close box
// do nothing) and closes itself when the count reaches zero.
#pragma once

#include <QObject>
#include <QString>

class QWidget;

class CDelayMessageBox2 : public QObject {
    Q_OBJECT
public:
    CDelayMessageBox2();

    // Shows text for the given seconds and returns when the box has closed.
    int show(int seconds, const QString& text);

    // The countdown's tick, 1000 ms; tests shorten it.
    void setTickMilliseconds(int milliseconds) { tickMilliseconds_ = milliseconds; }

    int remainingSeconds = 0;
    bool autoClose = false;
    QWidget* ownerWindow = nullptr;

private:
    int tickMilliseconds_ = 1000;
};
