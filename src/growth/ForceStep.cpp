// The shared force-step skeleton.
#include "growth/ForceStep.h"

#include "growth/RepulsionKernel.h"
#include "model/TextError.h"
#include "model/embryos.h"

#include <cmath>
#include <limits>
#include <new>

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

void ForceStep::store(int i, const CVector& force)
{
    forces_[static_cast<std::size_t>(i)] = force;
    const float length = static_cast<float>(std::sqrt(force.x * force.x + force.y * force.y + force.z * force.z));
    total_ = static_cast<float>(static_cast<double>(total_) + length);
    ++counted_;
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
    c.x = static_cast<float>(c.x + move.x);
    c.y = static_cast<float>(c.y + move.y);
    c.z = static_cast<float>(c.z + move.z);
    c.placed = 1;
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
