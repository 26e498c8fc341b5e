// Diffusion steps back to back on one mesh: every cell's exchange partners resolved once, when the
// run of steps starts, and read by every step of it; the channel values kept side by side from
// step to step.
#pragma once

#include <vector>

class embryos;

class DiffusionSteps {
public:
    // Resolves the partners of every cell of the embryo's mesh as it is now and takes the cells'
    // channel values. The steps may only run while the mesh (cells, neighbours, split edges,
    // parents) stays as it was and the channels as the last step left them: a growth makes one
    // for each run of steps that nothing but frame captures interrupts.
    explicit DiffusionSteps(embryos& embryo);
    DiffusionSteps(const DiffusionSteps&) = delete;
    DiffusionSteps& operator=(const DiffusionSteps&) = delete;

    // One synchronous step of the three channels on the force threads: the source draws first,
    // then every cell's new value from the values at the start of the step, then the display
    // arrays. Bit-identical to referenceDiffusionStep.
    void step(bool recordPeaks);

private:
    // The partners of cells first .. last-1.
    void resolvePartners(int first, int last);

    embryos& e_;
    // The partners of cell i, partners_[begin_[i] .. begin_[i+1]-1], in the order its exchanges
    // are summed: its listed neighbours, each resolved through the split-edge lists, then a
    // dependent cell's two parents.
    std::vector<int> begin_;
    std::vector<short> partners_;
    // The channel values of every cell, four floats a cell (the fourth 0): those at the start of
    // the next step in values_[current_], the other array for the step's new values.
    std::vector<float> values_[2];
    int current_ = 0;
};
