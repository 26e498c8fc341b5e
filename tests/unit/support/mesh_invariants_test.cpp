// The mesh-invariant checker finds the faults the growth tests rely on it to find.
#include "model/TestAncestor.h"
#include "support/MeshInvariants.h"
#include "support/TriangleSearch.h"

#include <gtest/gtest.h>

#include <algorithm>

// Damages a freshly divided icosahedron in one way per table row and expects checkMesh to return
// some text, whichever it is, for each. The undamaged mesh is checked first, so that a report can
// be put down to the damage. Dividing one triangle adds the dependent cells 12 to 14 to the
// icosahedron's 12, which makes 15 the first corner out of range.
TEST(MeshInvariants, ReportsEachKindOfFault)
{
    const struct {
        const char* name;
        void (*damage)(embryos&);
    } cases[] = {
        {"flipped triangle", [](embryos& e) { std::swap(e.triangles.front().vertex2, e.triangles.front().vertex3); }},
        {"missing neighbour", [](embryos& e) { e.cell(12).neighbors.pop_back(); }},
        {"corner out of range", [](embryos& e) { e.triangles.back().vertex1 = 15; }},
        {"lost split-edge entry",
         [](embryos& e) {
             // Both lists shrink together, so the length check passes and the split-edge check has
             // to find the loss.
             e.cell(e.cell(12).parent1).spouses.pop_back();
             e.cell(e.cell(12).parent1).midpoints.pop_back();
         }},
        {"parents swapped", [](embryos& e) { std::swap(e.cell(13).parent1, e.cell(13).parent2); }},
        {"dependent made ordinary too early", [](embryos& e) { e.cell(14).parent1 = e.cell(14).parent2 = -1; }},
    };
    auto sound = loadIcosahedron();
    sound->divideTriangle(sound->triangles.begin());
    ASSERT_EQ("", checkMesh(*sound));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto e = loadIcosahedron();
        e->divideTriangle(e->triangles.begin());
        c.damage(*e);
        EXPECT_NE("", checkMesh(*e));
    }
}
