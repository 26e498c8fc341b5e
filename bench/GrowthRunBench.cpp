// The whole-run scenario (see BenchScenarios.h) with each kernel. Every run's embryo file and
// frame trace must equal the first run's, whatever kernel made it.
#include "BenchScenarios.h"

#include "growth/FastRepulsion.h"
#include "growth/ForceThreads.h"
#include "growth/RepulsionKernel.h"
#include "model/embryos.h"
#include "runs/FrameTrace.h"
#include "runs/RunHost.h"
#include "runs/growthRun.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {
// Keeps the frame trace in memory; shows nothing.
class TracingHost : public RunHost {
public:
    void captureFrame(embryos& embryo) override
    {
        // Frames are numbered from 1, and the lines are joined in capture order, so a missing,
        // extra or reordered frame also changes the trace.
        trace += traceLine(++frame_, embryo);
        // Overwritten at each frame, so it ends as the count of the last captured frame, while
        // mostCells keeps the highest seen.
        cells = embryo.cellCount;
        if (embryo.cellCount > mostCells)
            mostCells = embryo.cellCount;
    }
    void progressCreate(const std::string&) override {}
    void progressSetRange(int) override {}
    void progressSetText(const std::string&) override {}
    void progressStepIt() override {}
    void progressClear() override {}
    void progressDestroy() override {}
    void showStatus(const std::string&) override {}
    void showError(const std::string& text) override { error = text; }

    std::string trace;
    std::string error;
    int cells = 0;
    int mostCells = 0;

private:
    int frame_ = 0;
};

std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void wholeRun(benchmark::State& state, RepulsionKernel kernel, int threads)
{
    // Shared by all the registrations below, which is how runs with different kernels get compared
    // although each makes a single iteration.
    static std::string firstFile;
    static std::string firstTrace;
    const std::string folder = (std::filesystem::temp_directory_path() / "kelmora_bench_run").string();
    std::filesystem::create_directories(folder);
    setRepulsionKernel(kernel);
    ForceThreads::setCount(threads);
    // Declared outside the loop because the counters after it read the last run's cell counts.
    TracingHost host;
    for (auto _ : state) {
        // A fresh host restarts the frame numbers and empties the trace; a second iteration would
        // otherwise append to the first one's trace and never match.
        host = TracingHost();
        GrowthSettings settings = wholeRunSettings(folder);
        std::unique_ptr<embryos> embryo = wholeRunEmbryo();
        if (growthRun(settings, embryo, host) != RunOutcome::written) {
            state.SkipWithError(("the run failed: " + host.error).c_str());
            break;
        }
        // Reading the file back and comparing it stay out of the measured time; making the
        // settings and the ancestor embryo is inside it.
        state.PauseTiming();
        const std::string file = fileBytes(grownEmbryoPath(settings, 1));
        // Still empty until a run has succeeded, so the first successful run becomes the
        // reference, whichever kernel it used.
        if (firstFile.empty()) {
            firstFile = file;
            firstTrace = host.trace;
        } else if (file != firstFile || host.trace != firstTrace) {
            state.SkipWithError("the embryo file or the frame trace differs from the first run's");
        }
        state.ResumeTiming();
    }
    state.counters["final_cells"] = host.cells;
    state.counters["most_cells"] = host.mostCells;
    // Kernel and thread count are set for the whole process, so they are put back for whatever
    // benchmark runs next.
    setRepulsionKernel(fastRepulsion);
    ForceThreads::setCount(0);
}

// Real time is reported because the main thread's processor time would leave out work done on
// other threads.
BENCHMARK_CAPTURE(wholeRun, fast_allcores, fastRepulsion, 0)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
BENCHMARK_CAPTURE(wholeRun, fast_1thread, fastRepulsion, 1)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
BENCHMARK_CAPTURE(wholeRun, reference, referenceRepulsion, 1)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
} // namespace
