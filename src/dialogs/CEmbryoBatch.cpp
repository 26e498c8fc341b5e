/*
 * Builds a fixed-size dialog and carries two values between its public fields and its widgets.
 * exec() fills the widgets from the fields and accept() writes them back, so a cancelled dialog
 * leaves the fields' text and choice as they were shown. The count stays text until embryoCount()
 * converts it.
 */
#include "dialogs/CEmbryoBatch.h"

#include "dialogs/DecimalText.h"
#include "platform/DialogUnits.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <iterator>

namespace {

// The box's states indexed by their stored values: 0 unchecked, 1 checked, 2 indeterminate.
const Qt::CheckState checkStates[] = {Qt::Unchecked, Qt::Checked, Qt::PartiallyChecked};

} // namespace

CEmbryoBatch::CEmbryoBatch(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Enter Number of Embryos"));
    const DialogUnits units(*this);
    setFixedSize(units.size(203, 134));
    auto* prompt = new QLabel(QStringLiteral("Please enter number of embryos to grow"), this);
    prompt->move(units.rect(39, 18, 132, 8).topLeft());
    prompt->adjustSize();
    countBox_ = new QLineEdit(this);
    countBox_->setObjectName(QStringLiteral("embryoCountText"));
    countBox_->setGeometry(units.rect(73, 33, 40, 14));
    movieCheck_ = new QCheckBox(QStringLiteral("Check to record movie"), this);
    movieCheck_->setObjectName(QStringLiteral("recordMovieCheck"));
    movieCheck_->setGeometry(units.rect(61, 63, 87, 10));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setGeometry(units.rect(71, 88, 50, 14));
    // As the default button, OK is also pressed by Enter in the edit box.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CEmbryoBatch::accept);
}

int CEmbryoBatch::exec()
{
    // A state the box cannot show is shown, and later stored, as unchecked.
    if (recordMovieCheck < 0 || recordMovieCheck > 2) {
        recordMovieCheck = 0;
    }
    movieCheck_->setCheckState(checkStates[recordMovieCheck]);
    countBox_->setText(embryoCountText);
    countBox_->setFocus();
    return QDialog::exec();
}

void CEmbryoBatch::accept()
{
    // The stored value is the state's index in checkStates, not Qt's own number: Qt::Checked is 2
    // in Qt but is found at index 1 and stored as 1.
    const auto* state = std::find(std::begin(checkStates), std::end(checkStates), movieCheck_->checkState());
    recordMovieCheck = static_cast<int32_t>(state - std::begin(checkStates));
    embryoCountText = countBox_->text();
    QDialog::accept();
}

int32_t CEmbryoBatch::embryoCount() const
{
    // Converted anew on each call, so what is typed counts here once accept() has copied it.
    return DecimalText::toInt32(embryoCountText);
}
