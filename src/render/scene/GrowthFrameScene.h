// The scene of a growth document without a window, as a movie-rendering thread's own copy: the
// growth base scene with the coloured shape of each snapshot as its last child, seen the way the
// examiner view shows it, through the snapshot's camera when it carries one. The shape's nodes
// are made once and take each frame's arrays into their fields.
#pragma once

#include "model/embryos.h"
#include "render/scene/CreaseNormals.h"
#include "render/scene/DocumentScene.h"
#include "render/scene/FrameScene.h"
#include "render/scene/HeadlessView.h"

#include <Inventor/SbBox3f.h>

class SoNormal;
class SoSeparator;
struct FrameCamera;
struct ShapeArrays;

class GrowthFrameScene : public FrameScene {
public:
    GrowthFrameScene();
    ~GrowthFrameScene() override;
    GrowthFrameScene(const GrowthFrameScene&) = delete;
    GrowthFrameScene& operator=(const GrowthFrameScene&) = delete;

    SoNode* show(const FrameView& frame, const SbViewportRegion& viewport) override;

    // True when a growth frame scene shows what documentRoot shows, given the camera this sets:
    // the root holds the growth base scene with its own settings and the embryo's shape last,
    // and its camera differs from the base scene's only in the fields a FrameCamera carries
    // (and its planes, which each frame fits). A root with anything else (a texture, a changed
    // light, another node) cannot be reproduced by the scene.
    static bool reproduces(const SoSeparator& documentRoot, FrameCamera& camera);

private:
    // Hands the face set the normals the scene library would generate for it, computed here at
    // a fraction of the cost.
    void supplyNormals(const ShapeArrays& frame);
    // The bounding box of the shape shown, found from the display arrays directly.
    static SbBox3f shapeBox(const ShapeArrays& frame);

    SoSeparator* root_;
    SceneNodes nodes_;
    HeadlessView view_;
    // Holds the shape's nodes, built as an embryo's coloured shape is; its arrays stay empty.
    embryos shape_;
    CreaseNormals normals_;
    SoNormal* normalNode_;
    // The box of the shape's points and triangles as they stand.
    SbBox3f box_;
};
