#include "model/random.h"

#include <ctime>

namespace {
// Embryo files record only the seed, so this linear congruential sequence (multiplier 214013,
// increment 2531011, output bits 16..30) is part of the file format.
uint32_t generatorState = 1;
} // namespace

void seedRandom(uint32_t seed)
{
    generatorState = seed;
}

int nextRandom()
{
    generatorState = generatorState * 214013u + 2531011u;
    return static_cast<int>((generatorState >> 16) & 32767u);
}

int randomSeedFromClock()
{
    seedRandom(static_cast<uint32_t>(std::time(nullptr)));
    return nextRandom();
}
