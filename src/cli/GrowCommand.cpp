// kelmora-cli grow: grows one embryo headless and writes its file.
#include "CliOutputFolders.h"
#include "CliRunHost.h"
#include "GrowOptions.h"
#include "GrowthMovie.h"
#include "StopSignals.h"
#include "Subcommands.h"
#include "UsageError.h"

#include "growth/ForceThreads.h"
#include "growth/RepulsionKernel.h"
#include "model/AncestorQuestion.h"
#include "model/AtomicFile.h"
#include "model/TextError.h"
#include "model/embryos.h"
#include "model/random.h"
#include "runs/GrowthPreparation.h"
#include "runs/OperationProfile.h"
#include "runs/growthRun.h"

#include <csignal>
#include <iostream>
#include <memory>

namespace {
// Headless, a large ancestor is not a question: the warning is printed and the read goes on.
class WarnAndContinue : public AncestorQuestion {
public:
    bool confirmLargeAncestor(const std::string& text) override
    {
        std::cerr << "kelmora-cli: " << text << "\n";
        return true;
    }
};

std::unique_ptr<embryos> prepareAncestor(GrowthSettings& settings, int seed)
{
    findDefaultAncestor(settings, nullptr);
    auto embryo = std::make_unique<embryos>();
    embryo->seed = seed;
    WarnAndContinue warn;
    prepareEmbryo(*embryo, settings, warn);
    return embryo;
}

int grow(const GrowOptions& options)
{
    const int seed = options.randomSeed ? randomSeedFromClock() : options.seed;
    GrowthSettings settings;
    settings.ancestorChoice = options.ancestor.empty() ? 1 : 0;
    settings.ancestorPath = options.ancestor;
    settings.baseFolder = programFolder();
    const OutputFolders folders = outputFoldersFor(options.outDir);
    settings.embryosFolder = folders.embryos;
    const std::array<int, 6>& c = options.cycles;
    settings.cycles = CycleCounts{c[0], c[1], c[2], c[3], c[4], c[5]};

    ForceThreads::setCount(options.threads);
    if (options.threads == 0) {
        const std::string warning = ForceThreads::environmentWarning();
        if (!warning.empty())
            std::cerr << "kelmora-cli grow: warning: " << warning << "\n";
    }
    if (options.referenceKernel)
        setRepulsionKernel(referenceRepulsion);

    // Files that killed runs left under temporary names go before this run adds its own.
    removeStaleTemporaries(folders.embryos);
    if (options.movie && folders.movies != folders.embryos)
        removeStaleTemporaries(folders.movies);

    CliRunHost host(options.quiet, options.tracePath);
    OperationProfile profile;
    if (options.profile)
        host.setProfile(&profile);
    // Opened before the run. The run finishes it before it writes the embryo file and it takes
    // its name after that file; a movie that is not committed is removed.
    std::unique_ptr<GrowthMovie> movie;
    if (options.movie) {
        movie = std::make_unique<GrowthMovie>(options, folders.movies, seed);
        const std::string warning = movie->spaceWarning();
        if (!warning.empty())
            std::cerr << "kelmora-cli grow: warning: " << warning << "\n";
    }
    // The movie's rendering processes and its writer keep cores of their own.
    const ForceThreads::CoresLeft coresLeft(movie ? movie->coresKeptBusy() : 0);
    host.setMovie(movie.get());
    std::unique_ptr<embryos> embryo = prepareAncestor(settings, seed);
    if (movie)
        movie->showShape(*embryo);
    settings.growthReady = 1;
    // The run shows its own error through the host.
    const RunOutcome outcome = growthRun(settings, embryo, host);
    if (options.profile)
        std::cerr << profile.report();
    if (outcome == RunOutcome::stopped) {
        const int signal = StopSignals::received();
        std::cerr << "kelmora-cli grow: stopped by " << (signal == SIGINT ? "SIGINT" : "SIGTERM")
                  << "; no file written\n";
        return StopSignals::exitStatus(signal);
    }
    if (outcome != RunOutcome::written)
        return 1;
    const std::string moviePath = movie ? movie->commit() : std::string();
    std::cout << grownEmbryoPath(settings, seed) << "\n";
    if (movie)
        std::cout << moviePath << "\n";
    return 0;
}
} // namespace

int growCommand(const std::vector<std::string>& args)
{
    GrowOptions options;
    try {
        if (!parseGrowOptions(args, options)) {
            std::cout << growUsage;
            return 0;
        }
    } catch (const UsageError& error) {
        std::cerr << "kelmora-cli grow: " << error.what() << "\n" << growUsage;
        return 2;
    }
    StopSignals stopSignals;
    try {
        return grow(options);
    } catch (const TextError& error) {
        std::cerr << "kelmora-cli grow: " << error.what() << "\n";
        return 1;
    }
}
