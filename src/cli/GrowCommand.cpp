// kelmora-cli grow: grows one embryo headless and writes its file.
#include "GrowOptions.h"
#include "Subcommands.h"
#include "UsageError.h"

#include "growth/random.h"
#include "model/AncestorQuestion.h"
#include "model/TextError.h"
#include "model/embryos.h"
#include "runs/AncestorSearch.h"
#include "runs/OutputFolders.h"

#include <filesystem>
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

std::string embryosFolderFor(const GrowOptions& options)
{
    if (!options.outDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(options.outDir, ec);
        if (!std::filesystem::is_directory(options.outDir))
            throw TextError("cannot create the output folder " + options.outDir +
                            (ec ? ": " + ec.message() : std::string()));
        return options.outDir;
    }
    const OutputFolders folders = prepareOutputFolders(programFolder());
    if (folders.redirected)
        std::cerr << "kelmora-cli: the program folder cannot be written; output goes to "
                  << folders.embryos << "\n";
    return folders.embryos;
}

std::unique_ptr<embryos> loadAncestor(const GrowOptions& options, int seed)
{
    auto embryo = std::make_unique<embryos>();
    embryo->seed = seed;
    embryo->prepareGrowth();
    if (options.ancestor.empty()) {
        std::string found;
        findAncestorFile("indexed_icosa", programFolder(), found, nullptr);
        if (found.empty())
            throw TextError("default ancestor file not find");
        embryo->readDefaultAncestor(found);
    } else {
        WarnAndContinue warn;
        embryo->readAncestor(options.ancestor, warn);
    }
    return embryo;
}

bool allZero(const std::array<int, 6>& cycles)
{
    for (int c : cycles)
        if (c != 0)
            return false;
    return true;
}

int grow(const GrowOptions& options)
{
    const int seed = options.randomSeed ? randomSeedFromClock() : options.seed;
    const std::string folder = embryosFolderFor(options);
    std::unique_ptr<embryos> embryo = loadAncestor(options, seed);
    if (!allZero(options.cycles))
        throw TextError("growing with cycle counts other than 0,0,0,0,0,0 is not yet available");

    embryos& e = *embryo;
    e.thresholdCycles = options.cycles[0];
    e.interactionCycles = options.cycles[1];
    e.hydroPcdCycles = options.cycles[2];
    e.hydroInteractionPcdCycles = options.cycles[3];
    e.shrinkagePcdCycles = options.cycles[4];
    e.shrinkageInteractionPcdCycles = options.cycles[5];
    e.lifetime1 = e.lifetime2 = e.lifetime3 = 0;
    e.recomputeNormals();
    const std::string path = folder + "/embryo." + std::to_string(seed) + ".obj";
    e.write(path);
    std::cout << path << "\n";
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
    try {
        return grow(options);
    } catch (const TextError& error) {
        std::cerr << "kelmora-cli grow: " << error.what() << "\n";
        return 1;
    } catch (const std::exception& error) {
        std::cerr << "kelmora-cli grow: " << error.what() << "\n";
        return 1;
    }
}
