// What a movie frame shows of the embryo, copied out of the embryo at a capture so that the frame
// can be rendered elsewhere while the growth goes on: the display arrays the coloured shape is
// built from.
#pragma once

#include <Inventor/SbColor.h>
#include <Inventor/SbVec3f.h>

#include <cstddef>
#include <cstdint>
#include <vector>

class embryos;

struct FrameSnapshot {
    int32_t cellCount = 0;
    std::vector<SbVec3f> points;
    std::vector<SbColor> diffuseColors;
    std::vector<SbColor> specularColors;
    std::vector<SbColor> ambientColors;
    std::vector<int32_t> coordIndex;

    // Copies the embryo's display arrays, reusing this snapshot's memory.
    void take(const embryos& embryo);
    // Gives shown the snapshot's display arrays, as the embryo had them at the capture.
    void showIn(embryos& shown) const;
    // Bytes held by the arrays.
    std::size_t bytes() const;
};
