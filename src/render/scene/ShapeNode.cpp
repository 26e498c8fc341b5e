// Builds the embryo's "shapenode" separator from its display arrays.
#include "model/embryos.h"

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

// Sets a multiple-value field to exactly count values; a new node's one default value must not
// survive an empty array.
template <typename Field, typename Value>
void assign(Field& field, int count, const Value* values)
{
    field.setNum(count);
    if (count > 0)
        field.setValues(0, count, values);
}
} // namespace

void embryos::buildShapeNode(int withMaterial)
{
    replaceHeld(shapeRoot)->setName("shapenode");

    if (withMaterial == 1) {
        SoMaterial* m = replaceHeld(material);
        assign(m->diffuseColor, cellCount, diffuseColors.data());
        assign(m->specularColor, cellCount, specularColors.data());
        assign(m->ambientColor, cellCount, ambientColors.data());
        shapeRoot->addChild(m);
        replaceHeld(materialBinding)->value = SoMaterialBinding::PER_VERTEX_INDEXED;
        shapeRoot->addChild(materialBinding);
    }

    assign(replaceHeld(coordinates)->point, cellCount, points.data());
    shapeRoot->addChild(coordinates);

    assign(replaceHeld(faceSet)->coordIndex, static_cast<int>(coordIndex.size()), coordIndex.data());
    shapeRoot->addChild(faceSet);
}
