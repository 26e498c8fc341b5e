#include "render/FrameRecorder.h"

#include "render/MovieWriter.h"

#include <cstdint>

bool FrameRecorder::recordFrame(SoNode* scene)
{
    // The frame format's sizes are taken as 16-bit values, as the viewport takes them.
    renderer_.setViewportSize(static_cast<int16_t>(writer_.frameFormat.width),
                              static_cast<int16_t>(writer_.frameFormat.height));
    renderer_.setBackgroundColor(0.0f, 0.0f, 0.0f);
    if (!renderer_.render(scene))
        return false;

    // Same bottom-up row order as the movie; only the bytes of each pixel swap places.
    const std::vector<unsigned char>& rgb = renderer_.getBuffer();
    frame_.resize(rgb.size());
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
        frame_[i] = rgb[i + 2];
        frame_[i + 1] = rgb[i + 1];
        frame_[i + 2] = rgb[i];
    }
    writer_.writeFrame(frame_);
    return true;
}
