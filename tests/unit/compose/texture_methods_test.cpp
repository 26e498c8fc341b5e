// Texture methods: the node each installs at the front of the root, and replacement on every
// later choice.
#include "compose/HeldNode.h"
#include "compose/TextureMethods.h"

#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTextureCoordinateCube.h>
#include <Inventor/nodes/SoTextureCoordinateCylinder.h>
#include <Inventor/nodes/SoTextureCoordinateDefault.h>
#include <Inventor/nodes/SoTextureCoordinateEnvironment.h>
#include <Inventor/nodes/SoTextureCoordinatePlane.h>
#include <Inventor/nodes/SoTextureCoordinateSphere.h>

#include <gtest/gtest.h>

namespace {
// A root like an opened document's: a camera first, then a shape.
SoSeparator* documentLikeRoot()
{
    // A new node has a reference count of zero and the root is returned that way, so the caller
    // has to take hold of it; the tests hand it straight to a HeldNode.
    auto* root = new SoSeparator;
    root->addChild(new SoPerspectiveCamera);
    root->addChild(new SoSeparator);
    return root;
}
} // namespace

TEST(TextureMethods, EachNameInstallsItsNodeInFrontOfTheCamera)
{
    const struct {
        const char* name;
        SoType type;
    } cases[] = {
        {"default", SoTextureCoordinateDefault::getClassTypeId()},
        {"spherical", SoTextureCoordinateSphere::getClassTypeId()},
        {"plane", SoTextureCoordinatePlane::getClassTypeId()},
        {"cubical", SoTextureCoordinateCube::getClassTypeId()},
        {"cylindrical", SoTextureCoordinateCylinder::getClassTypeId()},
        {"environment", SoTextureCoordinateEnvironment::getClassTypeId()},
    };
    for (const auto& c : cases) {
        // A new root for each name, as the flag starts at 1 and must agree with a root that has no
        // coordinate node yet.
        HeldNode<SoSeparator> root(documentLikeRoot());
        int noTextureCoordinateNode = 1;
        const std::optional<TextureMethod> method = textureMethodNamed(c.name);
        ASSERT_TRUE(method) << c.name;
        applyTextureMethod(*root, *method, noTextureCoordinateNode);
        // The call clears the flag, which tells the next call that child 0 is a coordinate node it
        // may replace.
        EXPECT_EQ(0, noTextureCoordinateNode);
        // The two children of the root plus the new node.
        ASSERT_EQ(3, root.get()->getNumChildren());
        EXPECT_EQ(c.type, root.get()->getChild(0)->getTypeId()) << c.name;
        // The camera moved from index 0 to 1. The coordinate node has to stand before the shapes,
        // because a property node acts only on what is traversed after it.
        EXPECT_TRUE(root.get()->getChild(1)->isOfType(SoPerspectiveCamera::getClassTypeId()));
    }
    // Names are matched with their case, and an unknown name gives an empty optional instead of
    // some default method.
    EXPECT_FALSE(textureMethodNamed("Plane"));
    EXPECT_FALSE(textureMethodNamed("bump"));
}

TEST(TextureMethods, ALaterChoiceReplacesTheNodeAndPlaneMapsXAndY)
{
    HeldNode<SoSeparator> root(documentLikeRoot());
    int noTextureCoordinateNode = 1;
    applyTextureMethod(*root, TextureMethod::plane, noTextureCoordinateNode);
    // The flag is now 0, so this call replaces child 0. Had it been set back to 1, a second node
    // would be added and the count would be 4.
    applyTextureMethod(*root, TextureMethod::plane, noTextureCoordinateNode);
    ASSERT_EQ(3, root.get()->getNumChildren()) << "the second Plane adds nothing";
    auto* plane = dynamic_cast<SoTextureCoordinatePlane*>(root.get()->getChild(0));
    ASSERT_TRUE(plane);
    // The S coordinate grows along x and T along y, so the picture lies flat in the xy plane.
    EXPECT_EQ(SbVec3f(1, 0, 0), plane->directionS.getValue());
    EXPECT_EQ(SbVec3f(0, 1, 0), plane->directionT.getValue());

    applyTextureMethod(*root, TextureMethod::spherical, noTextureCoordinateNode);
    // Choosing the default puts in a node of its own type and does not just take the old one out,
    // so the count stays at 3.
    applyTextureMethod(*root, TextureMethod::defaultCoordinates, noTextureCoordinateNode);
    ASSERT_EQ(3, root.get()->getNumChildren());
    EXPECT_EQ(SoTextureCoordinateDefault::getClassTypeId(), root.get()->getChild(0)->getTypeId());
    // Still the camera after four choices: each replacement took out the coordinate node and
    // nothing else.
    EXPECT_TRUE(root.get()->getChild(1)->isOfType(SoPerspectiveCamera::getClassTypeId()));
}
