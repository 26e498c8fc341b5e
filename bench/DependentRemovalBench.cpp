// Dependent removal with thousands of dependent cells: the 10242-cell embryo with every third
// of its triangles divided while the cells last, which splits most edges from one side only.
// Building the embryo is not timed.
#include "BenchScenarios.h"

#include "model/embryos.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {
std::unique_ptr<embryos> manyDependentsEmbryo()
{
    std::unique_ptr<embryos> e = forceStepEmbryo(10242);
    std::vector<TriangleHandle> chosen;
    int index = 0;
    for (TriangleHandle t = e->triangles.begin(); t != e->triangles.end(); ++t, ++index) {
        if (index % 3 == 0)
            chosen.push_back(t);
    }
    for (TriangleHandle t : chosen) {
        if (e->cellCount + 3 >= embryos::cellCapacity)
            break;
        e->divideTriangle(t);
    }
    e->triangleCount = static_cast<int32_t>(e->triangles.size());
    return e;
}

void dependentRemoval(benchmark::State& state)
{
    int dependents = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<embryos> e = manyDependentsEmbryo();
        dependents = 0;
        for (int i = 0; i < e->cellCount; ++i)
            dependents += e->cell(i).isDependent() ? 1 : 0;
        state.ResumeTiming();
        e->dependentRemoval(nullptr);
    }
    state.counters["dependents"] = dependents;
}

BENCHMARK(dependentRemoval)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
} // namespace
