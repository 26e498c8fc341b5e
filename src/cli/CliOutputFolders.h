// Where kelmora-cli writes embryos and movies: both into --out DIR when given, else into the
// program's embryos/ and movies/ folders (or the user's data folder when those cannot be written).
#pragma once

#include "runs/OutputFolders.h"

#include <string>

// Creates the folders; raises TextError when --out DIR cannot be made. Says on stderr when the
// program's folder cannot be written and the user's data folder is used instead.
OutputFolders outputFoldersFor(const std::string& outDir);
