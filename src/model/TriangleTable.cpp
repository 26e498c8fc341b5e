// The arrays of a TriangleTable from one walk of the list and the cells' triangles by counting;
// the embryo's table, built again after an edit of its list.
#include "model/TriangleTable.h"

#include "model/TextError.h"
#include "model/embryos.h"

#include <new>

namespace {
// counts[c + 1] holds how many entries cell c gets; afterwards counts[c] is cell c's first entry.
void countsToStarts(std::vector<std::int32_t>& counts)
{
    for (std::size_t i = 1; i < counts.size(); ++i)
        counts[i] += counts[i - 1];
}
} // namespace

bool TriangleTable::build(TriangleList& triangles, int cellCount)
{
    clear();
    try {
        corners_.reserve(triangles.size());
        nodes_.reserve(triangles.size());
        for (triangle& t : triangles) {
            for (short corner : {t.vertex1, t.vertex2, t.vertex3}) {
                if (corner < 0 || corner >= cellCount) {
                    clear();
                    return false;
                }
            }
            corners_.push_back(Corners{t.vertex1, t.vertex2, t.vertex3});
            nodes_.push_back(&t);
        }

        // Counts first, then each cell's entries filled in list order, corner by corner.
        cellStarts_.assign(static_cast<std::size_t>(cellCount) + 1, 0);
        for (const Corners& t : corners_) {
            ++cellStarts_[static_cast<std::size_t>(t.a) + 1];
            ++cellStarts_[static_cast<std::size_t>(t.b) + 1];
            ++cellStarts_[static_cast<std::size_t>(t.c) + 1];
        }
        countsToStarts(cellStarts_);
        cellTriangles_.resize(3 * corners_.size());
        std::vector<std::int32_t> next(cellStarts_.begin(), cellStarts_.end() - 1);
        for (std::size_t k = 0; k < corners_.size(); ++k) {
            const Corners& t = corners_[k];
            for (short corner : {t.a, t.b, t.c})
                cellTriangles_[static_cast<std::size_t>(next[static_cast<std::size_t>(corner)]++)] =
                    static_cast<std::int32_t>(k);
        }
    } catch (const std::bad_alloc&) {
        clear();
        throw TextError("Failure to allocate memory.");
    }
    return true;
}

void TriangleTable::clear()
{
    corners_.clear();
    nodes_.clear();
    cellStarts_.clear();
    cellTriangles_.clear();
}

const TriangleTable* embryos::triangleTable()
{
    // A list or cell count that is not the table's means an edit that did not say so.
    const bool current = triangleTableCurrent_ && triangleTable_.cellCount() == cellCount &&
                         triangleTable_.triangleCount() == static_cast<int>(triangles.size());
    if (!current) {
        triangleTableCurrent_ = false;
        triangleTableBuilt_ = triangleTable_.build(triangles, cellCount);
        triangleTableCurrent_ = true;
    }
    return triangleTableBuilt_ ? &triangleTable_ : nullptr;
}
