// Opening an embryo file for display: which names open, the scene a file gives, and the root
// left with its viewing scene when the file is refused or missing.
#include "model/EmbryoFileError.h"
#include "model/TextError.h"
#include "render/scene/DocumentScene.h"
#include "render/scene/EmbryoFileScene.h"

#include "model/TestAncestor.h"

#include <Inventor/SoDB.h>
#include <Inventor/nodes/SoCoordinate3.h>
#include <Inventor/nodes/SoIndexedFaceSet.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTexture2.h>

#include <gtest/gtest.h>

namespace {
class EmbryoFileScene : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SoDB::init(); }
    void SetUp() override
    {
        root = new SoSeparator;
        root->ref();
    }
    void TearDown() override { root->unref(); }
    SoSeparator* root = nullptr;
    // Members are destroyed after TearDown, so the fields still hold their nodes when the root is
    // released.
    SceneNodes nodes;
};

// Twelve points and twenty triangles, the numbers the shape test below expects.
const std::string smallEmbryo = testDataPath("../golden/embryo.42.all_zero.obj");
} // namespace

TEST(EmbryoFileName, EndsInObjExactly)
{
    // The last three characters decide, in lower case and without a dot being required: "obj" and
    // "embryo.mobj" open, while "ob" is too short and a trailing space spoils the match.
    const struct {
        const char* path;
        bool opens;
    } cases[] = {
        {"embryo.1.obj", true},
        {"/a/b/embryo.obj", true},
        {"obj", true},
        {"embryo.mobj", true},
        {"embryo.OBJ", false},
        {"embryo.Obj", false},
        {"embryo.obj ", false},
        {"embryo.ob", false},
        {"ob", false},
        {"", false},
        {"embryo.obj.png", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isEmbryoFileName(c.path), c.opens) << '"' << c.path << '"';
}

TEST_F(EmbryoFileScene, FileShapeFollowsTheViewingScene)
{
    openForDisplay(smallEmbryo, *root, nodes);
    // Five setting nodes of the viewing scene and the file's shape. Fatal on a mismatch, because
    // children 4 and 5 are fetched next.
    ASSERT_EQ(root->getNumChildren(), 6);
    EXPECT_EQ(root->getChild(0), static_cast<SoNode*>(nodes.camera));
    EXPECT_EQ(root->getChild(4), static_cast<SoNode*>(nodes.texture));
    auto* shape = static_cast<SoSeparator*>(root->getChild(5));
    EXPECT_EQ(shape->getName(), SbName("shapenode"));
    // Without material: the scene's grey material colours it.
    ASSERT_EQ(shape->getNumChildren(), 2);
    // static_cast checks nothing at run time, so the node's type has to be established before the
    // cast.
    ASSERT_TRUE(shape->getChild(0)->isOfType(SoCoordinate3::getClassTypeId()));
    EXPECT_EQ(static_cast<SoCoordinate3*>(shape->getChild(0))->point.getNum(), 12);
    ASSERT_TRUE(shape->getChild(1)->isOfType(SoIndexedFaceSet::getClassTypeId()));
    // Each triangle takes three point indices and a closing -1, so 20 triangles give 80 entries.
    EXPECT_EQ(static_cast<SoIndexedFaceSet*>(shape->getChild(1))->coordIndex.getNum(), 4 * 20);
}

TEST_F(EmbryoFileScene, RefusedOrMissingFileLeavesTheViewingSceneOnly)
{
    try {
        // No file of this name is expected to exist, so an attempt to read it would show up as an
        // EmbryoFileError instead of the refusal by name.
        openForDisplay(smallEmbryo + ".OBJ", *root, nodes);
        FAIL() << "an upper-case name opened";
    } catch (const EmbryoFileError&) {
        // Handlers are tried in order, so a file error ends here even if TextError could catch it
        // as well.
        FAIL() << "the refused name was read";
    } catch (const TextError& error) {
        EXPECT_STREQ(error.what(), "wrong file type");
    }
    // The viewing scene has to be in place although the call ended with an exception.
    EXPECT_EQ(root->getNumChildren(), 5);

    // Emptied so that the count of 5 at the end can only come from the second call, not from nodes
    // the first one left.
    root->removeAllChildren();
    try {
        openForDisplay(testDataPath("no such embryo.obj"), *root, nodes);
        FAIL() << "a missing file opened";
    } catch (const EmbryoFileError& error) {
        EXPECT_EQ(error.kind(), EmbryoFileError::Kind::NotFound);
    }
    EXPECT_EQ(root->getNumChildren(), 5);
}
