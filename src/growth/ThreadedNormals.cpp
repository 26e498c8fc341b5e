// The triangles' normals on ranges of the triangle list, then the cells' sums on ranges of cells:
// each worker walks all triangles in list order and adds to its own cells only, so every cell sums
// its triangles in the order the literal loop does.
#include "growth/ThreadedNormals.h"

#include "growth/ForceThreads.h"
#include "growth/WorkerBarrier.h"
#include "model/TextError.h"
#include "model/embryos.h"

#include <atomic>
#include <vector>

namespace {
// Measured with the normals benchmark on a 15-core machine: below some 1500 triangles one thread
// is the faster (996 triangles: 42 us, 62 us on three threads), from some 2000 on the threads pay
// (1996 triangles: 85 us, 61 us on seven; 9839 triangles: 534 us, 267 us on 15). Every worker
// walks all corners for its cells' sums, so two or three workers gain little over one.
constexpr int threadedFromTriangles = 1500;
constexpr int trianglesPerWorker = 128;

struct Corners {
    short a;
    short b;
    short c;
};

struct Workspace {
    std::vector<triangle*> nodes;
    std::vector<Corners> corners;
    std::vector<CVector> unitNormals;
};

// As in recomputeNormals: the difference vectors normalised, then their cross product.
CVector unitNormal(const embryos& e, const Corners& t)
{
    const CVector pa = e.cell(t.a).position();
    const CVector pb = e.cell(t.b).position();
    const CVector pc = e.cell(t.c).position();
    CVector u = pa - pb;
    CVector w = pb - pc;
    u.normalize();
    w.normalize();
    CVector n = u.cross(w);
    n.normalize();
    return n;
}

void addTo(CVector& sum, const CVector& n)
{
    sum.x += n.x;
    sum.y += n.y;
    sum.z += n.z;
}
} // namespace

void recomputeNormalsOnThreads(embryos& e)
{
    // On one thread the literal loop is the faster: it walks the list once and needs no arrays.
    const int triangleTotal = static_cast<int>(e.triangles.size());
    const int workers =
        triangleTotal < threadedFromTriangles ? 1 : WorkerBarrier::workersFor(triangleTotal / trianglesPerWorker);
    if (workers == 1) {
        e.recomputeNormals();
        return;
    }

    // Kept from call to call: fresh arrays of this size would come from the system each time,
    // page by page.
    thread_local Workspace workspace;
    std::vector<triangle*>& nodes = workspace.nodes;
    std::vector<Corners>& corners = workspace.corners;
    std::vector<CVector>& unitNormals = workspace.unitNormals;
    // The list's nodes are scattered in memory: one walk gathers them for the workers.
    nodes.clear();
    corners.clear();
    for (triangle& t : e.triangles) {
        nodes.push_back(&t);
        corners.push_back(Corners{t.vertex1, t.vertex2, t.vertex3});
    }
    const int triangles = static_cast<int>(nodes.size());

    unitNormals.resize(nodes.size());
    std::atomic<bool> failed{false};
    WorkerBarrier trianglesDone(workers);
    ForceThreads::run(workers, [&](int worker) {
        const int firstTriangle = static_cast<int>(static_cast<long>(triangles) * worker / workers);
        const int lastTriangle = static_cast<int>(static_cast<long>(triangles) * (worker + 1) / workers);
        try {
            for (std::size_t k = static_cast<std::size_t>(firstTriangle); k < static_cast<std::size_t>(lastTriangle);
                 ++k) {
                unitNormals[k] = unitNormal(e, corners[k]);
            }
        } catch (const TextError&) {
            failed.store(true, std::memory_order_relaxed);
        }
        trianglesDone.arriveAndWait();
        // After a failure the literal loop runs again and leaves the triangles after the failing
        // one as they were: no triangle's normal is stored before all could be formed.
        if (failed.load(std::memory_order_relaxed))
            return;

        const int first = static_cast<int>(static_cast<long>(e.cellCount) * worker / workers);
        const int last = static_cast<int>(static_cast<long>(e.cellCount) * (worker + 1) / workers);
        for (int i = first; i < last; ++i)
            e.cell(i).normal = CVector();
        // Corner by corner, as the literal loop adds them; spelt out, since a loop over a
        // braced list of the three corners stores and reloads them for every triangle.
        const auto addToOwn = [&](short corner, const CVector& n) {
            if (corner >= first && corner < last)
                addTo(e.cell(corner).normal, n);
        };
        for (std::size_t k = 0; k < nodes.size(); ++k) {
            const Corners& t = corners[k];
            addToOwn(t.a, unitNormals[k]);
            addToOwn(t.b, unitNormals[k]);
            addToOwn(t.c, unitNormals[k]);
        }
        try {
            for (int i = first; i < last; ++i)
                e.cell(i).normal.normalize();
        } catch (const TextError&) {
            failed.store(true, std::memory_order_relaxed);
        }
    });
    if (failed.load()) {
        e.recomputeNormals();
        return;
    }
    // On the calling thread: neighbouring nodes of the list belong to different workers' ranges,
    // and storing from several threads would move their cache lines back and forth.
    for (std::size_t k = 0; k < nodes.size(); ++k)
        nodes[k]->normal = unitNormals[k];
}
