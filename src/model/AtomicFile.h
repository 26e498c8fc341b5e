// Writes a whole file under a temporary name in the target folder and renames it into place,
// so that a failed or interrupted write never leaves a half-written file behind.
#pragma once

#include <cstddef>
#include <string>

// A name beside path, unique in this process, for a file that takes path's name once complete.
std::string temporaryNameFor(const std::string& path);

// Raises TextError naming the path and the system's reason when the file cannot be written;
// the temporary file is removed then and an older file at path stays as it was.
void writeFileAtomically(const std::string& path, const char* data, std::size_t size);
inline void writeFileAtomically(const std::string& path, const std::string& content)
{
    writeFileAtomically(path, content.data(), content.size());
}
