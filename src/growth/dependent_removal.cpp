// Dependent removal: every cell left on an edge split from one side only becomes an ordinary
// cell by bisecting the undivided triangle beside it, in rounds until a round bisects nothing.
#include "model/StatusSink.h"
#include "model/TextError.h"
#include "model/embryos.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace {
// A missing entry is skipped: the entries exist whenever the split-edge bookkeeping is sound.
template <typename List, typename Value>
void removeFirst(List& list, const Value& value)
{
    const auto it = std::find(list.begin(), list.end(), value);
    if (it != list.end())
        list.erase(it);
}

// Appends the triangle to the incident-triangle lists of its three corners.
void listAtCorners(embryos& e, TriangleHandle t)
{
    e.cell(t->vertex1).incidentTriangles.push_back(t);
    e.cell(t->vertex2).incidentTriangles.push_back(t);
    e.cell(t->vertex3).incidentTriangles.push_back(t);
}
} // namespace

void embryos::dependentRemoval(StatusSink* status)
{
    int bisected = 0;
    int round = 1;
    do {
        if (status)
            status->showStatus("Starting the round " + std::to_string(round) + " of dependent removal");
        rebuildCellTriangles();
        bisected = 0;
        for (int d = 0; d < cellCount; ++d) {
            if (cell(d).isDependent() && bisectBeside(static_cast<short>(d)))
                ++bisected;
        }
        relaxForces();
        ++round;
    } while (bisected > 0);
    refreshDisplayArrays();
}

bool embryos::bisectBeside(short d)
{
    // The undivided triangle beside d is the one both parents are corners of; when several
    // are, the last pair found wins.
    const CVertexStruct& dependent = cell(d);
    const auto& first = cell(dependent.parent1).incidentTriangles;
    const auto& second = cell(dependent.parent2).incidentTriangles;
    TriangleHandle found = triangles.end();
    for (const TriangleHandle& a : first) {
        for (const TriangleHandle& b : second) {
            if (a == b)
                found = a;
        }
    }
    if (found == triangles.end())
        return false;
    bisectTriangle(found, d);

    // The lists a full rebuild would give: the halves are the last two triangles, and removing
    // the bisected one keeps the order of the others.
    for (short corner : {found->vertex1, found->vertex2, found->vertex3})
        removeFirst(cell(corner).incidentTriangles, found);
    triangles.erase(found);
    for (TriangleHandle half = std::prev(triangles.end(), 2); half != triangles.end(); ++half)
        listAtCorners(*this, half);
    return true;
}

void embryos::rebuildCellTriangles()
{
    // clear() keeps each list's capacity.
    for (int i = 0; i < cellCount; ++i)
        cell(i).incidentTriangles.clear();
    for (TriangleHandle it = triangles.begin(); it != triangles.end(); ++it)
        listAtCorners(*this, it);
}

void embryos::bisectTriangle(TriangleHandle node, short d)
{
    const short corners[3] = {node->vertex1, node->vertex2, node->vertex3};
    if (corners[0] == corners[1] || corners[0] == corners[2] || corners[1] == corners[2])
        throw TextError("Error: duplicate verts!");

    const short p1 = cell(d).parent1;
    const short p2 = cell(d).parent2;
    const short* third =
        std::find_if(std::begin(corners), std::end(corners), [p1, p2](short c) { return c != p1 && c != p2; });
    if (third == std::end(corners))
        throw TextError("Can't find third vertex.");
    const short t = *third;

    // The triangle runs from p1 to p2; both halves keep its orientation.
    triangles.emplace_back(d, t, p1);
    triangles.emplace_back(d, p2, t);
    noteTriangleEdit();
    attachDependent(d, t);
}

void embryos::attachDependent(short d, short t)
{
    CVertexStruct& dependent = cell(d);
    const short p1 = dependent.parent1;
    const short p2 = dependent.parent2;
    CVertexStruct& first = cell(p1);
    CVertexStruct& second = cell(p2);

    removeFirst(first.midpoints, d);
    removeFirst(second.midpoints, d);
    removeFirst(first.spouses, p2);
    removeFirst(second.spouses, p1);
    removeFirst(first.neighbors, p2);
    removeFirst(second.neighbors, p1);

    first.neighbors.push_back(d);
    second.neighbors.push_back(d);
    cell(t).neighbors.push_back(d);
    dependent.neighbors.push_back(p1);
    dependent.neighbors.push_back(p2);
    dependent.neighbors.push_back(t);
    dependent.parent1 = -1;
    dependent.parent2 = -1;
}
