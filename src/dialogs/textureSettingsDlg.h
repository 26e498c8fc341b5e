// The texture size box of Create Texture and Create Scene: a width and a height, each an integer
// from 16 to 1024, the width checked first. OK only (Esc and the close box cancel).
#pragma once

#include <QDialog>

#include <cstdint>

class QLineEdit;

class textureSettingsDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int smallest = 16;
    static constexpr int largest = 1024;

    explicit textureSettingsDlg(QWidget* parent = nullptr);

    int exec() override;
    void accept() override;

    int32_t textureWidth = 0;
    int32_t textureHeight = 0;

private:
    QLineEdit* widthBox_;
    QLineEdit* heightBox_;
};
