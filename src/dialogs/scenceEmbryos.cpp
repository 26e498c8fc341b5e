/*
 * Edits one integer in a small modal box: exec shows the current sceneEmbryoCount, and accept
 * stores the typed number and closes only if it can be read within the limits.
 */
#include "dialogs/scenceEmbryos.h"

#include "dialogs/IntegerField.h"
#include "platform/DialogUnits.h"

#include <QLineEdit>
#include <QPushButton>

scenceEmbryos::scenceEmbryos(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Number of Embros in the Scence"));
    const DialogUnits units(*this);
    setFixedSize(units.size(181, 30));
    countBox_ = new QLineEdit(this);
    countBox_->setObjectName(QStringLiteral("sceneEmbryoCount"));
    countBox_->setGeometry(units.rect(7, 6, 70, 17));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setGeometry(units.rect(117, 6, 50, 14));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &scenceEmbryos::accept);
}

int scenceEmbryos::exec()
{
    // Filled anew on each run, so text left from a cancelled run does not come back.
    countBox_->setText(QString::number(sceneEmbryoCount));
    countBox_->selectAll();
    countBox_->setFocus();
    return QDialog::exec();
}

void scenceEmbryos::accept()
{
    // Without a value the dialog stays open and sceneEmbryoCount keeps its old number.
    const std::optional<long long> count = IntegerField::read(*countBox_, smallest, largest);
    if (!count) {
        return;
    }
    sceneEmbryoCount = static_cast<int32_t>(*count);
    QDialog::accept();
}
