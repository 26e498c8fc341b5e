// Raised by a force step whose move would take a cell to an infinite or undefined place. One such
// position spreads through the next step's mean force to every cell and no reader accepts the
// embryo file, so the step ends there; the run driver says where in the growth it happened.
#pragma once

#include "model/TextError.h"

#include <string>

class NonFinitePositions : public TextError {
public:
    // cellA < cellB: the first two cells whose repulsion divided by zero because they stand at the
    // same place; both -1 when no such pair was the cause.
    NonFinitePositions(int cellA, int cellB);

    int cellA() const { return cellA_; }
    int cellB() const { return cellB_; }

    // The message naming the step, e.g. "relaxation step 1 of threshold growth cycle 54".
    std::string messageAfter(const std::string& step) const;

private:
    int cellA_;
    int cellB_;
};
