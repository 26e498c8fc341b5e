#include "dialogs/CEmbryoGrowManual.h"

#include "platform/DialogUnits.h"

#include <QListWidget>
#include <QPushButton>
#include <QStyle>

CEmbryoGrowManual::CEmbryoGrowManual(QWidget* parent) : GrowthChoiceDialog(parent)
{
    setWindowTitle(QStringLiteral("Embryo Grow Parameters (Manual)"));
    const DialogUnits units(*this);

    phaseList_ = new QListWidget(this);
    phaseList_->setObjectName(QStringLiteral("phaseList"));
    phaseList_->setSelectionMode(QAbstractItemView::SingleSelection);
    phaseList_->setSortingEnabled(true);
    phaseList_->addItems({QStringLiteral("Threshold Growth Cycles"), QStringLiteral("Interaction Growth Cycles"),
                          QStringLiteral("Hydro PCD Cycles"), QStringLiteral("Hydro Interaction PCD Cycles"),
                          QStringLiteral("Shrinkage PCD Cycles"), QStringLiteral("Shrinkage Interaction PCD Cycles")});
    // Index 0 of the sorted list, so the first entry in alphabetical order.
    phaseList_->setCurrentRow(0);

    // The list is as wide as its longest entry (and a scroll bar), at least its 76 units; the
    // choices on the right move over by what it gains.
    const int entryWidth = phaseList_->sizeHintForColumn(0) + 2 * phaseList_->frameWidth() +
                           style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, phaseList_);
    const int listWidth = qMax(76, units.horizontalUnits(entryWidth));
    const int shift = listWidth - 76;
    setFixedSize(units.size(268 + shift, 226));
    phaseList_->setGeometry(units.rect(6, 7, listWidth, 84));
    auto right = [shift](int x, int y, int width, int height) { return QRect(x + shift, y, width, height); };
    addChoiceGroups(units,
                    {right(146, 7, 115, 61), right(172, 25, 61, 10), right(172, 49, 39, 10), right(145, 82, 116, 53),
                     right(172, 97, 28, 10), right(172, 113, 26, 10), right(146, 150, 115, 51), right(171, 162, 60, 10),
                     right(171, 181, 51, 10), right(146, 205, 115, 10)});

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
