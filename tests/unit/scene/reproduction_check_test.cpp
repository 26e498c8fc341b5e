// The check asked after every step of a recorded growth answers, and gives the camera, as the full
// check of the document root does, through the changes a root sees during a run.
#include "render/scene/ReproductionCheck.h"

#include "render/scene/DocumentScene.h"
#include "render/scene/GrowthFrameScene.h"

#include <Inventor/SoDB.h>
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoDirectionalLight.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTexture2.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <iterator>

TEST(ReproductionCheck, AnswersAsTheFullCheckThroughTheChangesOfARun)
{
    SoDB::init();
    SoSeparator* root = newDocumentRoot();
    SceneNodes nodes;
    setUpGrowthBaseScene(*root, nodes);
    root->addChild(new SoCube); // the embryo's shape
    // Kept so that a later step can put back exactly this value and make the root reproducible
    // again.
    const float intensity = nodes.light2->intensity.getValue();
    // Looks up the last child at each call, because the steps replace the cube; a stored pointer
    // would dangle after "shape removed". The node added at index 1 does not disturb this.
    auto shape = [root] { return static_cast<SoCube*>(root->getChild(root->getNumChildren() - 1)); };
    // Each change applies to the root as the ones before left it.
    const struct {
        const char* name;
        std::function<void()> change;
    } steps[] = {
        {"as set up", [] {}},
        {"again", [] {}},
        {"shape refilled", [&] { shape()->width = 3.0f; }},
        {"view turned",
         [&] {
             nodes.camera->orientation = SbRotation(SbVec3f(1, 1, 0), 0.7f);
             nodes.camera->position.setValue(2.5f, -1.0f, 4.0f);
         }},
        {"planes fitted by the view", [&] { nodes.camera->nearDistance = 0.25f; }},
        {"textured", [&] { nodes.texture->filename = "skin.png"; }},
        {"shape refilled while textured", [&] { shape()->width = 4.0f; }},
        {"texture gone", [&] { nodes.texture->filename = ""; }},
        {"light changed", [&] { nodes.light2->intensity = 0.5f; }},
        {"light as before", [&] { nodes.light2->intensity = intensity; }},
        {"node added", [&] { root->insertChild(new SoCube, 1); }},
        {"node removed", [&] { root->removeChild(1); }},
        {"shape removed", [&] { root->removeChild(root->getNumChildren() - 1); }},
        {"shape back", [&] { root->addChild(new SoCube); }},
        {"view turned again", [&] { nodes.camera->heightAngle = 0.5f; }},
        {"camera replaced by an equal one",
         [&] {
             auto* camera = new SoPerspectiveCamera;
             // Equal in every field yet another node, so a check that remembered the old camera
             // would go unnoticed here. The next step exposes it by turning only the new camera,
             // which nodes.camera does not point to.
             camera->copyFieldValues(nodes.camera);
             // The old camera survives its removal from the root because the field still holds a
             // reference.
             root->replaceChild(nodes.camera, camera);
         }},
        {"the new camera turned",
         [&] { static_cast<SoPerspectiveCamera*>(root->getChild(0))->focalDistance = 7.5f; }},
    };
    // One object for all steps, so that anything it keeps from one call meets the next change; a
    // new one for each step would test only first calls.
    ReproductionCheck check;
    int reproducedSteps = 0;
    for (const auto& step : steps) {
        step.change();
        FrameCamera expectedCamera;
        FrameCamera camera;
        // The full check keeps nothing between calls in this test but its output camera, which is
        // new for each step, and so serves as the reference.
        const bool expected = GrowthFrameScene::reproduces(*root, expectedCamera);
        // Fatal on a mismatch, so the first step with a wrong answer is the one reported.
        ASSERT_EQ(expected, check.reproduces(*root, camera)) << step.name;
        if (expected) {
            ++reproducedSteps;
            // Compares bytes, which is stricter than comparing floats: 0.0 and -0.0 would count as
            // different. The cameras are compared only for reproduced roots.
            EXPECT_EQ(0, std::memcmp(&expectedCamera, &camera, sizeof camera)) << step.name;
        }
    }
    // Together with the next check this makes sure that both answers occurred; otherwise a check
    // that always gave the same one could pass.
    EXPECT_LT(reproducedSteps, static_cast<int>(std::size(steps))) << "some roots are not reproduced";
    EXPECT_GT(reproducedSteps, 0);
    root->unref();
}
