// The normals of a growth run: recomputeNormals and the normals on the force threads at 1, 2, 4, 8
// and all threads, on embryos of 100 to 29999 cells: where threads start to pay.
#include "BenchScenarios.h"

#include "growth/ForceThreads.h"
#include "growth/ThreadedNormals.h"
#include "model/embryos.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {
const int registered = [] {
    for (int cells : {100, 250, 500, 1000, 2000, 5000, 10000, 29999}) {
        const std::string size = std::to_string(cells);
        benchmark::RegisterBenchmark(("Normals/literal/" + size).c_str(), [cells](benchmark::State& s) {
            embryos& e = sharedForceStepEmbryo(cells);
            for (auto _ : s)
                e.recomputeNormals();
        })->Unit(benchmark::kMicrosecond);
        for (int threads : {1, 2, 4, 8, 0}) {
            const std::string name = threads == 0 ? "allcores" : std::to_string(threads) + "threads";
            benchmark::RegisterBenchmark(("Normals/" + name + "/" + size).c_str(), [cells,
                                                                                    threads](benchmark::State& s) {
                embryos& e = sharedForceStepEmbryo(cells);
                ForceThreads::setCount(threads);
                for (auto _ : s)
                    recomputeNormalsOnThreads(e);
                ForceThreads::setCount(0);
            })->Unit(benchmark::kMicrosecond);
        }
    }
    return 0;
}();
} // namespace
