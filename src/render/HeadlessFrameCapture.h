// A growth document's scene and frame capture with no window: the growth base scene, the
// embryo's shape as its last child, and movie frames rendered as the view would show them.
#pragma once

#include "render/FrameRecorder.h"
#include "render/scene/DocumentScene.h"
#include "render/scene/HeadlessView.h"

class MovieWriter;
class SoSeparator;
class embryos;

class HeadlessFrameCapture {
public:
    explicit HeadlessFrameCapture(MovieWriter& writer);
    ~HeadlessFrameCapture();
    HeadlessFrameCapture(const HeadlessFrameCapture&) = delete;
    HeadlessFrameCapture& operator=(const HeadlessFrameCapture&) = delete;

    // Shows the embryo in the scene's uniform look before a run, as the growth commands do:
    // replaces the previous shape, if one is shown, by a shape built without material.
    void showShape(embryos& embryo);
    // After every growth step: the embryo's coloured shape shown as the last child (its nodes
    // kept from step to step), and when recordMovie is 1 and the writer is open, one frame goes
    // to the movie. False when a frame was wanted but could not be rendered; lastError() says why.
    bool captureFrame(embryos& embryo, int recordMovie);
    const std::string& lastError() const { return recorder_.lastError(); }

    SoSeparator* root() const { return root_; }

private:
    SoSeparator* root_;
    SceneNodes nodes_;
    HeadlessView view_;
    MovieWriter& writer_;
    FrameRecorder recorder_;
};
