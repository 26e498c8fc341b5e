#include "render/FrameRecorder.h"

#include "render/MovieWriter.h"

#include <cstdint>

void movieFrameFromRendering(const std::vector<unsigned char>& rgb, std::vector<unsigned char>& frame)
{
    // Same bottom-up row order as the movie; only the bytes of each pixel swap places.
    frame.resize(rgb.size());
    const unsigned char* in = rgb.data();
    unsigned char* out = frame.data();
    for (std::size_t n = rgb.size() / 3; n > 0; --n, in += 3, out += 3) {
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
    }
}

bool FrameRecorder::recordFrame(SoNode* scene)
{
    // The frame format's sizes are taken as 16-bit values, as the viewport takes them.
    renderer_.setViewportSize(static_cast<int16_t>(writer_.frameFormat.width),
                              static_cast<int16_t>(writer_.frameFormat.height));
    renderer_.setBackgroundColor(0.0f, 0.0f, 0.0f);
    if (!renderer_.render(scene))
        return false;

    movieFrameFromRendering(renderer_.getBuffer(), frame_);
    writer_.writeFrame(frame_);
    return true;
}
