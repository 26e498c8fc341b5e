/*
 * Swaps the root's last child for a new shape, found by position, so nothing may follow it.
 */
#include "render/scene/CapturedShape.h"

#include "model/embryos.h"

#include <Inventor/nodes/SoSeparator.h>

void showColouredShape(SoSeparator& root, embryos& embryo)
{
    if (root.getNumChildren() > 0)
        root.removeChild(root.getNumChildren() - 1);
    embryo.buildShapeNode(1);
    root.addChild(embryo.shapeRoot);
}
