// Opening an embryo file for display, the same for a desktop document and kelmora-cli render:
// the viewing scene's setting nodes, then the file's shape in the scene's uniform material.
#pragma once

#include <string>

class SoSeparator;
struct SceneNodes;

// True when path names a file that opens as an embryo: it ends in "obj", exactly (an upper-case
// ".OBJ" does not).
bool isEmbryoFileName(const std::string& path);

// Sets up the viewing scene in root, then, for a name isEmbryoFileName takes, reads the file
// for display and adds its shape, built without material, as the root's last child. Raises the
// text error "wrong file type" for any other name, and the display reader's file errors as they
// come; root keeps the viewing scene either way.
void openForDisplay(const std::string& path, SoSeparator& root, SceneNodes& nodes);
