/*
 * Runs a modal message box whose title counts down on each timer tick. The box and the timer live
 * on the stack of show(), while remainingSeconds and autoClose are members that the tick handler
 * reads afresh each time. At zero the handler clears the box's counting flag first, because done()
 * swallows every dismissal until then.
 */
#include "dialogs/CDelayMessageBox2.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

QString countdownCaption(int seconds)
{
    return QStringLiteral("%1 seconds remaining").arg(seconds);
}

// A message box that refuses to be closed while its owner counts down.
class CountdownBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

    bool counting = true;

    void done(int result) override
    {
        // Every way of dismissing a dialog (button, Enter, Esc, close box) ends here.
        if (!counting) {
            QMessageBox::done(result);
        }
    }
};

} // namespace

CDelayMessageBox2::CDelayMessageBox2() = default;

int CDelayMessageBox2::show(int seconds, const QString& text)
{
    autoClose = true;
    remainingSeconds = seconds;
    CountdownBox box(QMessageBox::NoIcon, countdownCaption(remainingSeconds), text, QMessageBox::Ok, ownerWindow);
    QAbstractButton* button = box.button(QMessageBox::Ok);
    button->setEnabled(false);

    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(tickMilliseconds_);
    connect(&timer, &QTimer::timeout, &box, [&] {
        if (remainingSeconds > 0) {
            --remainingSeconds;
            box.setWindowTitle(countdownCaption(remainingSeconds));
        }
        // A count of 3 gets here on the third tick, a count of 0 on the first.
        if (remainingSeconds == 0) {
            box.counting = false;
            button->setEnabled(true);
            button->setFocus();
            timer.stop();
            if (autoClose) {
                // Queued, so the box closes from its event loop after this handler has returned.
                QMetaObject::invokeMethod(&box, "close", Qt::QueuedConnection);
            }
        }
    });
    timer.start();
    return box.exec();
}
