// The bounding boxes of consecutive groups of cells, from which a repulsion tile sees that two
// groups are too far apart for any of their pairs to repel, without working out a distance.
#pragma once

#include "growth/RepulsionTileData.h"
#include "model/CVertexStruct.h"

#include <cstddef>
#include <vector>

class CellGroupBounds {
public:
    // Room for the groups of `cells` laid-out cells (a multiple of groupCells), and after them
    // groupCells empty groups, which a tile reading a whole vector of groups may pass over.
    void resize(int cells, int groupCells);
    // The boxes of the groups whose first cell lies in begin .. end-1, from the positions of
    // cells 0 .. cellCount-1; the cells past them are padding.
    void bound(const CVertexStruct* cells, int cellCount, int begin, int end);
    // Points the tiles' data at the boxes.
    void share(RepulsionTileData& data) const;

private:
    int groupCells_ = 1;
    int groups_ = 0;
    std::vector<double> low_[3];
    std::vector<double> high_[3];
};
