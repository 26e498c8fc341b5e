// The recording half of the frame capture: renders a scene at the movie writer's frame size on
// black and appends it to the writer as a bottom-up blue, green, red frame. One renderer serves
// every frame of a run.
#pragma once

#include "render/OffscreenRenderer.h"

#include <string>
#include <vector>

class MovieWriter;
class SoNode;

// A movie frame from a rendering: the same bottom-up rows, each pixel's bytes turned from red,
// green, blue into blue, green, red.
void movieFrameFromRendering(const std::vector<unsigned char>& rgb, std::vector<unsigned char>& frame);

class FrameRecorder {
public:
    explicit FrameRecorder(MovieWriter& writer) : writer_(writer) {}

    // Renders scene (with its own camera and lights) and hands the frame to the writer, which
    // drops it when it is not open. False when the scene could not be rendered: no frame then.
    bool recordFrame(SoNode* scene);
    const std::string& lastError() const { return renderer_.lastError(); }

private:
    MovieWriter& writer_;
    OffscreenRenderer renderer_;
    std::vector<unsigned char> frame_;
};
