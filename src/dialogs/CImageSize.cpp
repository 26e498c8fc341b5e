/*
 * Asks for one integer and keeps the dialog open until the value is in range or the user cancels.
 * exec() shows the current imageSize, and accept() replaces it after IntegerField has passed the
 * text.
 */
#include "dialogs/CImageSize.h"

#include "dialogs/IntegerField.h"
#include "platform/DialogUnits.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CImageSize::CImageSize(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Save Image Size"));
    const DialogUnits units(*this);
    setFixedSize(units.size(176, 81));
    auto* prompt = new QLabel(QStringLiteral("Enter Size of the saved image"), this);
    prompt->move(units.rect(40, 15, 96, 8).topLeft());
    prompt->adjustSize();
    sizeBox_ = new QLineEdit(this);
    sizeBox_->setObjectName(QStringLiteral("imageSize"));
    sizeBox_->setGeometry(units.rect(63, 31, 40, 14));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setGeometry(units.rect(60, 53, 50, 14));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CImageSize::accept);
}

int CImageSize::exec()
{
    sizeBox_->setText(QString::number(imageSize));
    // Selected, so that typing replaces the old number.
    sizeBox_->selectAll();
    sizeBox_->setFocus();
    return QDialog::exec();
}

void CImageSize::accept()
{
    const std::optional<long long> size = IntegerField::read(*sizeBox_, smallest, largest);
    if (!size) {
        // read() has already shown the message and returned the focus; the dialog stays open and
        // imageSize unchanged.
        return;
    }
    // The upper limit of 2500 fits int16_t, so the cast loses nothing.
    imageSize = static_cast<int16_t>(*size);
    QDialog::accept();
}
