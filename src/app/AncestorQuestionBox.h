// The large-ancestor question as a warning message box with OK and Cancel.
#pragma once

#include "model/AncestorQuestion.h"

class AncestorQuestionBox : public AncestorQuestion {
public:
    bool confirmLargeAncestor(const std::string& text) override;
};
