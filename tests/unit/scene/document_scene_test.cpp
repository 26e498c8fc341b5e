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

class DocumentScene : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SoDB::init(); }
    void SetUp() override
    {
        root = new SoSeparator;
        root->ref();
    }
    void TearDown() override { root->unref(); }
    SoSeparator* root = nullptr;
};

TEST_F(DocumentScene, ViewingSceneNodesInOrder)
{
    SceneNodes nodes;
    setUpViewingScene(*root, nodes);
    ASSERT_EQ(5, root->getNumChildren());
    EXPECT_EQ(nodes.camera, root->getChild(0));
    EXPECT_EQ(nodes.shapeHints, root->getChild(1));
    EXPECT_EQ(nodes.material, root->getChild(2));
    EXPECT_EQ(nodes.complexity, root->getChild(3));
    EXPECT_EQ(nodes.texture, root->getChild(4));
    EXPECT_EQ(nullptr, nodes.light1);
    EXPECT_EQ(nullptr, nodes.light2);

    EXPECT_EQ(SbVec3f(0, 0, 8), nodes.camera->position.getValue());
    EXPECT_EQ(20.0f, nodes.camera->farDistance.getValue());
    EXPECT_EQ(8.0f, nodes.camera->focalDistance.getValue());
    EXPECT_EQ(SoShapeHints::COUNTERCLOCKWISE, nodes.shapeHints->vertexOrdering.getValue());
    EXPECT_EQ(0.75f, nodes.shapeHints->creaseAngle.getValue());
    EXPECT_EQ(SbColor(0.8f, 0.8f, 0.8f), nodes.material->diffuseColor[0]);
    EXPECT_EQ(SbColor(1, 1, 1), nodes.material->specularColor[0]);
    EXPECT_EQ(SbColor(0.5f, 0.5f, 0.5f), nodes.material->ambientColor[0]);
    EXPECT_EQ(1.0f, nodes.material->shininess[0]);
    EXPECT_EQ(1.0f, nodes.complexity->textureQuality.getValue());
    EXPECT_EQ(0, nodes.texture->filename.getValue().getLength());
}

TEST_F(DocumentScene, GrowthBaseSceneNodesInOrderWithoutMaterial)
{
    SceneNodes nodes;
    setUpGrowthBaseScene(*root, nodes);
    ASSERT_EQ(6, root->getNumChildren());
    EXPECT_EQ(nodes.camera, root->getChild(0));
    EXPECT_EQ(nodes.shapeHints, root->getChild(1));
    EXPECT_EQ(nodes.light1, root->getChild(2));
    EXPECT_EQ(nodes.light2, root->getChild(3));
    EXPECT_EQ(nodes.complexity, root->getChild(4));
    EXPECT_EQ(nodes.texture, root->getChild(5));
    EXPECT_EQ(nullptr, nodes.material);

    EXPECT_EQ(SbVec3f(0, 0, 6), nodes.camera->position.getValue());
    EXPECT_EQ(5.0f, nodes.camera->farDistance.getValue());
    EXPECT_EQ(6.0f, nodes.camera->focalDistance.getValue());
    EXPECT_EQ(SbVec3f(1, 1, 0), nodes.light1->direction.getValue());
    EXPECT_EQ(SbVec3f(0, 1, 1), nodes.light2->direction.getValue());
    EXPECT_EQ(1.0f, nodes.light1->intensity.getValue());
    EXPECT_EQ(1.0f, nodes.light2->intensity.getValue());
    EXPECT_EQ(SoShapeHints::COUNTERCLOCKWISE, nodes.shapeHints->vertexOrdering.getValue());
}

// The fields hold one reference each besides the root's; a new set-up releases the old nodes and
// the fields' destructor releases the rest.
TEST_F(DocumentScene, FieldsHoldOneReferenceEach)
{
    SoPerspectiveCamera* oldCamera = nullptr;
    {
        SceneNodes nodes;
        setUpViewingScene(*root, nodes);
        EXPECT_EQ(2, nodes.camera->getRefCount());
        oldCamera = nodes.camera;
        oldCamera->ref();

        auto* fresh = new SoSeparator;
        fresh->ref();
        setUpViewingScene(*fresh, nodes);
        EXPECT_NE(oldCamera, nodes.camera);
        EXPECT_EQ(2, oldCamera->getRefCount()) << "held by the test and the first root only";
        EXPECT_EQ(2, nodes.material->getRefCount());
        fresh->unref();
        EXPECT_EQ(1, nodes.material->getRefCount());
    }
    EXPECT_EQ(2, oldCamera->getRefCount());
    oldCamera->unref();
}
