// The triangles' normals on ranges of the triangle table, then the cells' sums on ranges of cells:
// each cell adds the normals of its own triangles in list order, as the literal loop does.
#include "growth/ThreadedNormals.h"

#include "growth/ForceThreads.h"
#include "growth/SharedPieces.h"
#include "model/TextError.h"
#include "model/embryos.h"

#include <atomic>
#include <new>
#include <vector>

namespace {
// Measured with the normals benchmark on a 15-core machine: 496 triangles take 23 us on one thread
// and 31 us on three, 996 triangles 60 us on one and 34 us on seven, 9554 triangles (in a growth
// run) 170 us on 15.
constexpr int threadedFromTriangles = 800;
constexpr int trianglesPerWorker = 128;
constexpr int trianglesPerPiece = 64;

// As in recomputeNormals: the difference vectors normalised, then their cross product.
CVector unitNormal(const embryos& e, const TriangleTable::Corners& t)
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
} // namespace

void recomputeNormalsOnThreads(embryos& e)
{
    // For one worker the literal loop is the faster: it walks the list once and needs no table.
    const int triangleTotal = static_cast<int>(e.triangles.size());
    const int workers =
        triangleTotal < threadedFromTriangles ? 1 : ForceThreads::workersFor(triangleTotal / trianglesPerWorker);
    const TriangleTable* table = workers == 1 ? nullptr : e.triangleTable();
    if (!table) {
        e.recomputeNormals();
        return;
    }
    const int triangles = table->triangleCount();

    // Kept from call to call: a fresh array of this size would come from the system each time,
    // page by page.
    thread_local std::vector<CVector> unitNormals;
    try {
        unitNormals.resize(static_cast<std::size_t>(triangles));
    } catch (const std::bad_alloc&) {
        throw TextError("Failure to allocate memory.");
    }
    CVector* const normals = unitNormals.data();

    std::atomic<bool> failed{false};
    SharedPieces trianglesFormed(triangles, trianglesPerPiece, workers);
    SharedPieces trianglesStored(triangles, trianglesPerPiece, workers);
    SharedPieces cellsSummed(e.cellCount, SharedPieces::cellsPerPiece, workers);
    ForceThreads::run(workers, [&](int worker) {
        trianglesFormed.takeAndWait(worker, [&](int, int first, int last) {
            try {
                for (int k = first; k < last; ++k)
                    normals[k] = unitNormal(e, table->corners(k));
            } catch (const TextError&) {
                failed.store(true, std::memory_order_relaxed);
            }
        });
        // After a failure the literal loop runs again and leaves the triangles after the failing
        // one as they were: no triangle's normal is stored before all could be formed.
        if (failed.load(std::memory_order_relaxed))
            return;

        trianglesStored.take(worker, [&](int, int first, int last) {
            for (int k = first; k < last; ++k)
                table->node(k).normal = normals[k];
        });
        cellsSummed.take(worker, [&](int, int first, int last) {
            try {
                for (int i = first; i < last; ++i) {
                    CVector sum;
                    for (int entry = table->cellStart(i); entry < table->cellStart(i + 1); ++entry) {
                        const CVector& n = normals[table->cellTriangle(entry)];
                        sum.x += n.x;
                        sum.y += n.y;
                        sum.z += n.z;
                    }
                    CVector& normal = e.cell(i).normal;
                    normal = sum;
                    normal.normalize();
                }
            } catch (const TextError&) {
                failed.store(true, std::memory_order_relaxed);
            }
        });
        if (worker == 0) {
            trianglesStored.wait();
            cellsSummed.wait();
        }
    });
    // The literal loop raises the error and leaves the cells as its order leaves them.
    if (failed.load())
        e.recomputeNormals();
}
