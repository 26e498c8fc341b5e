#include "render/scene/ShapeFields.h"

#include "model/embryos.h"

#include <Inventor/nodes/SoCoordinate3.h>
#include <Inventor/nodes/SoIndexedFaceSet.h>
#include <Inventor/nodes/SoMaterial.h>

#include <cstring>

namespace {
// Sets a multiple-value field to exactly count values; a new node's one default value must not
// survive an empty array. A field of that size already keeps its room, and one that holds these
// values bit for bit, set before, is not touched. True when the field took new values.
template <typename Field, typename Value>
bool assign(Field& field, int count, const Value* values)
{
    if (!field.isDefault() && field.getNum() == count &&
        (count == 0 || std::memcmp(field.getValues(0), values, sizeof(Value) * static_cast<std::size_t>(count)) == 0))
        return false;
    field.setNum(count);
    if (count > 0)
        field.setValues(0, count, values);
    return true;
}
} // namespace

ShapeArrays shapeArraysOf(const embryos& embryo)
{
    return ShapeArrays{embryo.cellCount,
                       embryo.points.data(),
                       embryo.diffuseColors.data(),
                       embryo.specularColors.data(),
                       embryo.ambientColors.data(),
                       embryo.coordIndex.data(),
                       static_cast<int32_t>(embryo.coordIndex.size())};
}

bool setShapeFields(const ShapeArrays& arrays, SoMaterial* material, SoCoordinate3& coordinates,
                    SoIndexedFaceSet& faceSet)
{
    if (material) {
        assign(material->diffuseColor, arrays.cellCount, arrays.diffuseColors);
        assign(material->specularColor, arrays.cellCount, arrays.specularColors);
        assign(material->ambientColor, arrays.cellCount, arrays.ambientColors);
    }
    const bool moved = assign(coordinates.point, arrays.cellCount, arrays.points);
    const bool joined = assign(faceSet.coordIndex, arrays.indexCount, arrays.coordIndex);
    return moved || joined;
}
