// Mesh-invariant checker shared by the growth tests.
#pragma once

#include <string>

class embryos;

// Checks the invariants the mesh operations keep: triangle corners, closed and consistently
// oriented edges (a dependent cell's undivided edge counts as the two halves it will become),
// neighbour lists that match the edges, and split-edge lists that match the dependent cells.
// Returns a description of the first violation found, or an empty string when all hold.
std::string checkMesh(const embryos& e);
