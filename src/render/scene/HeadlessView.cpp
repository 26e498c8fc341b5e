#include "render/scene/HeadlessView.h"

#include "render/scene/Headlight.h"

#include <Inventor/SbBox3f.h>
#include <Inventor/SbViewportRegion.h>
#include <Inventor/SbXfBox3f.h>
#include <Inventor/SoPath.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoGetMatrixAction.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoDirectionalLight.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <Inventor/nodes/SoSeparator.h>

namespace {
// A perspective near plane closer than far / 4096 would waste more than 12 of the depth
// buffer's 24 bits.
constexpr float nearLimitRatio = 4096.0f;
// Room around the box, so that surfaces touching it are not cut by the planes.
constexpr float slack = 0.001f;

// The transformation in effect where the camera stands, from the root down to its parent.
SbMatrix matrixAbove(const SoPath& cameraPath, const SbViewportRegion& viewport)
{
    if (cameraPath.getLength() < 2)
        return SbMatrix::identity();
    SoPath* parentPath = cameraPath.copy(0, cameraPath.getLength() - 1);
    parentPath->ref();
    SoGetMatrixAction action(viewport);
    action.apply(parentPath);
    const SbMatrix matrix = action.getMatrix();
    parentPath->unref();
    return matrix;
}
} // namespace

HeadlessView::HeadlessView(SoNode* documentRoot) : documentRoot_(documentRoot), graph_(new SoSeparator)
{
    graph_->ref();
    // Standing before the document's camera, the light's direction is in eye space, where the
    // examiner view's headlight shines.
    auto* light = new SoDirectionalLight;
    setUpHeadlight(*light);
    graph_->addChild(light);
    graph_->addChild(documentRoot_);
}

HeadlessView::~HeadlessView()
{
    graph_->unref();
}

namespace {
SoPath* firstCamera(SoNode* root, SoSearchAction& search)
{
    search.setType(SoCamera::getClassTypeId());
    search.setInterest(SoSearchAction::FIRST);
    search.apply(root);
    return search.getPath();
}
} // namespace

SoNode* HeadlessView::prepare(const SbViewportRegion& viewport)
{
    SoSearchAction search;
    SoPath* path = firstCamera(documentRoot_, search);
    if (!path)
        return graph_;
    SoGetBoundingBoxAction boxAction(viewport);
    boxAction.apply(documentRoot_);
    return fitPlanes(viewport, *path, boxAction.getXfBoundingBox());
}

SoNode* HeadlessView::prepare(const SbViewportRegion& viewport, const SbBox3f& rootBox)
{
    SoSearchAction search;
    SoPath* path = firstCamera(documentRoot_, search);
    if (!path)
        return graph_;
    return fitPlanes(viewport, *path, SbXfBox3f(rootBox));
}

SoNode* HeadlessView::fitPlanes(const SbViewportRegion& viewport, const SoPath& cameraPath, SbXfBox3f box)
{
    if (box.isEmpty())
        return graph_;
    auto* camera = static_cast<SoCamera*>(cameraPath.getTail());

    // Into the camera's own frame, where it looks down the negative z axis from the origin.
    box.transform(matrixAbove(cameraPath, viewport).inverse());
    SbMatrix toCamera;
    toCamera.setTranslate(-camera->position.getValue());
    box.transform(toCamera);
    toCamera.setRotate(camera->orientation.getValue().inverse());
    box.transform(toCamera);
    const SbBox3f cameraBox = box.project();

    float nearDistance = -cameraBox.getMax()[2];
    const float farDistance = -cameraBox.getMin()[2];
    if (farDistance <= 0.0f)
        return graph_; // the whole scene is behind the camera
    if (camera->isOfType(SoPerspectiveCamera::getClassTypeId()) && nearDistance < farDistance / nearLimitRatio)
        nearDistance = farDistance / nearLimitRatio;

    camera->nearDistance = nearDistance * (1.0f - slack);
    camera->farDistance = farDistance * (1.0f + slack);
    return graph_;
}
