// Replacing the embryo's shape as a document root's last child: the growth commands' rule (only
// while a shape is shown) and the frame capture's (whatever the last child is).
#include "render/scene/ShapeReplacement.h"

#include "../model/TestAncestor.h"

#include <Inventor/SoDB.h>
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoSeparator.h>

#include <gtest/gtest.h>

namespace {
SoSeparator* named(const char* name)
{
    auto* node = new SoSeparator;
    node->setName(name);
    return node;
}

// A root from a string of children: 'n' a scene node, 's' a shape ("shapenode"), 'g' a group
// with a shape inside it, as a composed scene holds its embryos.
SoSeparator* rootOf(const std::string& children)
{
    auto* root = new SoSeparator;
    root->ref();
    for (char c : children) {
        if (c == 'n') {
            root->addChild(new SoCube);
        } else if (c == 's') {
            root->addChild(named("shapenode"));
        } else {
            SoSeparator* group = named("group");
            group->addChild(named("shapenode"));
            root->addChild(group);
        }
    }
    return root;
}
} // namespace

TEST(ShapeReplacement, RemovalRules)
{
    SoDB::init();
    const struct {
        const char* children;
        ShapeRemoval mode;
        int childrenLeft;
    } cases[] = {
        {"nnnnn", ShapeRemoval::whenShapeShown, 5}, // a fresh document keeps its scene nodes
        {"nnnnns", ShapeRemoval::whenShapeShown, 5},
        {"nnng", ShapeRemoval::whenShapeShown, 3}, // a shape anywhere below the root counts
        {"nsnn", ShapeRemoval::whenShapeShown, 3}, // and the last child goes, not the shape
        {"", ShapeRemoval::whenShapeShown, 0},
        {"nnnnn", ShapeRemoval::lastChild, 4},
        {"nnnnns", ShapeRemoval::lastChild, 5},
        {"", ShapeRemoval::lastChild, 0},
    };
    for (const auto& c : cases) {
        SoSeparator* root = rootOf(c.children);
        removeShape(*root, c.mode);
        EXPECT_EQ(root->getNumChildren(), c.childrenLeft)
            << '"' << c.children << "\" " << (c.mode == ShapeRemoval::lastChild ? "last child" : "when shown");
        root->unref();
    }
}

TEST(ShapeReplacement, ColouredShapeTakesThePlaceOfTheLastChild)
{
    SoDB::init();
    SoSeparator* root = rootOf("nnns");
    auto e = loadIcosahedron();
    e->refreshDisplayArrays();
    showColouredShape(*root, *e);
    ASSERT_EQ(root->getNumChildren(), 4);
    EXPECT_EQ(root->getChild(3), e->shapeRoot);
    EXPECT_EQ(e->shapeRoot->getNumChildren(), 4); // material, binding, coordinates, faces

    appendShape(*root, *e, 0);
    ASSERT_EQ(root->getNumChildren(), 5);
    EXPECT_EQ(root->getChild(4), e->shapeRoot);
    EXPECT_EQ(e->shapeRoot->getNumChildren(), 2);
    root->unref();
}
