// One synchronous diffusion step of the three channels: the source draws first, then every cell's
// new value from the values at the start of the step, then the display arrays.
#pragma once

class embryos;

// One step of DiffusionSteps, its partners resolved for this step alone. Bit-identical to
// referenceDiffusionStep.
void diffusionStep(embryos& e, bool recordPeaks);

// The first part of every step: a fresh source for each channel whose lifetime has run out
// (channels 2 and 3 only while there are triangles), in channel order.
void drawDueSources(embryos& e);

// The literal step: channel after channel, cell after cell. The reference the tests compare with.
void referenceDiffusionStep(embryos& e, bool recordPeaks);
