// How many embryos Batch Grow makes and whether it records them as movies. OK only; Esc and the
// close box cancel. The count is kept as typed; embryoCount() reads it.
#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>

class QCheckBox;
class QLineEdit;

class CEmbryoBatch : public QDialog {
    Q_OBJECT
public:
    explicit CEmbryoBatch(QWidget* parent = nullptr);

    int exec() override;
    void accept() override;

    // embryoCountText as a base-10 integer: "12abc" gives 12, "  3" gives 3, no digits give 0.
    int32_t embryoCount() const;

    int32_t recordMovieCheck = 0; // 0 unchecked, 1 checked (2 indeterminate)
    QString embryoCountText;

private:
    QLineEdit* countBox_;
    QCheckBox* movieCheck_;
};
