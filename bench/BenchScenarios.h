// The embryos the benchmarks grow and step: named sizes for the force steps, and the documented
// whole-run scenario.
#pragma once

#include "runs/GrowthSettings.h"

#include <memory>

class embryos;

// The icosahedron divided whole while that stays within `cells` (642, 2562 and 10242 are whole
// divisions), relaxed after each division, then divided triangle by triangle while that cannot
// pass `cells` (29999 gives 29997 cells, with dependent cells on the partly split edges). Peaks and thresholds are set so
// that the hydro and contracting steps have active cells, normals are fresh, and cycleCount is
// 2, so the repulsion radius is the wide one of the growth phases.
std::unique_ptr<embryos> forceStepEmbryo(int cells);
// forceStepEmbryo(cells) built once per size and kept, for the benchmarks of steps that leave the
// cells' positions and the triangle list as they are (diffusion, normals).
embryos& sharedForceStepEmbryo(int cells);

// The whole-run scenario: seed 1, the built-in ancestor, cycles 58, 4, 1, 1, 2, 2
// (`kelmora-cli grow --seed 1 --cycles 58,4,1,1,2,2`). It ends with 10053 cells, after
// running every phase.
GrowthSettings wholeRunSettings(const std::string& outputFolder);
std::unique_ptr<embryos> wholeRunEmbryo();
