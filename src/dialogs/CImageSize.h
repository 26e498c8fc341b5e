// The image size box of the image save: one integer from 128 to 2500, OK only (Esc and the
// close box cancel).
#pragma once

#include <QDialog>

#include <cstdint>

class QLineEdit;

class CImageSize : public QDialog {
    Q_OBJECT
public:
    static constexpr int smallest = 128;
    static constexpr int largest = 2500;

    explicit CImageSize(QWidget* parent = nullptr);

    int exec() override;
    void accept() override;

    int16_t imageSize = 0;

private:
    QLineEdit* sizeBox_;
};
