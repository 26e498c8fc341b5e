// The skeleton shared by the force steps (relaxation, hydro and contracting forces): repulsion
// radius and spring constant, one force per cell, the sum of force magnitudes, and the move
// scaled by the smallest repelling distance and the mean force.
#pragma once

#include "model/CVector.h"

#include <functional>
#include <vector>

class embryos;
struct CVertexStruct;

// How a step's forces move the cells.
struct MoveRule {
    // Dependent cells keep still under their force and are put back on the middle of their edges
    // afterwards (relaxation); otherwise every cell moves by its own force.
    bool dependentsPlacedAfter = false;
    // No move longer than minDist: a longer one is cut to 0.9 x minDist (contracting forces).
    bool cutToMinDist = false;
};

class ForceStep {
public:
    // Sets the radius, the spring constant (stored in the embryo), obtains the force vectors,
    // minDist := 32000, total := 0. The placed flags are cleared by the rest of the step.
    explicit ForceStep(embryos& embryo);

    float radiusSquared() const { return radiusSquared_; }
    float springConstant() const { return k_; }
    float minDist() const { return minDist_; }
    float total() const { return total_; }

    // Fills the repulsion of each cell that takes part (every cell when takesPart is null) and
    // lowers minDist, through the kernel in use.
    void computeRepulsion(const unsigned char* takesPart = nullptr);
    const CVector& repulsion(int i) const { return forces_[static_cast<std::size_t>(i)]; }

    // Cell i's position at the start of the step.
    CVector position(int i) const;
    // Uniform springs of strength k towards every listed neighbour (split edges not resolved).
    CVector uniformSpring(int i) const;

    // The rest of the step after the repulsion pass: every cell's force (every cell with
    // taking[i] != 0 when taking is given; the others keep a zero force), the mean force, the
    // moves as the rule says, and the display refresh. force(i) may only read the embryo and the
    // step. On the force threads, in one call; with the reference repulsion kernel the literal
    // finishInOrder, so that the reference kernel runs the whole step as written.
    void finish(const std::function<CVector(int)>& force, const unsigned char* taking, MoveRule rule);
    // The same one part after another in cell order on the calling thread: clearPlaced, storeAll,
    // meanForce, move and displace, placeDependents, refreshDisplayArrays. The reference of finish.
    void finishInOrder(const std::function<CVector(int)>& force, const unsigned char* taking, MoveRule rule);

    // The parts of finishInOrder.
    // placed := 0 for every cell.
    void clearPlaced();
    // For every cell (every cell with taking[i] != 0 when taking is given, the others get a zero
    // force): F_i := force(i); total := total + |F_i|, both rounded to single precision, in cell
    // order; one more counted.
    void storeAll(const std::function<CVector(int)>& force, const unsigned char* taking = nullptr);
    // total / counted cells, or the largest float when either is 0, so that nothing moves.
    float meanForce() const;
    // The move of cell i: minDist x F_i x 0.1 / avg per component, cut as the rule says.
    CVector move(int i, float avg, MoveRule rule = MoveRule()) const;
    // Adds the move to the cell's position, rounding each coordinate to single precision; placed := 1.
    // Raises NonFinitePositions instead when a coordinate would not be finite, before the cell moves.
    // Dependent cells put on the midpoint of finite parents stay finite, so no other check is needed.
    void displace(int i, const CVector& move);
    // Puts every dependent cell on the midpoint of its two placed parents, pass after pass.
    void placeDependents();

private:
    // From the mean force on, the rest of finishInOrder: the moves, the dependents, the display.
    void moveInOrder(float avg, MoveRule rule);
    // finish on `workers` force threads.
    void finishOnThreads(const std::function<CVector(int)>& force, const unsigned char* taking, MoveRule rule,
                         int workers);
    // Puts the dependent cells listed (in cell order, share after share) whose parents are placed
    // on their midpoints, pass after pass, as placeDependents does with all cells; and refreshes
    // their display entries when refreshDisplay is set.
    void placeWaiting(const std::vector<std::vector<int>>& waiting, bool refreshDisplay);
    // total / counted, or the largest float when either is 0.
    static float meanForceOf(float total, int counted);
    // The error of a move that would leave a position non-finite, naming the cells that stand at
    // the same place if that is the cause.
    [[noreturn]] void failNonFinite() const;
    // Whether the repulsion on cell i from cell j divided by zero in this step.
    bool repulsionDividedByZero(int i, int j) const;

    embryos& embryo_;
    float radiusSquared_;
    float k_;
    float kk_;
    // The caller's arrays, kept from step to step (a fresh array would come from the system page
    // by page in every step of a large embryo).
    std::vector<CVector>& forces_;
    std::vector<float>& lengths_;
    // The positions at the start of the step side by side (x, y, z), while finish has them.
    const float* positions_ = nullptr;
    float minDist_ = 32000.0f;
    float total_ = 0.0f;
    int counted_ = 0;
};

// A cell's largest peak: peak1 or peak2 only when it is strictly greater than both others,
// else peak3 (so a tie of peaks 1 and 2 gives peak3).
float largestPeak(const CVertexStruct& cell);
