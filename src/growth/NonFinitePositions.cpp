/*
 * Words a failed step's error from its name and, when known, the coinciding cells.
 */
#include "growth/NonFinitePositions.h"

namespace {
std::string message(const std::string& step, int cellA, int cellB)
{
    std::string text = "The cell positions are no longer finite after " + step;
    // cellA alone decides: negative means there is no pair to name.
    if (cellA < 0)
        return text + ".";
    return text + ": cells " + std::to_string(cellA) + " and " + std::to_string(cellB) + " coincide.";
}
} // namespace

NonFinitePositions::NonFinitePositions(int cellA, int cellB)
    : TextError(message("a force step", cellA, cellB)), cellA_(cellA), cellB_(cellB)
{
}

// Rebuilt from the stored pair, so only the step's wording differs.
std::string NonFinitePositions::messageAfter(const std::string& step) const
{
    return message(step, cellA_, cellB_);
}
