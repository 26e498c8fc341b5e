// The setting nodes at the front of an embryo document's root: the viewing scene of an opened
// embryo file and the growth base scene.
#pragma once

class SoComplexity;
class SoDirectionalLight;
class SoMaterial;
class SoPerspectiveCamera;
class SoSeparator;
class SoShapeHints;
class SoTexture2;

// The document's node fields. Each holds one reference on its node; null when not set.
struct SceneNodes {
    SoPerspectiveCamera* camera = nullptr;
    SoShapeHints* shapeHints = nullptr;
    SoMaterial* material = nullptr;
    SoDirectionalLight* light1 = nullptr;
    SoDirectionalLight* light2 = nullptr;
    SoTexture2* texture = nullptr;
    SoComplexity* complexity = nullptr;

    SceneNodes() = default;
    SceneNodes(const SceneNodes&) = delete;
    SceneNodes& operator=(const SceneNodes&) = delete;
    // Releases the references in the document's order: camera, lights, hints, material,
    // texture, complexity.
    ~SceneNodes();
};

// A new, empty document root holding one reference; initialises the scene library first when
// nothing has yet.
SoSeparator* newDocumentRoot();

// Appends camera (0,0,8), shape hints, the default grey material, complexity and an empty
// texture to root, replacing the nodes held in the fields.
void setUpViewingScene(SoSeparator& root, SceneNodes& nodes);

// Appends camera (0,0,6), shape hints, two directional lights, complexity and an empty texture
// to root, replacing the nodes held in the fields. The growth base scene has no material.
void setUpGrowthBaseScene(SoSeparator& root, SceneNodes& nodes);
