// kelmora-cli info: the growth record and size of an embryo file.
#include "Arguments.h"
#include "Subcommands.h"
#include "UsageError.h"

#include "model/EmbryoFileHeader.h"
#include "model/TerminalText.h"
#include "model/TextError.h"
#include "model/embryos.h"

#include <iostream>

namespace {
const char* const infoUsage = "Usage: kelmora-cli info FILE.obj\n"
                              "Prints the seed, the six cycle counts, the ancestor name and the cell and\n"
                              "triangle counts of an embryo file.\n";

// The order must match the indexes of header.cycles, since infoCommand pairs the two by position.
const char* const cycleNames[6] = {"threshold growth",      "interaction growth", "hydro PCD",
                                   "hydro interaction PCD", "shrinkage PCD",      "shrinkage interaction PCD"};
} // namespace

int infoCommand(const std::vector<std::string>& args)
{
    Arguments in(args);
    std::string path;
    try {
        while (!in.done()) {
            const std::string arg = in.next();
            // Arguments are judged from left to right, so --help works after a file name, but not
            // after an argument that already raised an error.
            if (arg == "--help" || arg == "-h") {
                std::cout << infoUsage;
                return 0;
            }
            // A file whose name begins with a dash has to be given with a folder, as in ./-a.obj.
            // An empty argument passes this test but leaves path empty, so it ends as a missing
            // file.
            if (!arg.empty() && arg[0] == '-')
                throw UsageError("unknown option " + arg);
            if (!path.empty())
                throw UsageError("info takes one file");
            path = arg;
        }
        if (path.empty())
            throw UsageError("info needs an embryo file");
    } catch (const UsageError& error) {
        std::cerr << "kelmora-cli info: " << error.what() << "\n" << infoUsage;
        // Status 2 means wrong use, and status 1 below means a file that could not be read.
        return 2;
    }

    try {
        // The display reader checks the whole file and counts what it really holds.
        EmbryoFileHeader header;
        embryos shown;
        // Nothing is printed before this returns, so a failed read leaves stdout empty.
        shown.readForDisplay(path, &header);
        std::cout << "seed: " << header.seed << "\n";
        for (int i = 0; i < 6; ++i)
            std::cout << cycleNames[i] << " cycles: " << header.cycles[static_cast<std::size_t>(i)] << "\n";
        // The name is text out of the file, hence the escaping. The two counts come from the shape
        // that was read, not from the header.
        std::cout << "ancestor: " << escapedForTerminal(header.ancestorName) << "\n"
                  << "cells: " << shown.cellCount << "\n"
                  << "triangles: " << shown.triangleCount << "\n";
        return 0;
    } catch (const TextError& error) {
        std::cerr << "kelmora-cli info: " << error.what() << "\n";
        return 1;
    }
}
