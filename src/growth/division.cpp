// Cell division: the 1-to-4 split of a triangle, with the edge cells shared by the triangles on
// both sides of an edge, and the division of every triangle once.
#include "model/TextError.h"
#include "model/embryos.h"

#include <algorithm>
#include <cstddef>

namespace {
// Overwrites the first entry equal to from with to, keeping its position in the list.
void replaceFirst(CellList& list, short from, short to)
{
    const auto it = std::find(list.begin(), list.end(), from);
    if (it == list.end())
        throw TextError("Spouse should be in neighbor list.");
    *it = to;
}

void removeSplitEntry(CVertexStruct& c, std::size_t k)
{
    c.spouses.erase(c.spouses.begin() + static_cast<std::ptrdiff_t>(k));
    c.midpoints.erase(c.midpoints.begin() + static_cast<std::ptrdiff_t>(k));
}

void appendSplitEntry(CVertexStruct& c, short spouse, short midpoint)
{
    c.spouses.push_back(spouse);
    c.midpoints.push_back(midpoint);
}

void makeOrdinary(CVertexStruct& c)
{
    c.parent1 = -1;
    c.parent2 = -1;
}

void requireNeighbours(const CVertexStruct& c, const char* message)
{
    const std::size_t links = c.neighbors.size() + (c.parent1 != -1 ? 1 : 0) + (c.parent2 != -1 ? 1 : 0);
    if (links < 4)
        throw TextError(message);
}
} // namespace

embryos::EdgeCells embryos::splitEdges(short vertex1, short vertex2, short vertex3)
{
    const short u = vertex1;
    const short v = vertex2;
    const short w = vertex3;
    EdgeCells e{-1, -1, -1};

    // Edges split before from the other side: the cell on them is completed and reused.
    CVertexStruct& cu = cell(u);
    for (std::size_t k = 0; k < cu.spouses.size();) {
        const short s = cu.spouses[k];
        const short m = cu.midpoints[k];
        if (s == v || s == w) {
            cell(m).neighbors.push_back(u);
            cell(m).neighbors.push_back(s);
            replaceFirst(cu.neighbors, s, m);
            makeOrdinary(cell(m));
            removeSplitEntry(cu, k);
            (s == v ? e.m12 : e.m13) = m;
        } else {
            ++k;
        }
    }

    CVertexStruct& cv = cell(v);
    for (std::size_t k = 0; k < cv.spouses.size();) {
        const short s = cv.spouses[k];
        const short m = cv.midpoints[k];
        if (s == u) {
            replaceFirst(cv.neighbors, u, m);
            makeOrdinary(cell(m));
            removeSplitEntry(cv, k);
        } else if (s == w) {
            cell(m).neighbors.push_back(v);
            cell(m).neighbors.push_back(w);
            replaceFirst(cv.neighbors, w, m);
            makeOrdinary(cell(m));
            removeSplitEntry(cv, k);
            e.m23 = m;
        } else {
            ++k;
        }
    }

    CVertexStruct& cw = cell(w);
    for (std::size_t k = 0; k < cw.spouses.size();) {
        const short s = cw.spouses[k];
        if (s == v || s == u) {
            replaceFirst(cw.neighbors, s, cw.midpoints[k]);
            removeSplitEntry(cw, k);
        } else {
            ++k;
        }
    }

    // New edge cells start dependent: parents ordered so that this triangle runs along the
    // edge from parent2 to parent1.
    auto create = [this](short p, short q, short parent1, short parent2, bool checkX) -> short {
        const short index = static_cast<short>(cellCount);
        CVertexStruct& m = cell(index);
        m = CVertexStruct();
        const CVertexStruct& cp = cell(p);
        const CVertexStruct& cq = cell(q);
        m.x = static_cast<float>((static_cast<double>(cp.x) + cq.x) * 0.5);
        m.y = static_cast<float>((static_cast<double>(cp.y) + cq.y) * 0.5);
        m.z = static_cast<float>((static_cast<double>(cp.z) + cq.z) * 0.5);
        if (checkX && m.x > 100)
            throw TextError("large vertex x ");
        m.parent1 = parent1;
        m.parent2 = parent2;
        return index;
    };
    // A cell is created only while the array keeps one slot free.
    if (e.m12 == -1 && cellCount + 1 < cellCapacity) {
        e.m12 = create(u, v, v, u, false);
        appendSplitEntry(cell(u), v, e.m12);
        appendSplitEntry(cell(v), u, e.m12);
        ++cellCount;
    }
    if (e.m13 == -1 && cellCount + 1 < cellCapacity) {
        e.m13 = create(u, w, u, w, true);
        appendSplitEntry(cell(u), w, e.m13);
        appendSplitEntry(cell(w), u, e.m13);
        ++cellCount;
    }
    if (e.m23 == -1 && cellCount + 1 < cellCapacity) {
        e.m23 = create(v, w, w, v, false);
        appendSplitEntry(cell(w), v, e.m23);
        appendSplitEntry(cell(v), w, e.m23);
        ++cellCount;
    }
    if (cellCount == cellCapacity - 1)
        throw TextError("Vertex array is full.");

    CVertexStruct& c12 = cell(e.m12);
    CVertexStruct& c13 = cell(e.m13);
    CVertexStruct& c23 = cell(e.m23);
    c12.neighbors.push_back(e.m13);
    c12.neighbors.push_back(e.m23);
    c13.neighbors.push_back(e.m23);
    c13.neighbors.push_back(e.m12);
    c23.neighbors.push_back(e.m12);
    c23.neighbors.push_back(e.m13);

    requireNeighbours(c12, "vertex12 is missing neighbors");
    requireNeighbours(c13, "vertex13 is missing neighbors");
    requireNeighbours(c23, "vertex23 is missing neighbors");
    return e;
}

void embryos::divideTriangle(TriangleHandle node)
{
    const short u = node->vertex1;
    const short v = node->vertex2;
    const short w = node->vertex3;
    if (u == v || u == w || v == w)
        throw TextError("Error: duplicate verts!");

    const EdgeCells e = splitEdges(u, v, w);
    // Central triangle first, then the three corner triangles; all keep the orientation.
    triangles.emplace_back(e.m12, e.m23, e.m13);
    triangles.emplace_back(e.m12, e.m13, u);
    triangles.emplace_back(v, e.m23, e.m12);
    triangles.emplace_back(e.m23, w, e.m13);
    triangles.erase(node);
    noteTriangleEdit();
}

void embryos::divideAll()
{
    // The new triangles collect at the end of the list and are not divided again.
    const std::size_t n = triangles.size();
    for (std::size_t i = 0; i < n; ++i)
        divideTriangle(triangles.begin());
    triangleCount = static_cast<int32_t>(triangles.size());
    refreshDisplayArrays();
}
