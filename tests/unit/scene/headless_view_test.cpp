// The headless view of a document root: the examiner view's headlight in front, near and far
// planes fitted to the scene as the viewer fits them, the camera's placement left alone.
#include "render/scene/HeadlessView.h"

#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoDB.h>
#include <Inventor/nodes/SoDirectionalLight.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoSphere.h>
#include <Inventor/nodes/SoTranslation.h>

#include <gtest/gtest.h>

namespace {
struct Fit {
    const char* name;
    SbVec3f cameraPosition;
    SbRotation cameraOrientation;
    SbVec3f sphereCentre;
    // Distance along the view direction to the near side of the sphere's bounding box. The sphere
    // has radius 1, so a camera 8 away from its centre gives 7 here and 9 for the far side.
    float nearDistance; // before the slack of 0.1 per cent
    float farDistance;
};
} // namespace

class HeadlessViewFit : public ::testing::TestWithParam<Fit> {
protected:
    static void SetUpTestSuite() { SoDB::init(); }
};

TEST_P(HeadlessViewFit, PlanesEncloseTheSceneBox)
{
    const Fit& fit = GetParam();
    auto* root = new SoSeparator;
    auto* camera = new SoPerspectiveCamera;
    camera->position = fit.cameraPosition;
    camera->orientation = fit.cameraOrientation;
    // Too near for the rows whose box ends at 7, 9 or 12, so the far plane has to be moved for
    // them to pass.
    camera->farDistance = 5.0f;
    root->addChild(camera);
    auto* place = new SoTranslation;
    place->translation = fit.sphereCentre;
    // A translation acts on the nodes that follow it in the separator, so it has to be added
    // before the sphere and after the camera, which it must not move.
    root->addChild(place);
    root->addChild(new SoSphere);

    HeadlessView view(root);
    SoNode* graph = view.prepare(SbViewportRegion(512, 512));
    // The slack widens the range on both sides: 7 becomes 6.993 and 9 becomes 9.009.
    EXPECT_NEAR(fit.nearDistance * 0.999f, camera->nearDistance.getValue(), 1e-4f) << fit.name;
    EXPECT_NEAR(fit.farDistance * 1.001f, camera->farDistance.getValue(), 1e-4f) << fit.name;
    EXPECT_EQ(fit.cameraPosition, camera->position.getValue()) << fit.name;

    auto* top = static_cast<SoSeparator*>(graph);
    // Fatal on a mismatch, since both children are fetched below.
    ASSERT_EQ(2, top->getNumChildren());
    EXPECT_TRUE(top->getChild(0)->isOfType(SoDirectionalLight::getClassTypeId()));
    // The examiner view's headlight, in eye space.
    EXPECT_EQ(SbVec3f(1, -1, -10), static_cast<SoDirectionalLight*>(top->getChild(0))->direction.getValue());
    // The root itself, not a copy, so the planes set by prepare are those of the document's
    // camera.
    EXPECT_EQ(root, top->getChild(1));
}

// "offCentre" looks from 8 at a centre at -3, 11 away, giving 10 and 12. "turned" rotates the view
// direction from -z to -x, so the camera at x = 8 faces the origin. "inside" stands at 0.5 within
// the box: the far side is 1.5 away, the near side lies behind, and the near plane is expected at
// 1.5 / 4096, about 0.00037.
INSTANTIATE_TEST_SUITE_P(
    Cameras, HeadlessViewFit,
    ::testing::Values(Fit{"viewing", {0, 0, 8}, SbRotation::identity(), {0, 0, 0}, 7.0f, 9.0f},
                      Fit{"growth", {0, 0, 6}, SbRotation::identity(), {0, 0, 0}, 5.0f, 7.0f},
                      Fit{"offCentre", {0, 0, 8}, SbRotation::identity(), {0, 0, -3}, 10.0f, 12.0f},
                      Fit{"turned", {8, 0, 0}, SbRotation(SbVec3f(0, 1, 0), float(M_PI / 2)), {0, 0, 0}, 7.0f, 9.0f},
                      // Partly behind the camera: the near plane keeps a small positive distance.
                      Fit{"inside", {0, 0, 0.5f}, SbRotation::identity(), {0, 0, 0}, 1.5f / 4096.0f, 1.5f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HeadlessView, SceneBehindTheCameraLeavesThePlanes)
{
    // This test has no fixture to initialise the library, and it may be run on its own.
    SoDB::init();
    auto* root = new SoSeparator;
    auto* camera = new SoPerspectiveCamera;
    camera->position.setValue(0, 0, 8);
    camera->nearDistance = 1.0f;
    camera->farDistance = 20.0f;
    root->addChild(camera);
    auto* place = new SoTranslation;
    // The camera at z = 8 looks towards -z, while the sphere's box spans z = 19 to 21, so none of
    // it is in front.
    place->translation.setValue(0, 0, 20);
    root->addChild(place);
    root->addChild(new SoSphere);
    HeadlessView view(root);
    view.prepare(SbViewportRegion(64, 64));
    // Compared exactly: not even the slack may be applied to the planes here.
    EXPECT_EQ(1.0f, camera->nearDistance.getValue());
    EXPECT_EQ(20.0f, camera->farDistance.getValue());
}
