// The question the ancestor reader must ask before it reads a large ancestor.
#pragma once

#include <string>

class AncestorQuestion {
public:
    virtual ~AncestorQuestion() = default;
    // Shows the warning text; true to go on reading, false to cancel.
    virtual bool confirmLargeAncestor(const std::string& text) = 0;
};
