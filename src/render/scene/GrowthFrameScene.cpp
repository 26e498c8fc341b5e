#include "render/scene/GrowthFrameScene.h"

#include "render/scene/FrameSnapshot.h"
#include "render/scene/ShapeReplacement.h"

#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <Inventor/nodes/SoSeparator.h>

GrowthFrameScene::GrowthFrameScene() : root_(newDocumentRoot()), view_(root_)
{
    setUpGrowthBaseScene(*root_, nodes_);
    // Stands for the embryo's shape, which every capture replaces as the root's last child.
    root_->addChild(new SoSeparator);
}

GrowthFrameScene::~GrowthFrameScene()
{
    root_->unref();
}

SoNode* GrowthFrameScene::show(const FrameSnapshot& snapshot, const SbViewportRegion& viewport)
{
    snapshot.showIn(shown_);
    snapshot.camera.applyTo(*nodes_.camera);
    showColouredShape(*root_, shown_);
    return view_.prepare(viewport);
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
