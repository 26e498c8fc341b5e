// Triangle and cell normals computed on the force threads, for the steps of a growth run.
#pragma once

class embryos;

// The values embryos::recomputeNormals leaves, bit for bit: each triangle's unit normal, then each
// cell's the normalised sum of its triangles' normals in list order. When a normal cannot be
// formed it runs recomputeNormals, which raises "zero normal" and leaves what its order leaves.
void recomputeNormalsOnThreads(embryos& e);
