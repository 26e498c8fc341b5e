// What a movie frame shows of the embryo, copied out of the embryo at a capture so that the frame
// can be rendered elsewhere while the growth goes on: the display arrays the coloured shape is
// built from, and the camera of the view it is seen through when that can differ from frame to frame.
#pragma once

#include "render/scene/ShapeFields.h"

#include <Inventor/SbColor.h>
#include <Inventor/SbVec3f.h>

#include <cstddef>
#include <cstdint>
#include <vector>

class SoPerspectiveCamera;
class embryos;

// The fields of a view's perspective camera that the viewer moves, in plain values that can be
// copied between processes. The near and far planes are not among them: each frame fits its own.
struct FrameCamera {
    // 0: the frame is seen through its scene's own camera, unchanged.
    int32_t given = 0;
    int32_t viewportMapping = 0;
    float position[3] = {};
    float orientation[4] = {};
    float aspectRatio = 0.0f;
    float focalDistance = 0.0f;
    float heightAngle = 0.0f;

    static FrameCamera of(const SoPerspectiveCamera& camera);
    // Sets camera's fields to these when given; otherwise leaves it as it is.
    void applyTo(SoPerspectiveCamera& camera) const;
};

struct FrameSnapshot {
    int32_t cellCount = 0;
    std::vector<SbVec3f> points;
    std::vector<SbColor> diffuseColors;
    std::vector<SbColor> specularColors;
    std::vector<SbColor> ambientColors;
    std::vector<int32_t> coordIndex;
    FrameCamera camera;

    // Copies the embryo's display arrays, reusing this snapshot's memory.
    void take(const embryos& embryo);
    // Bytes held by the arrays.
    std::size_t bytes() const;
};

// A snapshot's arrays where they lie, in a FrameSnapshot or in the memory a rendering process
// shares with the recording, so that a frame's scene takes them from there without a copy in
// between.
struct FrameView : ShapeArrays {
    FrameCamera camera;

    FrameView() = default;
    // The snapshot's arrays, valid while it is left unchanged; a snapshot is shown as its view.
    FrameView(const FrameSnapshot& snapshot);
};
