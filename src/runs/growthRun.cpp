// The phases of a growth run in their fixed order, with a frame capture after every step.
#include "runs/growthRun.h"

#include "growth/DiffusionSteps.h"
#include "growth/NonFinitePositions.h"
#include "growth/ThreadedNormals.h"
#include "model/TextError.h"
#include "model/embryos.h"
#include "runs/OutputNames.h"
#include "runs/RunHost.h"

#include <cmath>
#include <optional>

namespace {
// Steps per cycle of the relaxation, hydro-force and contracting-force phases.
constexpr int forceStepsPerCycle = 40;

// Thrown at a step boundary when the host asks to stop.
struct StopRequested {};

class GrowthRunSteps {
public:
    GrowthRunSteps(const GrowthSettings& settings, embryos& embryo, RunHost& host)
        : settings_(settings), e_(embryo), host_(host)
    {
    }

    void run()
    {
        const CycleCounts& s = settings_.cycles;
        if (s.thresholdCycles + s.interactionCycles > 0) {
            host_.progressSetRange(s.thresholdCycles + s.interactionCycles);
            for (int c = 1; c <= s.thresholdCycles; ++c)
                growthCycle("threshold growth cycle ", c, &embryos::thresholdGrowth);
            normals();
            for (int c = 1; c <= s.interactionCycles; ++c)
                growthCycle("interaction growth cycle ", c, &embryos::interactionGrowth);
            host_.progressClear();
            try {
                timed(OperationKind::dependentRemoval, [&] { e_.dependentRemoval(&host_); });
            } catch (const NonFinitePositions& failure) {
                throw TextError(failure.messageAfter("a relaxation step of dependent removal"));
            }
            capture();
            normals();
            timed(OperationKind::diffusion, [&] { e_.clearMorphogens(); });
            capture();
        }

        // Fresh sources for the cell-death phases; nothing counts them down afterwards.
        e_.lifetime1 = e_.lifetime2 = e_.lifetime3 = 0;
        host_.progressSetRange(static_cast<int>(s.hydroPcdCycles + s.hydroInteractionPcdCycles +
                                                1.5 * s.shrinkagePcdCycles + 1.5 * s.shrinkageInteractionPcdCycles));

        for (int c = 1; c <= s.hydroPcdCycles; ++c)
            hydroCycle("hydro PCD cycle ", c, 0);
        for (int c = 1; c <= s.hydroInteractionPcdCycles; ++c)
            hydroCycle("hydro interaction PCD cycle ", c, 1);
        for (int c = 1; c <= s.shrinkagePcdCycles / 2; ++c)
            diffusionCycle("shrinkage PCD cycle ", c);
        for (int c = 1; c <= s.shrinkagePcdCycles; ++c)
            contractCycle(" contracting forces cycle ", c, 0);
        for (int c = 1; c <= s.shrinkageInteractionPcdCycles / 2; ++c)
            diffusionCycle("shrinkage interaction PCD cycle ", c);
        for (int c = 1; c <= s.shrinkageInteractionPcdCycles; ++c)
            contractCycle("contracting forces cycle ", c, 1);

        normals();
        capture();
        host_.progressClear();
    }

private:
    void capture()
    {
        timed(OperationKind::capture, [&] { host_.captureFrame(e_); });
        if (host_.stopRequested())
            throw StopRequested();
    }

    template <class Operation>
    void timed(OperationKind kind, Operation operation)
    {
        OperationProfile::Scope scope(host_.profile(), kind);
        operation();
    }

    void normals()
    {
        timed(OperationKind::normals, [&] { recomputeNormalsOnThreads(e_); });
    }

    void showCycle(const char* text, int c)
    {
        host_.progressSetText(text + std::to_string(c) + "...");
        // Messages name the cycle as its progress text does, without a leading blank.
        cycle_ = (text[0] == ' ' ? text + 1 : text) + std::to_string(c);
    }

