// The parameters of a manual growth: one growth phase picked from a sorted list, with the same
// ancestor, movie and seed choices as the random growth dialog. OK only; Esc and the close box
// cancel. After OK the caller reads recordMovie, ancestorChoice and selectedParameter.
#pragma once

#include "dialogs/GrowthChoiceDialog.h"

#include <QString>

class QListWidget;

class CEmbryoGrowManual : public GrowthChoiceDialog {
    Q_OBJECT
public:
    explicit CEmbryoGrowManual(QWidget* parent = nullptr);

    void accept() override;

    // The text of the list entry selected when OK is pressed.
    QString selectedParameter = QStringLiteral("Threshold Growth Cycles");

private:
    QListWidget* phaseList_;
};
