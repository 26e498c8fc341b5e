/*
 * Edits a texture's width and height in a small modal box. exec copies both fields into the boxes,
 * and accept reads them back one after the other, closing the dialog only when both are within the
 * same limits.
 */
#include "dialogs/textureSettingsDlg.h"

#include "dialogs/IntegerField.h"
#include "platform/DialogUnits.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

textureSettingsDlg::textureSettingsDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Texture Settings"));
    const DialogUnits units(*this);
    setFixedSize(units.size(192, 73));
    auto* widthLabel = new QLabel(QStringLiteral("Texture Map Width"), this);
    widthLabel->setGeometry(units.rect(7, 7, 62, 13));
    widthBox_ = new QLineEdit(this);
    widthBox_->setObjectName(QStringLiteral("textureWidth"));
    widthBox_->setGeometry(units.rect(7, 22, 62, 12));
    auto* heightLabel = new QLabel(QStringLiteral("Texture Map Height"), this);
    heightLabel->setGeometry(units.rect(111, 7, 72, 13));
    heightBox_ = new QLineEdit(this);
    heightBox_->setObjectName(QStringLiteral("textureHeight"));
    heightBox_->setGeometry(units.rect(111, 22, 62, 12));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setGeometry(units.rect(64, 44, 50, 14));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &textureSettingsDlg::accept);
}

int textureSettingsDlg::exec()
{
    // Both boxes are refilled on each run, which discards text left from a cancelled one; the
    // width is selected so that typing replaces it.
    widthBox_->setText(QString::number(textureWidth));
    heightBox_->setText(QString::number(textureHeight));
    widthBox_->selectAll();
    widthBox_->setFocus();
    return QDialog::exec();
}

void textureSettingsDlg::accept()
{
    const std::optional<long long> width = IntegerField::read(*widthBox_, smallest, largest);
    if (!width) {
        return;
    }
    // Stored before the height is read. With 256 and an unreadable height, textureWidth becomes
    // 256, textureHeight keeps its old value and the dialog stays open.
    textureWidth = static_cast<int32_t>(*width);
    const std::optional<long long> height = IntegerField::read(*heightBox_, smallest, largest);
    if (!height) {
        return;
    }
    textureHeight = static_cast<int32_t>(*height);
    QDialog::accept();
}