    // Force step k (from 1) of the current cycle; a step that would leave a cell position
    // non-finite ends the run, naming the step and the cycle.
    template <class Step>
    void forceStep(const char* kind, int k, Step step)
    {
        try {
            timed(OperationKind::forceSteps, step);
        } catch (const NonFinitePositions& failure) {
            throw TextError(failure.messageAfter(kind + (" step " + std::to_string(k)) + " of " + cycle_));
        }
    }

    // Diffusion steps per cycle: the whole part of the root of the triangle count.
    int diffusionSteps() const { return static_cast<int>(std::sqrt(static_cast<double>(e_.triangleCount))); }

    void diffuseSteps(int n, bool recordPeaks)
    {
        // Only the frame captures come between the steps, and they leave the mesh as it is: its
        // partners are resolved with the first step and serve them all.
        std::optional<DiffusionSteps> steps;
        for (int k = 0; k < n; ++k) {
            timed(OperationKind::diffusion, [&] {
                if (!steps)
                    steps.emplace(e_);
                steps->step(recordPeaks);
            });
            capture();
        }
    }

    void relaxSteps()
    {
        for (int k = 0; k < forceStepsPerCycle; ++k) {
            forceStep("relaxation", k + 1, [&] { e_.relaxForces(); });
            capture();
        }
    }

    void growthCycle(const char* text, int c, void (embryos::*growth)())
    {
        showCycle(text, c);
        ++e_.cycleCount;
        const int n = diffusionSteps();
        // The built-in ancestor is too coarse to grow by rules: its first cycle divides everything.
        if (e_.cycleCount == 1 && settings_.ancestorChoice == 1) {
            timed(OperationKind::division, [&] { e_.divideAll(); });
            relaxSteps();
        } else {
            timed(OperationKind::division, [&] { (e_.*growth)(); });
            relaxSteps();
            diffuseSteps(n, false);
        }
        host_.progressStepIt();
    }

    void hydroCycle(const char* text, int c, int mode)
    {
        const int n = diffusionSteps();
        showCycle(text, c);
        diffuseSteps(n, true);
        for (int k = 0; k < forceStepsPerCycle; ++k) {
            normals();
            forceStep("hydro", k + 1, [&] { e_.hydroForces(mode); });
            capture();
        }
        host_.progressStepIt();
    }

    void diffusionCycle(const char* text, int c)
    {
        const int n = diffusionSteps();
        showCycle(text, c);
        diffuseSteps(n, true);
        host_.progressStepIt();
    }

    void contractCycle(const char* text, int c, int mode)
    {
        showCycle(text, c);
        // Both contracting phases show the same progress text; a message tells them apart.
        if (mode == 1)
            cycle_ = "interaction " + cycle_;
        for (int k = 0; k < forceStepsPerCycle; ++k) {
            forceStep("contracting", k + 1, [&] { contractForce(e_, mode, 1.0f); });
            capture();
        }
        host_.progressStepIt();
    }

    const GrowthSettings& settings_;
    embryos& e_;
    RunHost& host_;
    // The cycle in progress, e.g. "threshold growth cycle 54".
    std::string cycle_;
};
} // namespace

std::string grownEmbryoPath(const GrowthSettings& settings, int seed)
{
    return settings.embryosFolder + "/" + grownEmbryoName(seed);
}

RunOutcome growthRun(GrowthSettings& settings, std::unique_ptr<embryos>& embryo, RunHost& host)
{
    const std::string path = grownEmbryoPath(settings, embryo->seed);
    // The embryo's copies of the counts are only for the file header; the run loops on the settings.
    embryo->cycles = settings.cycles;

    host.progressCreate("growing embryo ...");
    try {
        GrowthRunSteps(settings, *embryo, host).run();
        OperationProfile::Scope timed(host.profile(), OperationKind::fileWriting);
        host.finishRecording();
        embryo->write(path);
    } catch (const TextError& error) {
        host.showError(error.what());
        host.progressDestroy();
        return RunOutcome::failed;
    } catch (const StopRequested&) {
        host.progressDestroy();
        return RunOutcome::stopped;
    }
    embryo.reset();
    host.progressDestroy();
    return RunOutcome::written;
}
