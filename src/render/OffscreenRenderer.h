// Renders a scene graph into memory without any window or display: an OpenGL context on Mesa's
// surfaceless EGL platform drawing into a framebuffer object. Works in the headless CLI and in
// the desktop application next to its viewers, whose GL contexts it releases before drawing and
// leaves unbound afterwards.
#pragma once

#include <memory>
#include <string>
#include <vector>

class SoNode;

class OffscreenRenderer {
public:
    OffscreenRenderer();
    ~OffscreenRenderer();
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    // The picture's size in pixels; 512 x 512 until set.
    void setViewportSize(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    // The colour the picture is cleared to, components 0 to 1; black until set.
    void setBackgroundColor(float red, float green, float blue);

    // Draws scene (which must bring its own camera and lights) into the buffer. False when it
    // could not be drawn; lastError() then says why and the buffer is empty.
    bool render(SoNode* scene);
    // render() in two halves, so that a picture can be finished on another thread: draw()
    // traverses the scene into the GL on the thread that owns the scene; readBack() has the GL
    // rasterise the picture and reads it into the buffer, on any one thread at a time. Each
    // returns false with lastError() set when it fails.
    bool draw(SoNode* scene);
    bool readBack();
    // readBack() in the framebuffer's own layout, which the GL copies without converting, into
    // rows (width() x height() x 4 bytes) instead of the buffer: rows from the bottom row up,
    // each pixel red, green, blue and a fourth byte of no meaning. The buffer stays empty.
    bool readBackRgbx(unsigned char* rows);
    // The last rendering: rows from the bottom row of the picture up, 3 bytes a pixel in the
    // order red, green, blue, no gaps between rows.
    const std::vector<unsigned char>& getBuffer() const { return buffer_; }
    const std::string& lastError() const { return lastError_; }

    // True once a renderer of this process has started the GL. A copy of the process made after
    // that (fork) cannot render: the GL's worker threads stay behind in the original.
    static bool glStartedInProcess();

private:
    class Context;

    // Reads the picture in GL format with one byte a component into pixels; false with
    // lastError_ set when the GL cannot.
    bool readPixels(unsigned format, unsigned char* pixels);

    int width_ = 512;
    int height_ = 512;
    float background_[3] = {0.0f, 0.0f, 0.0f};
    std::vector<unsigned char> buffer_;
    std::string lastError_;
    std::unique_ptr<Context> context_;
};
