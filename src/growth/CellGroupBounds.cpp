/*
 * Keeps a lowest and highest coordinate per axis for each group of consecutive cells. resize must
 * come first, as it sets the group size and the arrays; bound then fills the boxes range by range,
 * and share hands out pointers to them.
 */
#include "growth/CellGroupBounds.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// An inverted box, low above high: the first position taken in by min and max replaces both ends.
void setEmpty(double& low, double& high)
{
    low = std::numeric_limits<double>::infinity();
    high = -std::numeric_limits<double>::infinity();
}
} // namespace

void CellGroupBounds::resize(int cells, int groupCells)
{
    groupCells_ = groupCells;
    groups_ = cells / groupCells;
    const std::size_t entries = static_cast<std::size_t>(groups_) + static_cast<std::size_t>(groupCells);
    for (int a = 0; a < 3; ++a) {
        low_[a].resize(entries);
        high_[a].resize(entries);
        for (std::size_t g = static_cast<std::size_t>(groups_); g < entries; ++g)
            setEmpty(low_[a][g], high_[a][g]);
    }
}

void CellGroupBounds::bound(const CVertexStruct* cells, int cellCount, int begin, int end)
{
    // A cell at a position that is not finite never repels: its squared distance to any cell is
    // infinite or NaN. Leaving it out, and the padding, keeps every bound finite.
    for (int g = (begin + groupCells_ - 1) / groupCells_; g * groupCells_ < end; ++g) {
        // Rounding begin up leaves a group to the range holding its first cell. With groups of 8
        // and the range 12 .. 31, g runs over 2 and 3; group 1 starts at cell 8, in an earlier
        // range. Adjoining ranges thus never write the same box.
        const std::size_t k = static_cast<std::size_t>(g);
        for (int a = 0; a < 3; ++a)
            setEmpty(low_[a][k], high_[a][k]);
        for (int i = g * groupCells_; i < std::min((g + 1) * groupCells_, cellCount); ++i) {
            const double position[3] = {cells[i].x, cells[i].y, cells[i].z};
            if (!std::isfinite(position[0]) || !std::isfinite(position[1]) || !std::isfinite(position[2]))
                continue;
            for (int a = 0; a < 3; ++a) {
                low_[a][k] = std::min(low_[a][k], position[a]);
                high_[a][k] = std::max(high_[a][k], position[a]);
            }
        }
    }
}

void CellGroupBounds::share(RepulsionTileData& data) const
{
    // Pointers, not copies: boxes bound later show through them, but a resize may move the arrays
    // and calls for sharing again.
    for (int a = 0; a < 3; ++a) {
        data.groupLow[a] = low_[a].data();
        data.groupHigh[a] = high_[a].data();
    }
}
