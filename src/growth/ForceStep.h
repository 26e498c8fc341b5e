// The skeleton shared by the force steps (relaxation, hydro and contracting forces): repulsion
// radius and spring constant, one force per cell, the sum of force magnitudes, and the move
// scaled by the smallest repelling distance and the mean force.
#pragma once

#include "model/CVector.h"

#include <functional>
#include <vector>

class embryos;
struct CVertexStruct;

class ForceStep {
public:
    // Sets the radius, the spring constant (stored in the embryo), obtains the force vectors,
    // clears every cell's placed flag, minDist := 32000, total := 0.
    explicit ForceStep(embryos& embryo);

    float radiusSquared() const { return radiusSquared_; }
    float springConstant() const { return k_; }
    float minDist() const { return minDist_; }
    float total() const { return total_; }

    // Fills the repulsion of each cell that takes part (every cell when takesPart is null) and
    // lowers minDist, through the kernel in use.
    void computeRepulsion(const unsigned char* takesPart = nullptr);
    const CVector& repulsion(int i) const { return forces_[static_cast<std::size_t>(i)]; }

    // Uniform springs of strength k towards every listed neighbour (split edges not resolved).
    CVector uniformSpring(int i) const;

    // For every cell (every cell with taking[i] != 0 when taking is given): F_i := force(i);
    // total := total + |F_i|, both rounded to single precision, in cell order; one more counted.
    // The forces are computed on the force threads, so force(i) may only read the embryo.
    void storeAll(const std::function<CVector(int)>& force, const unsigned char* taking = nullptr);

    // total / counted cells, or the largest float when either is 0, so that nothing moves.
    float meanForce() const;

    // The move of cell i: minDist × F_i × 0.1 / avg per component.
    CVector move(int i, float avg) const;
    // Adds the move to the cell's position, rounding each coordinate to single precision; placed := 1.
    // Raises NonFinitePositions instead when a coordinate would not be finite, before the cell moves.
    // Dependent cells put on the midpoint of finite parents stay finite, so no other check is needed.
    void displace(int i, const CVector& move);

    // Puts every dependent cell on the midpoint of its two placed parents, pass after pass.
    void placeDependents();

private:
    // The error of a move that would leave a position non-finite, naming the cells that stand at
    // the same place if that is the cause.
    [[noreturn]] void failNonFinite() const;
    // Whether the repulsion on cell i from cell j divided by zero in this step.
    bool repulsionDividedByZero(int i, int j) const;

    embryos& embryo_;
    float radiusSquared_;
    float k_;
    float kk_;
    std::vector<CVector> forces_;
    std::vector<float> lengths_;
    float minDist_ = 32000.0f;
    float total_ = 0.0f;
    int counted_ = 0;
};

// A cell's largest peak: peak1 or peak2 only when it is strictly greater than both others,
// else peak3 (so a tie of peaks 1 and 2 gives peak3).
float largestPeak(const CVertexStruct& cell);
