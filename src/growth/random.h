// The one process-wide pseudo-random generator from which every random decision is drawn.
#pragma once

#include <cstdint>

// Sets the generator state to seed, taken as an unsigned 32-bit value.
void seedRandom(uint32_t seed);

// Advances the state and returns a value from 0 to 32767.
int nextRandom();
