// One force step of each kind, and the repulsion pair loop alone, with the reference kernel and
// with the fast kernel on one thread and on every core, at five embryo sizes. The all-core runs
// report their efficiency: the one-thread time over the all-core time times the thread count.
#include "BenchScenarios.h"

#include "growth/FastRepulsion.h"
#include "growth/ForceStep.h"
#include "growth/ForceThreads.h"
#include "growth/RepulsionKernel.h"
#include "model/embryos.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {
const int benchSizes[] = {1000, 2000, 5000, 10000, 29997};

// Built once per size; the steps keep moving its cells, alike for every kernel.
embryos& embryoOfSize(int cells)
{
    static std::map<int, std::unique_ptr<embryos>> built;
    std::unique_ptr<embryos>& e = built[cells];
    if (!e) {
        setRepulsionKernel(fastRepulsion);
        ForceThreads::setCount(0);
        e = forceStepEmbryo(cells);
    }
    return *e;
}

struct KernelChoice {
    const char* name;
    RepulsionKernel kernel;
    // 0: every core.
    int threads;
};

const KernelChoice kernelChoices[] = {
    {"reference", referenceRepulsion, 1},
    {"fast_1thread", fastRepulsion, 1},
    {"fast_allcores", fastRepulsion, 0},
};

void repulsionOnly(embryos& e)
{
    const float k = static_cast<float>(std::pow(static_cast<double>(e.triangles.size()) / 20.0, 0.75));
    RepulsionInput input;
    input.cells = e.cells.get();
    input.cellCount = e.cellCount;
    input.radiusSquared = 2.0f;
    input.kk = static_cast<float>(static_cast<double>(k) * k);
    static std::vector<CVector> push;
    push.resize(static_cast<std::size_t>(e.cellCount));
    benchmark::DoNotOptimize(repulsionKernel()(input, push.data(), 32000.0f));
}

struct StepKind {
    const char* name;
    std::function<void(embryos&)> step;
};

const StepKind stepKinds[] = {
    {"Repulsion", repulsionOnly},
    {"RelaxForces", [](embryos& e) { e.relaxForces(); }},
    {"HydroForces0", [](embryos& e) { e.hydroForces(0); }},
    {"HydroForces1", [](embryos& e) { e.hydroForces(1); }},
    {"ContractForce0", [](embryos& e) { contractForce(e, 0, 1.0f); }},
    {"ContractForce1", [](embryos& e) { contractForce(e, 1, 1.0f); }},
};

// Seconds per step of the fast kernel on one thread, by step kind and size, for the efficiency
// of the all-core runs, which come after them.
std::map<std::string, double>& oneThreadSeconds()
{
    static std::map<std::string, double> seconds;
    return seconds;
}

void forceStep(benchmark::State& state, const StepKind& kind, const KernelChoice& choice)
{
    const int cells = static_cast<int>(state.range(0));
    embryos& e = embryoOfSize(cells);
    setRepulsionKernel(choice.kernel);
    ForceThreads::setCount(choice.threads);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        kind.step(e);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                           static_cast<double>(state.iterations());
    const int threads = choice.kernel == referenceRepulsion ? 1 : ForceThreads::count();
    const std::string key = std::string(kind.name) + "/" + std::to_string(cells);
    if (choice.kernel == fastRepulsion && choice.threads == 1)
        oneThreadSeconds()[key] = seconds;
    const auto one = oneThreadSeconds().find(key);
    if (choice.kernel == fastRepulsion && choice.threads == 0 && one != oneThreadSeconds().end())
        state.counters["efficiency"] = one->second / (seconds * threads);
    state.counters["cells"] = e.cellCount;
    state.counters["threads"] = threads;
    setRepulsionKernel(fastRepulsion);
    ForceThreads::setCount(0);
}

const bool registered = [] {
    for (const StepKind& kind : stepKinds) {
        for (const KernelChoice& choice : kernelChoices) {
            auto* b = benchmark::RegisterBenchmark((std::string(kind.name) + "/" + choice.name).c_str(), forceStep,
                                                   kind, choice);
            for (int cells : benchSizes)
                b->Arg(cells);
            b->Unit(benchmark::kMillisecond)->UseRealTime();
        }
    }
    return true;
}();
// A relaxation step in the parts the literal step (ForceStep::finishInOrder) does one after another,
// each timed on its own: preparing (forces obtained, placed flags cleared), the repulsion pass, the per-cell forces with
// the running total of their lengths (storeAll), the moves, the dependents' placement and the
// display refresh; beside them the running total alone and an empty call of the force threads,
// the price of one hand-over. Counters in microseconds per step.
using Clock = std::chrono::steady_clock;

double microseconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::micro>(to - from).count();
}

void relaxationParts(benchmark::State& state, int threads)
{
    embryos& e = embryoOfSize(static_cast<int>(state.range(0)));
    ForceThreads::setCount(threads);
    const char* const parts[] = {"prepare_us", "repulsion_us", "storeAll_us", "move_us", "dependents_us", "display_us"};
    double spent[6] = {};
    std::vector<float> lengths(static_cast<std::size_t>(e.cellCount));
    double totalAlone = 0.0;
    double threadCall = 0.0;
    for (auto _ : state) {
        Clock::time_point at[7];
        at[0] = Clock::now();
        ForceStep step(e);
        step.clearPlaced();
        at[1] = Clock::now();
        step.computeRepulsion();
        at[2] = Clock::now();
        step.storeAll([&](int i) { return step.uniformSpring(i) + step.repulsion(i); });
        at[3] = Clock::now();
        const float avg = step.meanForce();
        for (int i = 0; i < e.cellCount; ++i) {
            if (!e.cell(i).isDependent())
                step.displace(i, step.move(i, avg));
        }
        at[4] = Clock::now();
        step.placeDependents();
        at[5] = Clock::now();
        e.refreshDisplayArrays();
        at[6] = Clock::now();
        for (int k = 0; k < 6; ++k)
            spent[k] += microseconds(at[k], at[k + 1]);

        for (int i = 0; i < e.cellCount; ++i) {
            const CVector& f = step.repulsion(i);
            lengths[static_cast<std::size_t>(i)] = static_cast<float>(std::sqrt(f.x * f.x + f.y * f.y + f.z * f.z));
        }
        const Clock::time_point totalStart = Clock::now();
        float total = 0.0f;
        for (float length : lengths)
            total = static_cast<float>(static_cast<double>(total) + length);
        benchmark::DoNotOptimize(total);
        const Clock::time_point callStart = Clock::now();
        ForceThreads::run(ForceThreads::count(), [](int) {});
        const Clock::time_point callEnd = Clock::now();
        totalAlone += microseconds(totalStart, callStart);
        threadCall += microseconds(callStart, callEnd);
    }
    const double steps = static_cast<double>(state.iterations());
    for (int k = 0; k < 6; ++k)
        state.counters[parts[k]] = spent[k] / steps;
    state.counters["runningTotal_us"] = totalAlone / steps;
    state.counters["emptyThreadCall_us"] = threadCall / steps;
    state.counters["threads"] = ForceThreads::count();
    ForceThreads::setCount(0);
}

// The same step as the growth makes it: the repulsion pass, then everything after it in one call
// of the force threads (ForceStep::finish), each timed.
void relaxationFinish(benchmark::State& state, int threads)
{
    embryos& e = embryoOfSize(static_cast<int>(state.range(0)));
    ForceThreads::setCount(threads);
    double repulsion = 0.0;
    double finish = 0.0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        ForceStep step(e);
        step.computeRepulsion();
        const Clock::time_point repelled = Clock::now();
        step.finish([&](int i) { return step.uniformSpring(i) + step.repulsion(i); }, nullptr,
                    MoveRule{/*dependentsPlacedAfter=*/true, /*cutToMinDist=*/false});
        const Clock::time_point finished = Clock::now();
        repulsion += microseconds(start, repelled);
        finish += microseconds(repelled, finished);
    }
    const double steps = static_cast<double>(state.iterations());
    state.counters["repulsion_us"] = repulsion / steps;
    state.counters["finish_us"] = finish / steps;
    state.counters["threads"] = ForceThreads::count();
    ForceThreads::setCount(0);
}

const bool partsRegistered = [] {
    for (int threads : {1, 0}) {
        const std::string suffix = threads == 1 ? "/1thread" : "/allcores";
        for (const auto& [name, run] : {std::make_pair("RelaxationParts", relaxationParts),
                                        std::make_pair("RelaxationFinish", relaxationFinish)}) {
            auto* b = benchmark::RegisterBenchmark((name + suffix).c_str(), run, threads);
            for (int cells : benchSizes)
                b->Arg(cells);
            b->Unit(benchmark::kMillisecond)->UseRealTime();
        }
    }
    return true;
}();
} // namespace
