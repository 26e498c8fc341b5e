// Preparing a growth from its settings, the same for the desktop's growth commands and
// kelmora-cli grow: find the built-in ancestor when it is chosen, seed the generator, read the
// ancestor.
#pragma once

struct GrowthSettings;
class AncestorQuestion;
class StatusSink;
class embryos;

// Name of the built-in ancestor file, searched for below the program's folder.
extern const char* const defaultAncestorName;

// When the settings choose the built-in ancestor, searches for it below settings.baseFolder
// into settings.defaultAncestorPath (each folder entered is shown through status, which may be
// null) and raises the text error "default ancestor file not find" when there is none.
void findDefaultAncestor(GrowthSettings& settings, StatusSink* status);

// Prepares the embryo, whose seed is set, to grow: prepareGrowth (which seeds the generator),
// then reads the ancestor the settings choose: the built-in one at defaultAncestorPath, or the
// file at ancestorPath, asking question when that file is large. Returns prepareGrowth's answer;
// 0 means it has said why and no ancestor was read. File errors are raised.
int prepareEmbryo(embryos& embryo, const GrowthSettings& settings, AncestorQuestion& question);
