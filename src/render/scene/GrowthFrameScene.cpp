#include "render/scene/GrowthFrameScene.h"

#include "render/scene/FrameSnapshot.h"
#include "render/scene/ShapeReplacement.h"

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
    showColouredShape(*root_, shown_);
    return view_.prepare(viewport);
}
