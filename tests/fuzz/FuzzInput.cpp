/*
 * Writes each input over the previous one in a single scratch file, whose name holds the process
 * id so that parallel fuzzers do not collide.
 */
#include "FuzzInput.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

const std::string& fuzzInputFile(const uint8_t* data, std::size_t size)
{
    static const std::string path = [] {
        const char* tmp = std::getenv("TMPDIR");
        return std::string(tmp && *tmp ? tmp : "/tmp") + "/kelmora-fuzz-" + std::to_string(getpid()) + ".obj";
    }();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        std::abort();
    // An empty input skips the write and leaves an empty file.
    if (size > 0 && std::fwrite(data, 1, size, f) != size)
        std::abort();
    std::fclose(f);
    return path;
}
