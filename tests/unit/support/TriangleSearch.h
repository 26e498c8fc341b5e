// Finding triangles of an embryo by their corners, for the growth tests.
#pragma once

#include "model/embryos.h"

#include <array>

// The corners of a triangle, in stored order.
inline std::array<short, 3> cornersOf(const triangle& t)
{
    return {t.vertex1, t.vertex2, t.vertex3};
}

// The triangle that runs along the edge from a to b (in any rotation of its corners), or end().
inline TriangleHandle triangleWithEdge(embryos& e, short a, short b)
{
    for (TriangleHandle it = e.triangles.begin(); it != e.triangles.end(); ++it) {
        const std::array<short, 3> c = cornersOf(*it);
        for (int i = 0; i < 3; ++i) {
            if (c[i] == a && c[(i + 1) % 3] == b)
                return it;
        }
    }
    return e.triangles.end();
}

// The corner of t that is neither a nor b.
inline short thirdCorner(const triangle& t, short a, short b)
{
    for (short c : cornersOf(t)) {
        if (c != a && c != b)
            return c;
    }
    return -1;
}
