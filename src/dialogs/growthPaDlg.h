// The parameters of a random growth run: six cycle counts set with vertical sliders, the
// ancestor, whether to record a movie and the seed. OK only; Esc and the close box cancel. After
// OK the caller reads the public fields; a negative choice means that group was left unanswered.
#pragma once

#include "dialogs/GrowthChoiceDialog.h"

#include "model/CycleCounts.h"

class growthPaDlg : public GrowthChoiceDialog {
    Q_OBJECT
public:
    explicit growthPaDlg(QWidget* parent = nullptr);

    CycleCounts cycles;

protected:
    // Left lowers a slider by one step and Right raises it.
    bool eventFilter(QObject* watched, QEvent* event) override;
};
