// One diffusion step with peaks, the literal step and the step on the force threads at 1, 2, 4, 8
// and all threads, on embryos of 100 to 29999 cells: where threads start to pay. A single step
// resolves its partners itself; a step of a run reads those resolved when the run started.
#include "BenchScenarios.h"

#include "growth/DiffusionStep.h"
#include "growth/DiffusionSteps.h"
#include "growth/ForceThreads.h"
#include "model/embryos.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {
void literalStep(benchmark::State& state, int cells)
{
    embryos& e = sharedForceStepEmbryo(cells);
    for (auto _ : state)
        referenceDiffusionStep(e, true);
}

void fastStep(benchmark::State& state, int cells, int threads)
{
    embryos& e = sharedForceStepEmbryo(cells);
    ForceThreads::setCount(threads);
    for (auto _ : state)
        diffusionStep(e, true);
    ForceThreads::setCount(0);
}

void runStep(benchmark::State& state, int cells, int threads)
{
    embryos& e = sharedForceStepEmbryo(cells);
    ForceThreads::setCount(threads);
    DiffusionSteps steps(e);
    for (auto _ : state)
        steps.step(true);
    ForceThreads::setCount(0);
}

const int registered = [] {
    for (int cells : {100, 250, 500, 1000, 2000, 5000, 10000, 29999}) {
        const std::string size = std::to_string(cells);
        benchmark::RegisterBenchmark(("Diffusion/literal/" + size).c_str(), [cells](benchmark::State& s) {
            literalStep(s, cells);
        })->Unit(benchmark::kMicrosecond);
        for (int threads : {1, 2, 4, 8, 0}) {
            const std::string name = threads == 0 ? "allcores" : std::to_string(threads) + "threads";
            benchmark::RegisterBenchmark(("Diffusion/" + name + "/" + size).c_str(), [cells,
                                                                                      threads](benchmark::State& s) {
                fastStep(s, cells, threads);
            })->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(("Diffusion/run_" + name + "/" + size).c_str(),
                                         [cells, threads](benchmark::State& s) { runStep(s, cells, threads); })
                ->Unit(benchmark::kMicrosecond);
        }
    }
    return 0;
}();
} // namespace
