// One mesh triangle: three cell indices counter-clockwise seen from outside, and its unit normal.
#pragma once

#include "model/CVector.h"

#include <list>

struct triangle {
    short vertex1 = 0;
    short vertex2 = 0;
    short vertex3 = 0;
    CVector normal;

    triangle() = default;
    triangle(short a, short b, short c) : vertex1(a), vertex2(b), vertex3(c) {}
};

// The embryo's triangle list. A std::list keeps every node handle valid while other nodes are
// appended or removed, which the cells' incident-triangle lists rely on.
using TriangleList = std::list<triangle>;
using TriangleHandle = TriangleList::iterator;
