#include "render/scene/DocumentScene.h"

#include <Inventor/SoDB.h>
#include <Inventor/nodes/SoComplexity.h>
#include <Inventor/nodes/SoDirectionalLight.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoShapeHints.h>
#include <Inventor/nodes/SoTexture2.h>

namespace {
template <typename Node>
void release(Node*& field)
{
    if (field)
        field->unref();
    field = nullptr;
}

// Releases the node in the field, holds a new one with a reference and appends it to root.
template <typename Node>
Node* appendHeld(SoSeparator& root, Node*& field)
{
    release(field);
    field = new Node;
    field->ref();
    root.addChild(field);
    return field;
}

// The camera looks at the origin from distance on the z axis. The examiner orbits the point at
// focalDistance in front of the camera, so it is set to that distance to keep the embryo at the
// centre of rotation.
void appendCamera(SoSeparator& root, SceneNodes& nodes, float distance, float farDistance)
{
    SoPerspectiveCamera* camera = appendHeld(root, nodes.camera);
    camera->position.setValue(0.0f, 0.0f, distance);
    camera->farDistance = farDistance;
    camera->focalDistance = distance;
}

void appendShapeHints(SoSeparator& root, SceneNodes& nodes)
{
    SoShapeHints* hints = appendHeld(root, nodes.shapeHints);
    hints->vertexOrdering = SoShapeHints::COUNTERCLOCKWISE;
    hints->creaseAngle = 0.75f;
}

void appendLight(SoSeparator& root, SoDirectionalLight*& field, const SbVec3f& direction)
{
    SoDirectionalLight* light = appendHeld(root, field);
    light->direction = direction;
    light->intensity = 1.0f;
}
} // namespace

SceneNodes::~SceneNodes()
{
    release(camera);
    release(light1);
    release(light2);
    release(shapeHints);
    release(material);
    release(texture);
    release(complexity);
}

SoSeparator* newDocumentRoot()
{
    if (!SoDB::isInitialized())
        SoDB::init();
    auto* root = new SoSeparator;
    root->ref();
    return root;
}

void setUpViewingScene(SoSeparator& root, SceneNodes& nodes)
{
    appendCamera(root, nodes, 8.0f, 20.0f);
    appendShapeHints(root, nodes);
    SoMaterial* material = appendHeld(root, nodes.material);
    material->diffuseColor.setValue(0.8f, 0.8f, 0.8f);
    material->specularColor.setValue(1.0f, 1.0f, 1.0f);
    material->ambientColor.setValue(0.5f, 0.5f, 0.5f);
    material->shininess = 1.0f;
    appendHeld(root, nodes.complexity)->textureQuality = 1.0f;
    appendHeld(root, nodes.texture);
}

void setUpGrowthBaseScene(SoSeparator& root, SceneNodes& nodes)
{
    appendCamera(root, nodes, 6.0f, 5.0f);
    appendShapeHints(root, nodes);
    appendLight(root, nodes.light1, SbVec3f(1.0f, 1.0f, 0.0f));
    appendLight(root, nodes.light2, SbVec3f(0.0f, 1.0f, 1.0f));
    appendHeld(root, nodes.complexity)->textureQuality = 1.0f;
    appendHeld(root, nodes.texture);
}
