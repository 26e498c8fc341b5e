// The parameters of a random growth run: six cycle counts set with vertical sliders, the
// ancestor, whether to record a movie and the seed. OK only; Esc and the close box cancel. After
// OK the caller reads the public fields; a negative choice means that group was left unanswered.
#pragma once

#include "dialogs/GrowthChoiceDialog.h"

#include <cstdint>

class growthPaDlg : public GrowthChoiceDialog {
    Q_OBJECT
public:
    explicit growthPaDlg(QWidget* parent = nullptr);

    int32_t thresholdCycles = 0;
    int32_t interactionCycles = 0;
    int32_t hydroPcdCycles = 0;
    int32_t hydroInteractionPcdCycles = 0;
    int32_t shrinkagePcdCycles = 0;
    int32_t shrinkageInteractionPcdCycles = 0;

protected:
    // Left lowers a slider by one step and Right raises it, as on a trackbar.
    bool eventFilter(QObject* watched, QEvent* event) override;
};
