// Depth-first search for the built-in ancestor file below a folder.
#pragma once

#include <string>

class StatusSink;

// Searches folder and every folder below it for an entry called exactly name, in the order the
// file system lists the entries, descending into each subfolder as it comes. Every match sets
// foundPath, so the last match in that order wins; a match among a folder's own entries ends
// the search of that folder. foundPath is left as it was when nothing matches. Each folder
// entered is shown as "searching <folder> ..." through status (may be null). A folder that is
// already being searched further up (a link back into the tree) is not entered again.
void findAncestorFile(const std::string& name, const std::string& folder, std::string& foundPath, StatusSink* status);
