// Answers the modal dialogs a command opens while the command waits for them: each message box
// is logged (caption and text) and confirmed (or declined, see below); other dialogs get the
// queued answers in order.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QVector>

#include <functional>

class QWidget;

class ModalAnswerer : public QObject {
    Q_OBJECT
public:
    struct Message {
        QString caption;
        QString text;
    };
    using Answer = std::function<void(QWidget* dialog)>;

    ModalAnswerer();

    void queue(const Answer& answer) { answers_.push_back(answer); }
    // Message boxes whose text starts with prefix are answered with Cancel instead of Ok.
    void declineMessagesStartingWith(const QString& prefix) { declinePrefix_ = prefix; }
    const QVector<Message>& messages() const { return messages_; }
    QStringList texts() const;
    bool allAnswered() const { return answers_.isEmpty(); }

private:
    void poll();

    QTimer timer_;
    QVector<Answer> answers_;
    QVector<Message> messages_;
    QString declinePrefix_;
};
