/*
 * Keeps one scene graph for a whole growth run and records pictures of it: the constructor fills
 * the root, showShape places the starting shape, and captureFrame updates that shape before
 * handing the prepared view to the recorder.
 */
#include "render/HeadlessFrameCapture.h"

#include "model/embryos.h"
#include "render/MovieWriter.h"
#include "render/scene/ShapeReplacement.h"

#include <Inventor/SbViewportRegion.h>
#include <Inventor/nodes/SoSeparator.h>

HeadlessFrameCapture::HeadlessFrameCapture(MovieWriter& writer)
    : root_(newDocumentRoot()), view_(root_), writer_(writer), recorder_(writer)
{
    setUpGrowthBaseScene(*root_, nodes_);
}

HeadlessFrameCapture::~HeadlessFrameCapture()
{
    root_->unref();
}

void HeadlessFrameCapture::showShape(embryos& embryo)
{
    removeShape(*root_, ShapeRemoval::whenShapeShown);
    appendShape(*root_, embryo, 0);
}

bool HeadlessFrameCapture::captureFrame(embryos& embryo, int recordMovie)
{
    refreshColouredShape(*root_, embryo);
    // The shape is already refreshed here, so having nothing to record counts as success.
    if (recordMovie != 1 || !writer_.isOpen())
        return true;
    const SbViewportRegion viewport(static_cast<short>(writer_.frameFormat.width),
                                    static_cast<short>(writer_.frameFormat.height));
    return recorder_.recordFrame(view_.prepare(viewport));
}
