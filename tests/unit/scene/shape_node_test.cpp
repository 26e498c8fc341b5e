// The "shapenode" separator built from an embryo's display arrays, and its reference counts.
#include "../model/TestAncestor.h"

#include <Inventor/SoDB.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodes/SoCoordinate3.h>
#include <Inventor/nodes/SoIndexedFaceSet.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoMaterialBinding.h>
#include <Inventor/nodes/SoSeparator.h>

#include <gtest/gtest.h>

// Checks how an embryo turns its display arrays into an Inventor separator, and who keeps the
// nodes alive. A test loads an icosahedron, may change its cells or triangles, and calls
// buildShapeNode, whose argument decides whether material and binding join the coordinates and
// faces. Mesh changes reach the nodes through refreshDisplayArrays, so that call comes before the
// build. SoDB::init runs once for the suite, since Inventor nodes must not be created before it.
class ShapeNode : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SoDB::init(); }
};

TEST_F(ShapeNode, WithMaterialHoldsFourChildrenInOrder)
{
    auto e = loadIcosahedron();
    e->cell(0).channel1 = 255;
    e->refreshDisplayArrays();
    e->buildShapeNode(1);
    SoSeparator* shape = e->shapeRoot;
    ASSERT_EQ(4, shape->getNumChildren());
    EXPECT_EQ(SbName("shapenode"), shape->getName());
    EXPECT_EQ(e->material, shape->getChild(0));
    EXPECT_EQ(e->materialBinding, shape->getChild(1));
    EXPECT_EQ(e->coordinates, shape->getChild(2));
    EXPECT_EQ(e->faceSet, shape->getChild(3));
    EXPECT_EQ(SoMaterialBinding::PER_VERTEX_INDEXED, e->materialBinding->value.getValue());
    EXPECT_EQ(12, e->material->diffuseColor.getNum());
    EXPECT_EQ(SbColor(1, 0, 0), e->material->diffuseColor[0]);
    EXPECT_EQ(12, e->coordinates->point.getNum());
    // Twenty triangles take four indices each, three corners and the end-of-face marker: 20 * 4 =
    // 80.
    EXPECT_EQ(80, e->faceSet->coordIndex.getNum());
    // With no material indices of its own, the face set uses coordIndex to pick colours too, one
    // per cell.
    EXPECT_EQ(0, e->faceSet->materialIndex.getNum() > 1 ? 1 : 0);
}

TEST_F(ShapeNode, WithoutMaterialKeepsThePreviousMaterialNodes)
{
    auto e = loadIcosahedron();
    e->buildShapeNode(1);
    SoMaterial* previous = e->material;
    // The new separator replaces the first one, whose reference to the material goes with it, so
    // the count falls from two to one.
    e->buildShapeNode(0);
    EXPECT_EQ(2, e->shapeRoot->getNumChildren());
    EXPECT_EQ(previous, e->material);
    EXPECT_EQ(1, previous->getRefCount()); // only the embryo holds it now
}

TEST_F(ShapeNode, EmptyMeshGivesAFaceSetWithoutFaces)
{
    auto e = loadIcosahedron();
    e->triangles.clear();
    e->refreshDisplayArrays();
    e->buildShapeNode(1);
    EXPECT_EQ(0, e->faceSet->coordIndex.getNum());
    EXPECT_EQ(12, e->coordinates->point.getNum());
}

TEST_F(ShapeNode, ShapeOutlivesTheEmbryoInADocumentRoot)
{
    SoSeparator* root = new SoSeparator;
    root->ref();
    {
        auto e = loadIcosahedron();
        e->buildShapeNode(0);
        root->addChild(e->shapeRoot);
        e->buildShapeNode(0); // a caller that does not remove the old shape leaves both drawn
        root->addChild(e->shapeRoot);
    }
    ASSERT_EQ(2, root->getNumChildren());
    SoSearchAction search;
    search.setName("shapenode");
    search.apply(root);
    ASSERT_NE(nullptr, search.getPath());
    EXPECT_EQ(root->getChild(0), search.getPath()->getTail());
    // The embryo released its references at the closing brace, so the root's own is the one left.
    EXPECT_EQ(1, root->getChild(1)->getRefCount());
    root->unref();
}
