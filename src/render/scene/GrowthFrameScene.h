// The scene of a growth document without a window, as a movie-rendering thread's own copy: the
// growth base scene with the coloured shape of each snapshot as its last child, seen the way the
// examiner view shows it, through the snapshot's camera when it carries one. The shape's nodes
// are made once and take each frame's arrays into their fields; the triangles are drawn from
// arrays in one indexed draw, which renders the pixels the face set would.
#pragma once

#include "model/embryos.h"
#include "render/scene/CreaseNormals.h"
#include "render/scene/DocumentScene.h"
#include "render/scene/FrameScene.h"
#include "render/scene/FrameTriangles.h"
#include "render/scene/HeadlessView.h"

#include <Inventor/SbBox3f.h>

class SoGroup;
class SoIndexedFaceSet;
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
    // Shows the frame's triangles drawn in one indexed draw (FrameTriangles), with the normals
    // the scene library would generate for the face set, computed here at a fraction of the
    // cost; true then. False when the normals cannot be computed: the face set is shown instead.
    bool showTriangles(const ShapeArrays& frame);
    // The bounding box of the shape shown, found from the display arrays directly.
    static SbBox3f shapeBox(const ShapeArrays& frame);

    SoSeparator* root_;
    SceneNodes nodes_;
    HeadlessView view_;
    // Holds the shape's nodes, built as an embryo's coloured shape is; its arrays stay empty.
    embryos shape_;
    CreaseNormals normals_;
    FrameTriangles triangles_;
    // In the shape's place of the face set while the triangles are drawn: the normals, a face
    // set that sets the GL state for them, and the node that draws them.
    SoNormal* normalNode_;
    SoIndexedFaceSet* stateFaceSet_;
    SoGroup* drawnShape_;
    bool drawsTriangles_ = false;
    // The box of the shape's points and triangles as they stand.
    SbBox3f box_;
};
