// Replacing the embryo's shape as a document root's last child: the growth commands' rule (only
// while a shape is shown) and the frame capture's (whatever the last child is), and the capture's
// refresh, which keeps the embryo's coloured shape and refills it.
#include "render/scene/ShapeReplacement.h"

#include "../model/TestAncestor.h"

#include <Inventor/SoDB.h>
#include <Inventor/nodes/SoCoordinate3.h>
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/sensors/SoNodeSensor.h>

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

TEST(ShapeReplacement, RefreshKeepsOnlyTheEmbryosOwnColouredShape)
{
    SoDB::init();
    auto e = loadIcosahedron();
    auto other = loadIcosahedron(2);
    e->refreshDisplayArrays();
    other->refreshDisplayArrays();
    enum class Last { sceneNode, uncolouredShape, otherEmbryosShape, colouredShape };
    const struct {
        Last last;
        bool kept;
    } cases[] = {
        {Last::sceneNode, false},         // the last child goes, whatever it is
        {Last::uncolouredShape, false},   // the growth commands' shape has no material
        {Last::otherEmbryosShape, false}, // a batch's next embryo
        {Last::colouredShape, true},
    };
    for (const auto& c : cases) {
        SoSeparator* root = rootOf("nnn");
        if (c.last == Last::uncolouredShape)
            appendShape(*root, *e, 0);
        else if (c.last == Last::otherEmbryosShape)
            showColouredShape(*root, *other);
        else if (c.last == Last::colouredShape)
            showColouredShape(*root, *e);
        // Held, so that a new node cannot take its place in memory.
        SoNode* before = root->getChild(root->getNumChildren() - 1);
        before->ref();
        const int children = root->getNumChildren();
        refreshColouredShape(*root, *e);
        const std::string name = "case " + std::to_string(static_cast<int>(c.last));
        ASSERT_EQ(children, root->getNumChildren()) << name;
        EXPECT_EQ(e->shapeRoot, root->getChild(children - 1)) << name;
        EXPECT_EQ(c.kept, e->shapeRoot == before) << name;
        EXPECT_EQ(SbName("shapenode"), e->shapeRoot->getName()) << name;
        ASSERT_EQ(4, e->shapeRoot->getNumChildren()) << name << ": material, binding, coordinates, faces";
        EXPECT_EQ(e->material, e->shapeRoot->getChild(0)) << name;
        EXPECT_EQ(e->cellCount, e->coordinates->point.getNum()) << name;
        before->unref();
        root->unref();
    }
}

TEST(ShapeReplacement, RefreshTellsTheSceneOnlyOfChanges)
{
    SoDB::init();
    auto e = loadIcosahedron();
    e->refreshDisplayArrays();
    SoSeparator* root = rootOf("nnn");
    showColouredShape(*root, *e);
    int notified = 0;
    SoNodeSensor sensor([](void* count, SoSensor*) { ++*static_cast<int*>(count); }, &notified);
    sensor.setPriority(0); // told at once, as the view's redraws are
    sensor.attach(root);

    refreshColouredShape(*root, *e);
    EXPECT_EQ(0, notified) << "the same arrays again";

    e->points[3][1] += 0.25f;
    refreshColouredShape(*root, *e);
    EXPECT_GT(notified, 0) << "one point moved";
    EXPECT_EQ(e->points[3], e->coordinates->point[3]);

    notified = 0;
    e->diffuseColors[5] = SbColor(0.0f, 1.0f, 0.0f);
    refreshColouredShape(*root, *e);
    EXPECT_GT(notified, 0) << "one colour changed";
    EXPECT_EQ(e->diffuseColors[5], e->material->diffuseColor[5]);
    sensor.detach();
    root->unref();
}
