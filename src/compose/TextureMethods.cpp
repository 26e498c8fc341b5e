/*
 * Ties each texture method to its name and to the Inventor node that computes texture coordinates
 * that way. The name table serves lookups in both directions, while applyTextureMethod keeps one
 * such node at the front of a root, where it acts on all shapes behind it.
 */
#include "compose/TextureMethods.h"

#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTextureCoordinateCube.h>
#include <Inventor/nodes/SoTextureCoordinateCylinder.h>
#include <Inventor/nodes/SoTextureCoordinateDefault.h>
#include <Inventor/nodes/SoTextureCoordinateEnvironment.h>
#include <Inventor/nodes/SoTextureCoordinatePlane.h>
#include <Inventor/nodes/SoTextureCoordinateSphere.h>

namespace {
SoNode* newMethodNode(TextureMethod method)
{
    switch (method) {
    case TextureMethod::defaultCoordinates:
        return new SoTextureCoordinateDefault;
    case TextureMethod::spherical:
        return new SoTextureCoordinateSphere;
    case TextureMethod::plane: {
        auto* plane = new SoTextureCoordinatePlane;
        // S runs along x and T along y, so the picture lies flat facing the z axis, and with
        // directions of length 1 it repeats after one unit.
        plane->directionS.setValue(1.0f, 0.0f, 0.0f);
        plane->directionT.setValue(0.0f, 1.0f, 0.0f);
        return plane;
    }
    case TextureMethod::cubical:
        return new SoTextureCoordinateCube;
    case TextureMethod::cylindrical:
        return new SoTextureCoordinateCylinder;
    case TextureMethod::environment:
        return new SoTextureCoordinateEnvironment;
    }
    // Reached only for a value that is none of the enumerators.
    return new SoTextureCoordinateDefault;
}
} // namespace

const std::vector<std::pair<TextureMethod, std::string>>& textureMethodNames()
{
    static const std::vector<std::pair<TextureMethod, std::string>> names = {
        {TextureMethod::defaultCoordinates, "default"},
        {TextureMethod::spherical, "spherical"},
        {TextureMethod::plane, "plane"},
        {TextureMethod::cubical, "cubical"},
        {TextureMethod::cylindrical, "cylindrical"},
        {TextureMethod::environment, "environment"},
    };
    return names;
}

std::optional<TextureMethod> textureMethodNamed(const std::string& name)
{
    // The match is exact, so "Plane" finds nothing.
    for (const auto& entry : textureMethodNames())
        if (entry.second == name)
            return entry.first;
    return std::nullopt;
}

void applyTextureMethod(SoSeparator& root, TextureMethod method, int& noTextureCoordinateNode)
{
    // 0 means that child 0 is the method node of an earlier call, which is replaced. The caller
    // has to keep one flag per root and pass it each time, or nodes pile up or a scene node is
    // lost.
    if (noTextureCoordinateNode == 0 && root.getNumChildren() > 0)
        root.removeChild(0);
    root.insertChild(newMethodNode(method), 0);
    noTextureCoordinateNode = 0;
}
