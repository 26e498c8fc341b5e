// The shared force-step skeleton.
#include "growth/ForceStep.h"

#include "growth/ForceThreads.h"
#include "growth/NonFinitePositions.h"
#include "growth/RepulsionKernel.h"
#include "model/TextError.h"
#include "model/embryos.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace {
// Cells per force thread below which waking another thread costs more than it saves: a force
// is a few springs and sums, some tens of nanoseconds, a wake-up of spinning threads a few
// microseconds.
constexpr int cellsPerForceWorker = 128;

float forceLength(const CVector& force)
{
    return static_cast<float>(std::sqrt(force.x * force.x + force.y * force.y + force.z * force.z));
}
} // namespace

float largestPeak(const CVertexStruct& cell)
{
    if (cell.peak1 > cell.peak2 && cell.peak1 > cell.peak3)
        return cell.peak1;
    if (cell.peak2 > cell.peak1 && cell.peak2 > cell.peak3)
        return cell.peak2;
    return cell.peak3;
}

ForceStep::ForceStep(embryos& embryo) : embryo_(embryo)
{
    const std::size_t triangleTotal = embryo.triangles.size();
    // The repulsion range shrinks once the embryo has grown for a while and again when it is large.
    if (embryo.cycleCount < 500)
        radiusSquared_ = 2.0f;
    else if (triangleTotal < 1000)
        radiusSquared_ = 0.25f;
    else
        radiusSquared_ = 0.0625f;

    k_ = static_cast<float>(std::pow(static_cast<double>(triangleTotal) / 20.0, 0.75));
    embryo.springConstant = k_;
    kk_ = static_cast<float>(static_cast<double>(k_) * k_);

    try {
        forces_.resize(static_cast<std::size_t>(embryo.cellCount));
    } catch (const std::bad_alloc&) {
        throw TextError("Failure to allocate memory in forces.");
    }
    for (int i = 0; i < embryo.cellCount; ++i)
        embryo.cell(i).placed = 0;
}

void ForceStep::computeRepulsion(const unsigned char* takesPart)
{
    RepulsionInput input;
    input.cells = embryo_.cells.get();
    input.cellCount = embryo_.cellCount;
    input.radiusSquared = radiusSquared_;
    input.kk = kk_;
    input.takesPart = takesPart;
    minDist_ = repulsionKernel()(input, forces_.data(), minDist_);
}

CVector ForceStep::uniformSpring(int i) const
{
    const CVertexStruct& c = embryo_.cell(i);
    const CVector here = c.position();
    CVector s;
    for (short n : c.neighbors)
        s = s + static_cast<double>(k_) * (embryo_.cell(n).position() - here);
    return s;
}

void ForceStep::storeAll(const std::function<CVector(int)>& force, const unsigned char* taking)
{
    const int n = embryo_.cellCount;
    lengths_.resize(static_cast<std::size_t>(n));
    const int workers = std::max(1, std::min(ForceThreads::count(), n / cellsPerForceWorker));
    ForceThreads::run(workers, [&](int worker) {
        const int end = static_cast<int>(static_cast<long long>(n) * (worker + 1) / workers);
        for (int i = static_cast<int>(static_cast<long long>(n) * worker / workers); i < end; ++i) {
            if (taking && !taking[i])
                continue;
            const CVector f = force(i);
            forces_[static_cast<std::size_t>(i)] = f;
            lengths_[static_cast<std::size_t>(i)] = forceLength(f);
        }
    });
    for (int i = 0; i < n; ++i) {
        if (taking && !taking[i])
            continue;
        total_ = static_cast<float>(static_cast<double>(total_) + lengths_[static_cast<std::size_t>(i)]);
        ++counted_;
    }
}

float ForceStep::meanForce() const
{
    if (counted_ == 0 || total_ == 0.0f)
        return std::numeric_limits<float>::max();
    return static_cast<float>(static_cast<double>(total_) / counted_);
}

CVector ForceStep::move(int i, float avg) const
{
    const CVector& f = forces_[static_cast<std::size_t>(i)];
    const double m = minDist_;
    return CVector(m * f.x * 0.1 / avg, m * f.y * 0.1 / avg, m * f.z * 0.1 / avg);
}

void ForceStep::displace(int i, const CVector& move)
{
    CVertexStruct& c = embryo_.cell(i);
    const float x = static_cast<float>(c.x + move.x);
    const float y = static_cast<float>(c.y + move.y);
    const float z = static_cast<float>(c.z + move.z);
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
        failNonFinite();
    c.x = x;
    c.y = y;
    c.z = z;
    c.placed = 1;
}

void ForceStep::failNonFinite() const
{
    // Two cells at one place make the repulsion 0 / 0, which turns the mean force undefined (or
    // infinite): every move is then undefined or zero, so no cell has moved yet and the positions
    // searched are those the step started from. Only the cells whose force is not finite can be
    // one of such a pair.
    for (int i = 0; i < embryo_.cellCount; ++i) {
        const CVector& f = forces_[static_cast<std::size_t>(i)];
        if (std::isfinite(f.x) && std::isfinite(f.y) && std::isfinite(f.z))
            continue;
        for (int j = 0; j < embryo_.cellCount; ++j) {
            if (j != i && repulsionDividedByZero(i, j))
                throw NonFinitePositions(std::min(i, j), std::max(i, j));
        }
    }
    throw NonFinitePositions(-1, -1);
}

bool ForceStep::repulsionDividedByZero(int i, int j) const
{
    // The pair test of the repulsion kernels, up to the weight that divides the push.
    const CVertexStruct& ci = embryo_.cell(i);
    const CVertexStruct& cj = embryo_.cell(j);
    const double ex = static_cast<double>(ci.x) - cj.x;
    const double ey = static_cast<double>(ci.y) - cj.y;
    const double ez = static_cast<double>(ci.z) - cj.z;
    const float d2 = static_cast<float>(ex * ex + ey * ey + ez * ez);
    if (!(d2 < radiusSquared_) || cj.parent1 == i || cj.parent2 == i)
        return false;
    const float d = static_cast<float>(std::sqrt(static_cast<double>(d2)));
    return static_cast<float>(static_cast<double>(d) * d2 * kk_) == 0.0f;
}

void ForceStep::placeDependents()
{
    // A dependent cell whose parent is itself dependent waits for a later pass.
    bool changed = true;
    while (changed) {
        changed = false;
        for (int i = 0; i < embryo_.cellCount; ++i) {
            CVertexStruct& c = embryo_.cell(i);
            if (!c.isDependent() || c.placed)
                continue;
            const CVertexStruct& a = embryo_.cell(c.parent1);
            const CVertexStruct& b = embryo_.cell(c.parent2);
            if (!a.placed || !b.placed)
                continue;
            c.x = static_cast<float>((static_cast<double>(a.x) + b.x) * 0.5);
            c.y = static_cast<float>((static_cast<double>(a.y) + b.y) * 0.5);
            c.z = static_cast<float>((static_cast<double>(a.z) + b.z) * 0.5);
            c.placed = 1;
            changed = true;
        }
    }
}
