// Which document roots a growth frame scene reproduces, and the camera it takes from them.
#include "render/scene/GrowthFrameScene.h"

#include "render/scene/FrameSnapshot.h"

#include <Inventor/SoDB.h>
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoDirectionalLight.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTexture2.h>

#include <gtest/gtest.h>

#include <functional>

namespace {
struct RootChange {
    const char* name;
    // Applied after the base scene and a cube are in the root. The rows are built before
    // SoDB::init runs, so nodes may be created inside the function but not stored in the row.
    std::function<void(SoSeparator& root, SceneNodes& nodes)> change;
    bool reproduced;
};

void turnView(SoSeparator&, SceneNodes& nodes)
{
    // Each value differs from the one set up, so a field that the frame camera failed to carry
    // over would show in the comparison of the two cameras.
    nodes.camera->orientation = SbRotation(SbVec3f(1, 1, 0), 0.7f);
    nodes.camera->position.setValue(2.5f, -1.0f, 4.0f);
    nodes.camera->focalDistance = 4.75f;
    nodes.camera->heightAngle = 0.5f;
    nodes.camera->aspectRatio = 1.7f;
    nodes.camera->viewportMapping = SoCamera::LEAVE_ALONE;
    // Planes are fitted to each frame.
    nodes.camera->nearDistance = 0.25f;
    // The planes change as well, and the row still expects the root to be reproduced: they take no
    // part in the decision.
    nodes.camera->farDistance = 30.0f;
}
} // namespace

class GrowthFrameSceneRoots : public ::testing::TestWithParam<RootChange> {
protected:
    static void SetUpTestSuite() { SoDB::init(); }
};

TEST_P(GrowthFrameSceneRoots, ReproducesOnlyTheGrowthBaseSceneAndItsCamera)
{
    const RootChange& row = GetParam();
    SoSeparator* root = newDocumentRoot();
    SceneNodes nodes;
    setUpGrowthBaseScene(*root, nodes);
    root->addChild(new SoCube); // the embryo's shape
    // Comes last so that a row can alter or remove anything in the finished root, the shape
    // included.
    row.change(*root, nodes);

    FrameCamera camera;
    EXPECT_EQ(row.reproduced, GrowthFrameScene::reproduces(*root, camera)) << row.name;
    if (row.reproduced) {
        // The camera carried to another scene leaves it exactly as the document's.
        SoSeparator* other = newDocumentRoot();
        // A second, untouched base scene: its camera starts with the set-up values, so whatever
        // matches a turned view afterwards came through applyTo.
        SceneNodes otherNodes;
        setUpGrowthBaseScene(*other, otherNodes);
        camera.applyTo(*otherNodes.camera);
        // fieldsAreEqual compares every field, but the frame camera does not carry the planes, so
        // they are copied by hand to leave only the carried fields to decide.
        otherNodes.camera->nearDistance = nodes.camera->nearDistance.getValue();
        otherNodes.camera->farDistance = nodes.camera->farDistance.getValue();
        EXPECT_TRUE(otherNodes.camera->fieldsAreEqual(nodes.camera)) << row.name;
        other->unref();
    }
    root->unref();
}

// The row names become parts of test names, which have to be unique and may hold only letters,
// digits and underscores, hence no spaces. "nodeAdded" inserts at index 1, right behind the
// camera, so the cube stays last; "noShape" removes that last child.
INSTANTIATE_TEST_SUITE_P(
    Roots, GrowthFrameSceneRoots,
    ::testing::Values(
        RootChange{"asSetUp", [](SoSeparator&, SceneNodes&) {}, true}, RootChange{"viewTurned", turnView, true},
        RootChange{"textured", [](SoSeparator&, SceneNodes& nodes) { nodes.texture->filename = "skin.png"; }, false},
        RootChange{"lightChanged", [](SoSeparator&, SceneNodes& nodes) { nodes.light2->intensity = 0.5f; }, false},
        RootChange{"nodeAdded", [](SoSeparator& root, SceneNodes&) { root.insertChild(new SoCube, 1); }, false},
        RootChange{"noShape", [](SoSeparator& root, SceneNodes&) { root.removeChild(root.getNumChildren() - 1); },
                   false},
        RootChange{
            "orthographicCamera",
            [](SoSeparator& root, SceneNodes& nodes) { root.replaceChild(nodes.camera, new SoOrthographicCamera); },
            false}),
    [](const auto& info) { return std::string(info.param.name); });
