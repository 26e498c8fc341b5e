#include "render/scene/GrowthFrameScene.h"

#include "render/scene/FrameSnapshot.h"
#include "render/scene/ShapeReplacement.h"

#include <Inventor/SbBox3f.h>
#include <Inventor/nodes/SoCallback.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoIndexedFaceSet.h>
#include <Inventor/nodes/SoNormal.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoShapeHints.h>

#include <cfloat>

GrowthFrameScene::GrowthFrameScene()
    : root_(newDocumentRoot()), view_(root_), normalNode_(new SoNormal), stateFaceSet_(new SoIndexedFaceSet),
      drawnShape_(new SoGroup)
{
    drawnShape_->ref();
    drawnShape_->addChild(normalNode_);
    drawnShape_->addChild(stateFaceSet_);
    auto* draw = new SoCallback;
    draw->setCallback(FrameTriangles::draw, &triangles_);
    drawnShape_->addChild(draw);
    setUpGrowthBaseScene(*root_, nodes_);
    appendShape(*root_, shape_, 1);
}

GrowthFrameScene::~GrowthFrameScene()
{
    root_->unref();
    drawnShape_->unref();
}

SoNode* GrowthFrameScene::show(const FrameView& frame, const SbViewportRegion& viewport)
{
    frame.camera.applyTo(*nodes_.camera);
    // After a diffusion step only the colours change: the normals and the box, which follow
    // from the points and triangles alone (under the scene's own shape hints, which never
    // change), are those of the last frame.
    if (setShapeFields(frame, shape_.material, *shape_.coordinates, *shape_.faceSet)) {
        drawsTriangles_ = showTriangles(frame);
        box_ = shapeBox(frame);
    }
    if (drawsTriangles_)
        triangles_.colour(frame);
    return view_.prepare(viewport, box_);
}

SbBox3f GrowthFrameScene::shapeBox(const ShapeArrays& frame)
{
    // The points the faces use, compared as the box's own extension compares them; the shape is
    // the scene's only geometry and stands under no transformation.
    SbVec3f low(FLT_MAX, FLT_MAX, FLT_MAX);
    SbVec3f high(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (int32_t i = 0; i < frame.indexCount; ++i) {
        const int32_t index = frame.coordIndex[i];
        if (index < 0 || index >= frame.cellCount)
            continue;
        const SbVec3f& point = frame.points[index];
        for (int axis = 0; axis < 3; ++axis) {
            low[axis] = point[axis] < low[axis] ? point[axis] : low[axis];
            high[axis] = point[axis] > high[axis] ? point[axis] : high[axis];
        }
    }
    SbBox3f box;
    box.setBounds(low, high);
    return box;
}

bool GrowthFrameScene::showTriangles(const ShapeArrays& frame)
{
    const SoShapeHints& hints = *nodes_.shapeHints;
    SoSeparator& shape = *shape_.shapeRoot;
    SoIndexedFaceSet& faceSet = *shape_.faceSet;
    const int drawnAt = shape.findChild(drawnShape_);
    if (!normals_.compute(frame.points, frame.cellCount, frame.coordIndex, frame.indexCount,
                          hints.creaseAngle.getValue(),
                          hints.vertexOrdering.getValue() == SoShapeHints::COUNTERCLOCKWISE)) {
        // The scene library generates the normals and draws the faces, as for a face set of its
        // own: the face set with no normals and the default normal index.
        if (drawnAt >= 0)
            shape.replaceChild(drawnAt, &faceSet);
        return false;
    }
    const std::vector<SbVec3f>& normals = normals_.normals();
    normalNode_->vector.setNum(static_cast<int>(normals.size()));
    normalNode_->vector.setValues(0, static_cast<int>(normals.size()), normals.data());
    // The face set before the drawing sets the GL state (material, lighting, shape hints) in
    // which the scene library draws a face set of these nodes. Its one triangle, of no area, at
    // the first corner's point and normal, covers no pixel.
    const int32_t point = frame.coordIndex[0];
    const int32_t normal = normals_.indices()[0];
    const int32_t stateCorners[] = {point, point, point, -1};
    const int32_t stateNormals[] = {normal, normal, normal, -1};
    stateFaceSet_->coordIndex.setValues(0, 4, stateCorners);
    stateFaceSet_->normalIndex.setValues(0, 4, stateNormals);
    triangles_.shape(frame, normals_);
    if (drawnAt < 0)
        shape.replaceChild(&faceSet, drawnShape_);
    return true;
}

bool GrowthFrameScene::reproduces(const SoSeparator& documentRoot, FrameCamera& camera)
{
    SoSeparator* base = newDocumentRoot();
    SceneNodes baseNodes;
    setUpGrowthBaseScene(*base, baseNodes);
    bool same = documentRoot.getNumChildren() == base->getNumChildren() + 1;
    for (int i = 0; same && i < base->getNumChildren(); ++i) {
        SoNode* shown = documentRoot.getChild(i);
        SoNode* expected = base->getChild(i);
        same = shown->getTypeId() == expected->getTypeId();
        if (same && expected == baseNodes.camera) {
            auto* shownCamera = static_cast<SoPerspectiveCamera*>(shown);
            camera = FrameCamera::of(*shownCamera);
            camera.applyTo(*baseNodes.camera);
            baseNodes.camera->nearDistance = shownCamera->nearDistance.getValue();
            baseNodes.camera->farDistance = shownCamera->farDistance.getValue();
        }
        same = same && shown->fieldsAreEqual(expected);
    }
    base->unref();
    return same;
}
