/*
 * Condenses an embryo's state into one line of text. Both hashes walk the cells in index order and
 * feed selected floats through addFloat, and traceLine prints them after the counts. The order of
 * cells and fields is part of the result, so reordering either makes new traces differ from old
 * ones.
 */
#include "runs/FrameTrace.h"

#include "model/embryos.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {
constexpr uint64_t fnvOffsetBasis = 0xcbf29ce484222325ull;
constexpr uint64_t fnvPrime = 0x100000001b3ull;

// Feeds the float's bytes least significant first, whatever the host's byte order.
uint64_t addFloat(uint64_t hash, float value)
{
    uint32_t bits = 0;
    // Hashes the bit pattern, not the value, so 0.0 and -0.0 differ. 1.0f is 0x3f800000 and goes
    // in as 00, 00, 80, 3f.
    std::memcpy(&bits, &value, sizeof bits);
    for (int byte = 0; byte < 4; ++byte) {
        hash ^= (bits >> (8 * byte)) & 0xffu;
        hash *= fnvPrime;
    }
    return hash;
}
} // namespace

uint64_t positionHash(const embryos& embryo)
{
    uint64_t hash = fnvOffsetBasis;
    for (int i = 0; i < embryo.cellCount; ++i) {
        const CVertexStruct& c = embryo.cell(i);
        for (float v : {c.x, c.y, c.z})
            hash = addFloat(hash, v);
    }
    return hash;
}

uint64_t channelHash(const embryos& embryo)
{
    uint64_t hash = fnvOffsetBasis;
    for (int i = 0; i < embryo.cellCount; ++i) {
        const CVertexStruct& c = embryo.cell(i);
        for (float v : {c.channel1, c.peak1, c.channel2, c.peak2, c.channel3, c.peak3})
            hash = addFloat(hash, v);
    }
    return hash;
}

std::string traceLine(int frame, const embryos& embryo)
{
    // The longest line needs 71 bytes: three ints of 11 characters, two hashes of 16, four blanks,
    // the newline and the terminator.
    char line[96];
    std::snprintf(line, sizeof line, "%d %d %d %016llx %016llx\n", frame, embryo.cellCount, embryo.triangleCount,
                  static_cast<unsigned long long>(positionHash(embryo)),
                  static_cast<unsigned long long>(channelHash(embryo)));
    return line;
}
