#include "render/scene/ShapeFields.h"

#include <Inventor/nodes/SoCoordinate3.h>
#include <Inventor/nodes/SoIndexedFaceSet.h>
#include <Inventor/nodes/SoMaterial.h>

namespace {
// Sets a multiple-value field to exactly count values; a new node's one default value must not
// survive an empty array. A field of that size already keeps its room.
template <typename Field, typename Value>
void assign(Field& field, int count, const Value* values)
{
    field.setNum(count);
    if (count > 0)
        field.setValues(0, count, values);
}
} // namespace

void setShapeFields(const ShapeArrays& arrays, SoMaterial* material, SoCoordinate3& coordinates,
                    SoIndexedFaceSet& faceSet)
{
    if (material) {
        assign(material->diffuseColor, arrays.cellCount, arrays.diffuseColors);
        assign(material->specularColor, arrays.cellCount, arrays.specularColors);
        assign(material->ambientColor, arrays.cellCount, arrays.ambientColors);
    }
    assign(coordinates.point, arrays.cellCount, arrays.points);
    assign(faceSet.coordIndex, arrays.indexCount, arrays.coordIndex);
}
