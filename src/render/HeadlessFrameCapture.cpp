#include "render/HeadlessFrameCapture.h"

#include "model/embryos.h"
#include "render/MovieWriter.h"
#include "render/scene/CapturedShape.h"

#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoDB.h>
#include <Inventor/nodes/SoSeparator.h>

namespace {
SoSeparator* newRoot()
{
    if (!SoDB::isInitialized())
        SoDB::init();
    auto* root = new SoSeparator;
    root->ref();
    return root;
}
} // namespace

HeadlessFrameCapture::HeadlessFrameCapture(MovieWriter& writer)
    : root_(newRoot()), view_(root_), writer_(writer), recorder_(writer)
{
    setUpGrowthBaseScene(*root_, nodes_);
}

HeadlessFrameCapture::~HeadlessFrameCapture()
{
    root_->unref();
}

void HeadlessFrameCapture::showShape(embryos& embryo)
{
    const int last = root_->getNumChildren() - 1;
    if (last >= 0 && root_->getChild(last)->getName() == SbName("shapenode"))
        root_->removeChild(last);
    embryo.buildShapeNode(0);
    root_->addChild(embryo.shapeRoot);
}

bool HeadlessFrameCapture::captureFrame(embryos& embryo, int recordMovie)
{
    showColouredShape(*root_, embryo);
    if (recordMovie != 1 || !writer_.isOpen())
        return true;
    const SbViewportRegion viewport(static_cast<short>(writer_.frameFormat.width),
                                    static_cast<short>(writer_.frameFormat.height));
    return recorder_.recordFrame(view_.prepare(viewport));
}
