/*
 * Looks for an active modal dialog every 20 ms, from within the event loop that the waiting dialog
 * runs. Several polls can see the same dialog, so properties set on it record what has already
 * been done.
 */
#include "ModalAnswerer.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

ModalAnswerer::ModalAnswerer()
{
    timer_.setInterval(20);
    connect(&timer_, &QTimer::timeout, this, &ModalAnswerer::poll);
    timer_.start();
}

QStringList ModalAnswerer::texts() const
{
    QStringList list;
    for (const Message& message : messages_) {
        list << message.text;
    }
    return list;
}

void ModalAnswerer::poll()
{
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog || !dialog->isVisible()) {
        return;
    }
    // A dialog is answered once, even if a later one takes its address.
    if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
        // The text is logged once, but the click is tried on each poll until the button exists and
        // is enabled.
        if (!box->property("logged").toBool()) {
            box->setProperty("logged", true);
            messages_.push_back({box->windowTitle(), box->text()});
        }
        const bool decline = !declinePrefix_.isEmpty() && box->text().startsWith(declinePrefix_);
        QAbstractButton* button = box->button(decline ? QMessageBox::Cancel : QMessageBox::Ok);
        if (button && button->isEnabled()) {
            button->click();
        }
        return;
    }
    if (dialog->property("answered").toBool() || answers_.isEmpty()) {
        return;
    }
    // Marked and taken off the queue before the call, because an answer may open another dialog,
    // whose event loop runs poll() again.
    dialog->setProperty("answered", true);
    const Answer answer = answers_.takeFirst();
    answer(dialog);
}
