// One cell of the embryo: a mesh vertex with its neighbourhood, morphogens and force-step flag.
#pragma once

#include "model/CVector.h"
#include "model/triangle.h"

#include <vector>

// Ordered list of cell indices (neighbours, split-edge lists); short, accessed by position.
using CellList = std::vector<short>;

struct CVertexStruct {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    CVector normal;
    CellList neighbors;
    // The two end cells of the edge a dependent cell sits on; -1 for an ordinary cell.
    short parent1 = -1;
    short parent2 = -1;
    // Split-edge list: entry k says the edge to spouses[k] is split by midpoints[k] from one side.
    CellList midpoints;
    CellList spouses;
    float channel1 = 0.0f;
    float peak1 = 0.0f;
    float channel2 = 0.0f;
    float peak2 = 0.0f;
    float channel3 = 0.0f;
    float peak3 = 0.0f;
    std::vector<TriangleHandle> incidentTriangles;
    int placed = 0;

    bool isDependent() const { return parent1 >= 0 && parent2 >= 0; }
    // The single-precision position widened to double for force and normal arithmetic.
    CVector position() const { return CVector(x, y, z); }

    // A cell read from an ancestor: its position and neighbours, no parents, no morphogens.
    void startAsAncestorCell(float x_, float y_, float z_, CellList neighbours)
    {
        x = x_;
        y = y_;
        z = z_;
        neighbors = std::move(neighbours);
        parent1 = parent2 = -1;
        channel1 = peak1 = channel2 = peak2 = channel3 = peak3 = 0.0f;
    }
};
