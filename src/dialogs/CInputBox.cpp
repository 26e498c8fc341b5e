/*
 * Shows seedText in an edit box and, on OK, stores what was typed there, so a cancel keeps the
 * earlier text.
 */
#include "dialogs/CInputBox.h"

#include "platform/DialogUnits.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CInputBox::CInputBox(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Enter Random Seed "));
    const DialogUnits units(*this);
    setFixedSize(units.size(186, 90));
    auto* prompt = new QLabel(QStringLiteral("Please enter a specific random seed"), this);
    prompt->move(units.rect(39, 18, 116, 8).topLeft());
    prompt->adjustSize();
    seedBox_ = new QLineEdit(this);
    seedBox_->setObjectName(QStringLiteral("seedText"));
    seedBox_->setGeometry(units.rect(73, 33, 40, 14));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setGeometry(units.rect(75, 61, 50, 14));
    // Enter in the edit box presses this button.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CInputBox::accept);
}

int CInputBox::exec()
{
    seedBox_->setText(seedText);
    seedBox_->setFocus();
    return QDialog::exec();
}

void CInputBox::accept()
{
    // Nothing is checked here: empty or non-numeric text is accepted too, and the conversion is
    // left to the caller.
    seedText = seedBox_->text();
    QDialog::accept();
}
