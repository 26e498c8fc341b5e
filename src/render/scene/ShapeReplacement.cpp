#include "render/scene/ShapeReplacement.h"

#include "model/embryos.h"

#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodes/SoSeparator.h>

namespace {
bool holdsShape(SoSeparator& root)
{
    SoSearchAction search;
    search.setName(SbName("shapenode"));
    search.setInterest(SoSearchAction::FIRST);
    search.apply(&root);
    return search.getPath() != nullptr;
}
} // namespace

void removeShape(SoSeparator& root, ShapeRemoval mode)
{
    const int last = root.getNumChildren() - 1;
    if (last < 0)
        return;
    if (mode == ShapeRemoval::lastChild || holdsShape(root))
        root.removeChild(last);
}

void appendShape(SoSeparator& root, embryos& embryo, int withMaterial)
{
    embryo.buildShapeNode(withMaterial);
    root.addChild(embryo.shapeRoot);
}

void showColouredShape(SoSeparator& root, embryos& embryo)
{
    removeShape(root, ShapeRemoval::lastChild);
    appendShape(root, embryo, 1);
}
