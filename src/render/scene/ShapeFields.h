// What the nodes of an embryo's shape take from its display arrays: the material's three colours
// and the coordinates, one of each a cell, and the face set's triangle list. The embryo's own
// shape and a movie frame's scene, which keeps its nodes from frame to frame, fill them alike.
#pragma once

#include <Inventor/SbColor.h>
#include <Inventor/SbVec3f.h>

#include <cstdint>

class SoCoordinate3;
class SoIndexedFaceSet;
class SoMaterial;
class embryos;

// Display arrays where they lie. The points and each colour array hold at least cellCount values.
struct ShapeArrays {
    int32_t cellCount = 0;
    const SbVec3f* points = nullptr;
    const SbColor* diffuseColors = nullptr;
    const SbColor* specularColors = nullptr;
    const SbColor* ambientColors = nullptr;
    const int32_t* coordIndex = nullptr;
    int32_t indexCount = 0;
};

// The embryo's display arrays.
ShapeArrays shapeArraysOf(const embryos& embryo);

// Sets each field to exactly the arrays' values (material may be null: a shape without one). A
// field that holds them already is left alone: whatever watches the shape (a view that redraws
// after each change, the scene library's caches) hears of no change that changes nothing.
// Returns true when the coordinates or the triangle list took new values, false when only
// colours did (or nothing): what is worked out from the shape's geometry alone still holds.
bool setShapeFields(const ShapeArrays& arrays, SoMaterial* material, SoCoordinate3& coordinates,
                    SoIndexedFaceSet& faceSet);
