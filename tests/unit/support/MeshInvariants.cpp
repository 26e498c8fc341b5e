// Mesh-invariant checker shared by the growth tests.
#include "support/MeshInvariants.h"

#include "model/embryos.h"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

namespace {
using Edge = std::pair<short, short>;

std::string describe(const triangle& t, int index)
{
    std::ostringstream out;
    out << "triangle " << index << " (" << t.vertex1 << ", " << t.vertex2 << ", " << t.vertex3 << ")";
    return out.str();
}

std::string listText(const CellList& list)
{
    std::ostringstream out;
    out << "[";
    for (std::size_t i = 0; i < list.size(); ++i)
        out << (i ? ", " : "") << list[i];
    out << "]";
    return out.str();
}

std::string setText(const std::set<short>& set)
{
    return listText(CellList(set.begin(), set.end()));
}

// Spouses and midpoints are parallel lists, paired by index k. The loop is bounded by spouses
// alone, so checkCellRecords must have found equal lengths before this is called.
bool hasEntry(const CVertexStruct& c, short spouse, short midpoint)
{
    for (std::size_t k = 0; k < c.spouses.size(); ++k) {
        if (c.spouses[k] == spouse && c.midpoints[k] == midpoint)
            return true;
    }
    return false;
}

// Walks an embryo's mesh in five passes and returns the text of the first violation. The order
// matters: the triangle and cell-record passes prove corners, list entries and parents in range,
// so the later ones index cells without testing again, and the record pass fills dependentOn_,
// which the split-edge and edge passes read. Both maps keep their contents after run(), so a
// Checker is good for one run; a second would find the dependent cells' edges already taken.
class Checker {
public:
    explicit Checker(const embryos& e) : e_(e) {}

    std::string run()
    {
        if (!e_.cells)
            return "the embryo has no cell array";
        // Cell indices run from 0 to cellCount - 1. A negative count has to stop here, before
        // vectors are sized from it. Zero cells with no triangles pass.
        if (e_.cellCount < 0 || e_.cellCount >= embryos::cellCapacity)
            return "cell count " + std::to_string(e_.cellCount) + " is out of range";
        std::string failure = checkTriangles();
        if (failure.empty())
            failure = checkCellRecords();
        if (failure.empty())
            failure = checkSplitEdges();
        if (failure.empty())
            failure = checkEdges();
        if (failure.empty())
            failure = checkNeighbours();
        return failure;
    }

private:
    bool inUse(int i) const { return i >= 0 && i < e_.cellCount; }

    std::string checkTriangles()
    {
        std::vector<bool> corner(static_cast<std::size_t>(e_.cellCount), false);
        int index = 0;
        for (const triangle& t : e_.triangles) {
            for (short c : {t.vertex1, t.vertex2, t.vertex3}) {
                if (!inUse(c))
                    return describe(t, index) + " has a corner outside the cells in use";
                corner[static_cast<std::size_t>(c)] = true;
            }
            if (t.vertex1 == t.vertex2 || t.vertex1 == t.vertex3 || t.vertex2 == t.vertex3)
                return describe(t, index) + " has equal corners";
            ++index;
        }
        // An ordinary cell with empty lists and no triangle would pass all the later checks, so it
        // is caught here.
        for (int i = 0; i < e_.cellCount; ++i) {
            if (!corner[static_cast<std::size_t>(i)])
                return "cell " + std::to_string(i) + " is the corner of no triangle";
        }
        return {};
    }

    std::string checkCellRecords()
    {
        for (int i = 0; i < e_.cellCount; ++i) {
            const CVertexStruct& c = e_.cell(i);
            const std::string name = "cell " + std::to_string(i);
            if (c.spouses.size() != c.midpoints.size())
                return name + " has split-edge lists of different lengths";
            for (const CellList* list : {&c.neighbors, &c.spouses, &c.midpoints}) {
                for (short n : *list) {
                    if (!inUse(n) || n == i)
                        return name + " has the entry " + std::to_string(n) + " in " + listText(*list);
                }
            }
            // The set drops repeats, so [3, 5, 3] gives 2 against 3. checkNeighbours compares sets
            // and would not see the repeat.
            const std::set<short> distinct(c.neighbors.begin(), c.neighbors.end());
            if (distinct.size() != c.neighbors.size())
                return name + " lists a neighbour twice: " + listText(c.neighbors);
            if ((c.parent1 == -1) != (c.parent2 == -1))
                return name + " has only one parent";
            if (c.isDependent()) {
                if (!inUse(c.parent1) || !inUse(c.parent2) || c.parent1 == c.parent2 || c.parent1 == i ||
                    c.parent2 == i)
                    return name + " has the parents " + std::to_string(c.parent1) + ", " + std::to_string(c.parent2);
                // The key keeps the stored direction, parent1 to parent2, which must be the way
                // the undivided triangle runs along the edge, because addEdge looks it up that
                // way.
                const Edge edge{c.parent1, c.parent2};
                if (dependentOn_.count(edge))
                    return name + " and cell " + std::to_string(dependentOn_[edge]) + " depend on the same edge";
                dependentOn_[edge] = static_cast<short>(i);
            }
        }
        return {};
    }

