/*
 * Bounds the length of a background list and shuffles indices into it, so the list itself stays as
 * the user gave it.
 */
#include "compose/BackgroundSelection.h"

#include "model/TextError.h"
#include "model/random.h"

#include <numeric>
#include <utility>

void checkBackgroundCount(std::size_t count)
{
    if (count < static_cast<std::size_t>(minimumBackgroundFiles))
        throw TextError("Please select at least 50 background texture embryos");
    if (count > static_cast<std::size_t>(maximumBackgroundFiles))
        throw TextError("Please select at most 1000 background texture embryos (" + std::to_string(count) +
                        " were selected)");
}

std::vector<int> selectionOrder(int count)
{
    std::vector<int> order(static_cast<std::size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    for (int swap = 0; swap < 4 * count; ++swap) {
        // Two statements fix the order of the draws, which a seeded result depends on. A count of
        // 0 skips the loop, so nothing is divided by zero.
        const int a = nextRandom() % count;
        const int b = nextRandom() % count;
        std::swap(order[static_cast<std::size_t>(a)], order[static_cast<std::size_t>(b)]);
    }
    return order;
}
