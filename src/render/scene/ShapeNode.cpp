// Builds the embryo's "shapenode" separator from its display arrays.
#include "model/embryos.h"
#include "render/scene/ShapeFields.h"

#include <Inventor/nodes/SoCoordinate3.h>
#include <Inventor/nodes/SoIndexedFaceSet.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoMaterialBinding.h>
#include <Inventor/nodes/SoSeparator.h>

namespace {
// Releases the embryo's reference on the node in a field and stores a new node with one reference.
template <typename Node>
Node* replaceHeld(Node*& field)
{
    if (field)
        field->unref();
    field = new Node;
    field->ref();
    return field;
}
} // namespace

void embryos::buildShapeNode(int withMaterial)
{
    replaceHeld(shapeRoot)->setName("shapenode");

    SoMaterial* shapeMaterial = nullptr;
    if (withMaterial == 1) {
        shapeMaterial = replaceHeld(material);
        shapeRoot->addChild(shapeMaterial);
        replaceHeld(materialBinding)->value = SoMaterialBinding::PER_VERTEX_INDEXED;
        shapeRoot->addChild(materialBinding);
    }
    shapeRoot->addChild(replaceHeld(coordinates));
    shapeRoot->addChild(replaceHeld(faceSet));
    setShapeFields(shapeArraysOf(*this), shapeMaterial, *coordinates, *faceSet);
}
