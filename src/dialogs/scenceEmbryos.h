// The number-of-embryos box that belongs to Create Scene: one integer from 10 to 35. OK only
// (Esc and the close box cancel). A composed scene always places 22 embryos, so Create Scene
// makes the box but does not run it.
#pragma once

#include <QDialog>

#include <cstdint>

class QLineEdit;

class scenceEmbryos : public QDialog {
    Q_OBJECT
public:
    static constexpr int smallest = 10;
    static constexpr int largest = 35;

    explicit scenceEmbryos(QWidget* parent = nullptr);

    int exec() override;
    void accept() override;

    int32_t sceneEmbryoCount = 0;

private:
    QLineEdit* countBox_;
};
