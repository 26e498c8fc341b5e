// Writes a whole file under a temporary name in the target folder and renames it into place,
// so that a failed or interrupted write never leaves a half-written file behind.
#pragma once

#include <cstddef>
#include <string>

// A name beside path, unique in this process, for a file that takes path's name once complete:
// path + ".tmp." + process id + "." + counter + "." + host name.
std::string temporaryNameFor(const std::string& path);

// Removes the temporary files in folder that processes of this host left behind when they were
// killed (their process no longer exists). Files of live processes and of other hosts sharing
// the folder stay. Returns how many were removed.
int removeStaleTemporaries(const std::string& folder);

// Raises TextError naming the path and the system's reason when the file cannot be written;
// the temporary file is removed then and an older file at path stays as it was.
void writeFileAtomically(const std::string& path, const char* data, std::size_t size);
inline void writeFileAtomically(const std::string& path, const std::string& content)
{
    writeFileAtomically(path, content.data(), content.size());
}
