/*
 * Each function appends one setting node to the root, which then owns it. Nodes act on what
 * follows them, so callers append these before the shapes.
 */
#include "compose/SceneSettings.h"

#include <Inventor/nodes/SoDirectionalLight.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoShapeHints.h>

SoPerspectiveCamera* appendFrontCamera(SoSeparator& root)
{
    auto* camera = new SoPerspectiveCamera;
    camera->position.setValue(0.0f, 0.0f, 8.0f);
    root.addChild(camera);
    return camera;
}

void appendShapeHints(SoSeparator& root)
{
    auto* hints = new SoShapeHints;
    hints->vertexOrdering = SoShapeHints::COUNTERCLOCKWISE;
    // The angle is in radians, about 43 degrees: edges that bend less are shaded smoothly, sharper
    // ones stay visible.
    hints->creaseAngle = 0.75f;
    root.addChild(hints);
}

void appendLight(SoSeparator& root, const SbVec3f& direction)
{
    auto* light = new SoDirectionalLight;
    light->direction = direction;
    light->intensity = 1.0f;
    root.addChild(light);
}

void appendGreyMaterial(SoSeparator& root, float ambient)
{
    auto* material = new SoMaterial;
    material->diffuseColor.setValue(0.8f, 0.8f, 0.8f);
    material->specularColor.setValue(1.0f, 1.0f, 1.0f);
    material->ambientColor.setValue(ambient, ambient, ambient);
    material->shininess = 1.0f;
    root.addChild(material);
}
