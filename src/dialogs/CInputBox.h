// The seed entry box: any text, taken unconverted; OK only (Esc and the close box cancel).
#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;

class CInputBox : public QDialog {
    Q_OBJECT
public:
    explicit CInputBox(QWidget* parent = nullptr);

    int exec() override;
    void accept() override;

    QString seedText;

private:
    QLineEdit* seedBox_;
};
