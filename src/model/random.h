// The one process-wide pseudo-random generator from which every random decision is drawn.
#pragma once

#include <cstdint>

// Sets the generator state to seed, taken as an unsigned 32-bit value.
void seedRandom(uint32_t seed);

// Advances the state and returns a value from 0 to 32767.
int nextRandom();

// A fresh seed taken from the calendar time: reseeds the generator with the current time in
// whole seconds and returns one draw (0 to 32767).
int randomSeedFromClock();