    std::string checkSplitEdges()
    {
        for (int a = 0; a < e_.cellCount; ++a) {
            const CVertexStruct& c = e_.cell(a);
            for (std::size_t k = 0; k < c.spouses.size(); ++k) {
                const short b = c.spouses[k];
                const short m = c.midpoints[k];
                const CVertexStruct& mid = e_.cell(m);
                const std::string entry = "split-edge entry (" + std::to_string(b) + ", " + std::to_string(m) +
                                          ") of cell " + std::to_string(a);
                // Either end may hold the entry, so the parents are compared without order. Keep
                // both minmax calls in this one expression: they return references, and the int a
                // becomes a temporary short that lasts only until the expression ends.
                if (!mid.isDependent() || std::minmax(mid.parent1, mid.parent2) != std::minmax<short>(a, b))
                    return entry + ": the midpoint is not dependent on that edge";
                if (!hasEntry(e_.cell(b), static_cast<short>(a), m))
                    return entry + ": the spouse has no matching entry";
            }
        }
        // The loop above goes from entries to dependent cells, and this one goes back. With cell
        // 12 between parents 0 and 1, cell 0 needs the entry (1, 12) and cell 1 the entry (0, 12).
        for (const auto& [edge, m] : dependentOn_) {
            if (!hasEntry(e_.cell(edge.first), edge.second, m) || !hasEntry(e_.cell(edge.second), edge.first, m))
                return "dependent cell " + std::to_string(m) + " is missing from its parents' split-edge lists";
        }
        return {};
    }

    // An edge that a dependent cell splits from the other side only counts as its two halves.
    void addEdge(short a, short b, int depth)
    {
        const auto it = dependentOn_.find(Edge{a, b});
        // Damaged records can refer to each other in a circle, such as 12 splitting 0->13 while 13
        // splits 0->12. The depth limit ends that recursion by counting the edge whole.
        if (it == dependentOn_.end() || depth > embryos::cellCapacity) {
            ++directed_[Edge{a, b}];
            return;
        }
        // If 12 depends on 0->1, the undivided triangle adds 0->12 and 12->1, which pair with
        // 12->0 and 1->12 from the divided side. Either half may itself be split again.
        addEdge(a, it->second, depth + 1);
        addEdge(it->second, b, depth + 1);
    }

    std::string checkEdges()
    {
        for (const triangle& t : e_.triangles) {
            addEdge(t.vertex1, t.vertex2, 0);
            addEdge(t.vertex2, t.vertex3, 0);
            addEdge(t.vertex3, t.vertex1, 0);
        }
        // On a closed mesh with one orientation, each directed edge occurs once and so does its
        // reverse. A flipped triangle shows up as a count of 2, since it now runs the same way as
        // its neighbour.
        for (const auto& [edge, count] : directed_) {
            const std::string name = "edge " + std::to_string(edge.first) + "->" + std::to_string(edge.second);
            if (count != 1)
                return name + " is in " + std::to_string(count) + " triangles";
            if (!directed_.count(Edge{edge.second, edge.first}))
                return name + " has no triangle running the other way";
        }
        return {};
    }

    // A cell lists the far end of a split edge where the edge cell will later stand, and a
    // dependent cell does not list its parents yet.
    std::string checkNeighbours()
    {
        std::vector<std::set<short>> adjacent(static_cast<std::size_t>(e_.cellCount));
        for (const triangle& t : e_.triangles) {
            const short c[3] = {t.vertex1, t.vertex2, t.vertex3};
            for (int i = 0; i < 3; ++i) {
                adjacent[static_cast<std::size_t>(c[i])].insert(c[(i + 1) % 3]);
                adjacent[static_cast<std::size_t>(c[(i + 1) % 3])].insert(c[i]);
            }
        }
        for (int a = 0; a < e_.cellCount; ++a) {
            const CVertexStruct& c = e_.cell(a);
            std::set<short> expected;
            for (short n : adjacent[static_cast<std::size_t>(a)])
                expected.insert(listedAs(c, n));
            if (c.isDependent()) {
                expected.erase(c.parent1);
                expected.erase(c.parent2);
            }
            const std::set<short> listed(c.neighbors.begin(), c.neighbors.end());
            if (listed != expected)
                return "cell " + std::to_string(a) + " lists " + listText(c.neighbors) + " but its edges give " +
                       setText(expected);
        }
        return {};
    }

    // The cell that c lists for its mesh neighbour n: the spouse in place of a one-sided edge
    // cell, followed through edge cells that sit on such edges in turn.
    static short listedAs(const CVertexStruct& c, short n)
    {
        // With midpoints [12, 14] and spouses [1, 12], neighbour 14 becomes 12 and then 1. The
        // bound leaves room for a chain through all the entries and ends the loop when they form a
        // circle.
        for (std::size_t steps = 0; steps <= c.midpoints.size(); ++steps) {
            const auto it = std::find(c.midpoints.begin(), c.midpoints.end(), n);
            if (it == c.midpoints.end())
                break;
            n = c.spouses[static_cast<std::size_t>(it - c.midpoints.begin())];
        }
        return n;
    }

    const embryos& e_;
    std::map<Edge, short> dependentOn_;
    std::map<Edge, int> directed_;
};
} // namespace

// A new Checker for each call, so both maps start empty.
std::string checkMesh(const embryos& e)
{
    return Checker(e).run();
}
