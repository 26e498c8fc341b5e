/*
 * Decides where a growth's files are written and makes the folders. prepareOutputFolders tries the
 * base folder first and, when either subfolder fails writableFolder, moves both below
 * userDataFolder(), so embryos and movies stay under one root.
 */
#include "runs/OutputFolders.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
bool writableFolder(const std::string& path)
{
    std::error_code ec;
    fs::create_directories(path, ec);
    // This test decides, not the error from creating the folder. Making a file in a folder takes
    // both write and search permission.
    return fs::is_directory(path, ec) && ::access(path.c_str(), W_OK | X_OK) == 0;
}
} // namespace

std::string programFolder()
{
    std::error_code ec;
    // Linux keeps this link to the running executable; if it cannot be read, the result is an
    // empty string.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec)
        return std::string();
    return exe.parent_path().string();
}

std::string userDataFolder()
{
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // A variable that is set but empty counts as unset.
    if (dataHome && *dataHome)
        return std::string(dataHome) + "/Kelmora";
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.local/share/Kelmora";
}

OutputFolders prepareOutputFolders(const std::string& baseFolder)
{
    OutputFolders folders{baseFolder + "/embryos", baseFolder + "/movies", false};
    if (writableFolder(folders.embryos) && writableFolder(folders.movies))
        return folders;
    // An installed program's folder is read-only: keep the outputs in the user's data folder
    // rather than losing them.
    const std::string fallback = userDataFolder();
    folders = OutputFolders{fallback + "/embryos", fallback + "/movies", true};
    writableFolder(folders.embryos);
    writableFolder(folders.movies);
    return folders;
}
