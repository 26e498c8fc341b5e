// The setting nodes of an embryo document's root: viewing scene and growth base scene.
#include "render/scene/DocumentScene.h"

#include <Inventor/SoDB.h>
#include <Inventor/nodes/SoComplexity.h>
#include <Inventor/nodes/SoDirectionalLight.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoShapeHints.h>
#include <Inventor/nodes/SoTexture2.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

class DocumentScene : public ::testing::Test {
protected:
    // The scene library has to be initialised before the first node is constructed; this runs
    // once, ahead of the suite's tests.
    static void SetUpTestSuite() { SoDB::init(); }
    void SetUp() override
    {
        root = new SoSeparator;
        // A new node has a reference count of 0, and a temporary ref and unref on it would delete
        // it. This reference keeps the root until TearDown, whose unref frees it along with
        // children nobody else holds.
        root->ref();
    }
    void TearDown() override { root->unref(); }
    SoSeparator* root = nullptr;
};

// Each scene: the fields in the order of the root's children (the fields not listed stay null)
// and where its camera stands.
struct SceneCase {
    const char* name;
    void (*setUp)(SoSeparator& root, SceneNodes& nodes);
    // A function rather than a list, because the node pointers exist only after setUp has filled
    // the fields.
    std::vector<SoNode*> (*children)(const SceneNodes& nodes);
    SbVec3f cameraPosition;
    float farDistance;
};

// Built during static initialisation, before SoDB::init has run, so the rows may hold values and
// function pointers but no nodes.
const SceneCase sceneCases[] = {
    {"viewing", setUpViewingScene,
     [](const SceneNodes& n) {
         return std::vector<SoNode*>{n.camera, n.shapeHints, n.material, n.complexity, n.texture};
     },
     SbVec3f(0, 0, 8), 20.0f},
    {"growth base", setUpGrowthBaseScene,
     [](const SceneNodes& n) {
         return std::vector<SoNode*>{n.camera, n.shapeHints, n.light1, n.light2, n.complexity, n.texture};
     },
     SbVec3f(0, 0, 6), 5.0f},
};

TEST_F(DocumentScene, NodesInOrderWithTheirSettings)
{
    for (const SceneCase& c : sceneCases) {
        SCOPED_TRACE(c.name);
        SoSeparator* scene = new SoSeparator;
        scene->ref();
        SceneNodes nodes;
        c.setUp(*scene, nodes);
        const std::vector<SoNode*> children = c.children(nodes);
        // Fatal on a mismatch, since the loop below uses the scene's child index on the expected
        // list.
        ASSERT_EQ(static_cast<int>(children.size()), scene->getNumChildren());
        for (int i = 0; i < scene->getNumChildren(); ++i) {
            EXPECT_EQ(children[i], scene->getChild(i)) << "child " << i;
        }
        // Ties each field to the table: a set field must occur exactly once among the expected
        // children, a null one not at all. In the viewing scene light1 is null and counted 0
        // times, so both sides are false; a light set there by mistake would make them differ.
        for (SoNode* field :
             std::initializer_list<SoNode*>{nodes.camera, nodes.shapeHints, nodes.material, nodes.light1, nodes.light2,
                                            nodes.texture, nodes.complexity}) {
            EXPECT_EQ(field != nullptr, std::count(children.begin(), children.end(), field) == 1);
        }

        EXPECT_EQ(c.cameraPosition, nodes.camera->position.getValue());
        EXPECT_EQ(c.farDistance, nodes.camera->farDistance.getValue());
        // The examiner orbits the embryo's centre.
        EXPECT_EQ(c.cameraPosition[2], nodes.camera->focalDistance.getValue());
        EXPECT_EQ(SoShapeHints::COUNTERCLOCKWISE, nodes.shapeHints->vertexOrdering.getValue());
        EXPECT_EQ(0.75f, nodes.shapeHints->creaseAngle.getValue());
        EXPECT_EQ(1.0f, nodes.complexity->textureQuality.getValue());
        EXPECT_EQ(0, nodes.texture->filename.getValue().getLength());
        scene->unref();
    }
}

TEST_F(DocumentScene, ViewingSceneHasTheDefaultGreyMaterial)
{
    SceneNodes nodes;
    setUpViewingScene(*root, nodes);
    EXPECT_EQ(SbColor(0.8f, 0.8f, 0.8f), nodes.material->diffuseColor[0]);
    EXPECT_EQ(SbColor(1, 1, 1), nodes.material->specularColor[0]);
    EXPECT_EQ(SbColor(0.5f, 0.5f, 0.5f), nodes.material->ambientColor[0]);
    EXPECT_EQ(1.0f, nodes.material->shininess[0]);
}

TEST_F(DocumentScene, GrowthBaseSceneLightsFromTwoSides)
{
    SceneNodes nodes;
    setUpGrowthBaseScene(*root, nodes);
    // Directions are compared as set, not normalised: (1, 1, 0) has length 1.41.
    EXPECT_EQ(SbVec3f(1, 1, 0), nodes.light1->direction.getValue());
    EXPECT_EQ(SbVec3f(0, 1, 1), nodes.light2->direction.getValue());
    EXPECT_EQ(1.0f, nodes.light1->intensity.getValue());
    EXPECT_EQ(1.0f, nodes.light2->intensity.getValue());
}

// The fields hold one reference each besides the root's; a new set-up releases the old nodes and
// the fields' destructor releases the rest.
TEST_F(DocumentScene, FieldsHoldOneReferenceEach)
{
    SoPerspectiveCamera* oldCamera = nullptr;
    {
        SceneNodes nodes;
        setUpViewingScene(*root, nodes);
        // One reference from the root as its parent and one from the field.
        EXPECT_EQ(2, nodes.camera->getRefCount());
        oldCamera = nodes.camera;
        // The test's own reference, the third, keeps the camera alive so that its count can be
        // read after the field has let go.
        oldCamera->ref();

        auto* fresh = new SoSeparator;
        fresh->ref();
        // Same fields, another root: the old camera goes from 3 references to 2, while the first
        // root keeps its children.
        setUpViewingScene(*fresh, nodes);
        EXPECT_NE(oldCamera, nodes.camera);
        EXPECT_EQ(2, oldCamera->getRefCount()) << "held by the test and the first root only";
        EXPECT_EQ(2, nodes.material->getRefCount());
        // Frees the second root, which drops its reference to each child; the material lives on
        // through its field alone.
        fresh->unref();
        EXPECT_EQ(1, nodes.material->getRefCount());
    }
    // The fields have been destroyed by now. They pointed to the second camera, so the first one's
    // count must not have changed; 1 would mean it was released twice.
    EXPECT_EQ(2, oldCamera->getRefCount());
    oldCamera->unref();
}
