// New source cell, threshold and lifetime of each morphogen channel.
#include "model/embryos.h"
#include "model/random.h"

void embryos::drawSource1()
{
    int lifetime = nextRandom() % 20 + 1;
    threshold1 = nextRandom() % 65 + 16;
    // Stronger thresholds keep their source longer.
    lifetime = 1 + lifetime * (threshold1 - 15) / 65;
    lifetime1 = static_cast<int16_t>(lifetime);
    sourceCell1 = static_cast<int16_t>(nextRandom() % cellCount);
}

void embryos::drawSource2()
{
    lifetime2 = static_cast<int16_t>(nextRandom() % 20 + 1);
    threshold2 = nextRandom() % 30 + 51;
    sourceCell2 = static_cast<int16_t>(nextRandom() % cellCount);
}

void embryos::drawSource3()
{
    lifetime3 = static_cast<int16_t>(nextRandom() % 20 + 1);
    threshold3 = nextRandom() % 20 + 61;
    sourceCell3 = static_cast<int16_t>(nextRandom() % cellCount);
}
