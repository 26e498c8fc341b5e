// The triangle list laid out in arrays, for steps that visit every triangle again and again while
// the list stays as it is: the list's nodes lie scattered in memory after many divisions, and a
// walk from node to node waits for each one in turn.
#pragma once

#include "model/triangle.h"

#include <cstdint>
#include <vector>

class TriangleTable {
public:
    struct Corners {
        short a;
        short b;
        short c;
    };

    // Lays out `triangles` for cells 0 .. cellCount-1. False, leaving the table empty, when a
    // corner is not one of those cells. Raises "Failure to allocate memory." when the arrays
    // cannot grow.
    bool build(TriangleList& triangles, int cellCount);
    // Empties the table without giving its memory back.
    void clear();

    int triangleCount() const { return static_cast<int>(nodes_.size()); }
    int cellCount() const { return cellStarts_.empty() ? 0 : static_cast<int>(cellStarts_.size()) - 1; }
    // Triangle k in list order.
    const Corners& corners(int k) const { return corners_[static_cast<std::size_t>(k)]; }
    triangle& node(int k) const { return *nodes_[static_cast<std::size_t>(k)]; }
    // The triangles cell i is a corner of, as positions in list order, ascending: entries
    // cellStart(i) .. cellStart(i + 1) - 1 of cellTriangle. A triangle with one cell at two
    // corners appears twice.
    int cellStart(int cell) const { return cellStarts_[static_cast<std::size_t>(cell)]; }
    int cellTriangle(int entry) const { return cellTriangles_[static_cast<std::size_t>(entry)]; }

private:
    std::vector<Corners> corners_;
    std::vector<triangle*> nodes_;
    std::vector<std::int32_t> cellStarts_;
    std::vector<std::int32_t> cellTriangles_;
};
