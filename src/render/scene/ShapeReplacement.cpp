/*
 * Keeps the embryo's shape current under a root, either by removing the last child and appending
 * newly built nodes or by refilling the fields of the nodes already there. Refreshing falls back
 * to replacement when the last child is not the embryo's coloured shape.
 */
#include "render/scene/ShapeReplacement.h"

#include "model/embryos.h"
#include "render/scene/ShapeFields.h"

#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodes/SoCoordinate3.h>
#include <Inventor/nodes/SoIndexedFaceSet.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoMaterialBinding.h>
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

// The last child is the shape buildShapeNode(1) made of this embryo, its nodes as it left them.
bool showsColouredShape(SoSeparator& root, const embryos& embryo)
{
    const int last = root.getNumChildren() - 1;
    if (last < 0 || root.getChild(last) != embryo.shapeRoot)
        return false;
    const SoSeparator& shape = *embryo.shapeRoot;
    // Children are compared in the order buildShapeNode adds them. A shape built without material
    // has two children, not four, and so gets replaced.
    return shape.getNumChildren() == 4 && shape.getChild(0) == embryo.material &&
           shape.getChild(1) == embryo.materialBinding && shape.getChild(2) == embryo.coordinates &&
           shape.getChild(3) == embryo.faceSet;
}
} // namespace

void removeShape(SoSeparator& root, ShapeRemoval mode)
{
    const int last = root.getNumChildren() - 1;
    if (last < 0)
        return;
    // The search covers the whole graph, yet what is removed is the last child, not the node
    // found.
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
    // Removal comes first, since after appending the last child would be the new shape.
    removeShape(root, ShapeRemoval::lastChild);
    appendShape(root, embryo, 1);
}

void refreshColouredShape(SoSeparator& root, embryos& embryo)
{
    if (!showsColouredShape(root, embryo)) {
        showColouredShape(root, embryo);
        return;
    }
    setShapeFields(shapeArraysOf(embryo), embryo.material, *embryo.coordinates, *embryo.faceSet);
}
