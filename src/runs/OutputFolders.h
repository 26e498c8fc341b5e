// Where grown embryos and movies go: the "embryos" and "movies" folders below the program's
// folder, or below the user's data folder when the program's folder cannot be written.
#pragma once

#include <string>

struct OutputFolders {
    std::string embryos;
    std::string movies;
    // True when the program folder was not writable and the user's data folder is used instead.
    bool redirected = false;
};

// The folder that holds the running executable (without a trailing '/').
std::string programFolder();

// The user's data folder for Kelmora: $XDG_DATA_HOME/Kelmora, by default ~/.local/share/Kelmora.
std::string userDataFolder();

// Creates baseFolder/embryos and baseFolder/movies (existing folders are fine). When either
// cannot be made or written, both are placed below userDataFolder() instead.
OutputFolders prepareOutputFolders(const std::string& baseFolder);
