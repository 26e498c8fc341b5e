#include "dialogs/CEmbryoGrowManual.h"

#include "platform/DialogUnits.h"

#include <QListWidget>
#include <QPushButton>

CEmbryoGrowManual::CEmbryoGrowManual(QWidget* parent) : GrowthChoiceDialog(parent)
{
    setWindowTitle(QStringLiteral("Embryo Grow Parameters (Manual)"));
    const DialogUnits units(*this);
    setFixedSize(units.size(268, 226));

    phaseList_ = new QListWidget(this);
    phaseList_->setObjectName(QStringLiteral("phaseList"));
    phaseList_->setGeometry(units.rect(6, 7, 76, 84));
    phaseList_->setSelectionMode(QAbstractItemView::SingleSelection);
    phaseList_->setSortingEnabled(true);
    phaseList_->addItems({QStringLiteral("Threshold Growth Cycles"), QStringLiteral("Interaction Growth Cycles"),
                          QStringLiteral("Hydro PCD Cycles"), QStringLiteral("Hydro Interaction PCD Cycles"),
                          QStringLiteral("Shrinkage PCD Cycles"), QStringLiteral("Shrinkage Interaction PCD Cycles")});
    // Index 0 of the sorted list, so the first entry in alphabetical order.
    phaseList_->setCurrentRow(0);

    addChoiceGroups(units, {{146, 7, 115, 61},
                            {172, 25, 61, 10},
                            {172, 49, 39, 10},
                            {145, 82, 116, 53},
                            {172, 97, 28, 10},
                            {172, 113, 26, 10},
                            {146, 150, 115, 51},
                            {171, 162, 60, 10},
                            {171, 181, 51, 10}});

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setGeometry(units.rect(6, 203, 50, 14));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CEmbryoGrowManual::accept);
}

void CEmbryoGrowManual::accept()
{
    // The current entry stays set even when a ctrl-click has cleared the selection.
    selectedParameter = phaseList_->currentItem()->text();
    QDialog::accept();
}
