/*
 * Chooses where output goes: a folder named by the caller serves embryos and movies alike,
 * otherwise prepareOutputFolders decides.
 */
#include "CliOutputFolders.h"

#include "model/TextError.h"

#include <filesystem>
#include <iostream>

OutputFolders outputFoldersFor(const std::string& outDir)
{
    if (!outDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(outDir, ec);
        // Whether the folder exists now decides, not the error code, which only adds the reason to
        // the message.
        if (!std::filesystem::is_directory(outDir))
            throw TextError("cannot create the output folder " + outDir + (ec ? ": " + ec.message() : std::string()));
        return OutputFolders{outDir, outDir, false};
    }
    OutputFolders folders = prepareOutputFolders(programFolder());
    if (folders.redirected)
        std::cerr << "kelmora-cli: the program folder cannot be written; output goes to " << folders.embryos << "\n";
    return folders;
}
