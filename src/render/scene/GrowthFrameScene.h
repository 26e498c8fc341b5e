// The scene of a growth document without a window, as a movie-rendering thread's own copy: the
// growth base scene with the coloured shape of each snapshot as its last child, seen the way the
// examiner view shows it.
#pragma once

#include "model/embryos.h"
#include "render/scene/DocumentScene.h"
#include "render/scene/FrameScene.h"
#include "render/scene/HeadlessView.h"

class SoSeparator;

class GrowthFrameScene : public FrameScene {
public:
    GrowthFrameScene();
    ~GrowthFrameScene() override;
    GrowthFrameScene(const GrowthFrameScene&) = delete;
    GrowthFrameScene& operator=(const GrowthFrameScene&) = delete;

    SoNode* show(const FrameSnapshot& snapshot, const SbViewportRegion& viewport) override;

private:
    SoSeparator* root_;
    SceneNodes nodes_;
    HeadlessView view_;
    // The snapshot's display arrays and the shape built from them.
    embryos shown_;
};
