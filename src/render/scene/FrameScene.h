// A movie-rendering thread's own copy of the scene a frame is taken from: each snapshot of the
// embryo replaces the shape in it, and the result is the graph to render.
#pragma once

class SbViewportRegion;
class SoNode;
struct FrameView;

class FrameScene {
public:
    virtual ~FrameScene() = default;
    // Called with coinLock() held. The graph stays valid until the next call.
    virtual SoNode* show(const FrameView& frame, const SbViewportRegion& viewport) = 0;
};
