// A movie frame's pixels from the growth frame scene, which hands the face set its normals,
// against the frame the serial capture renders, where the scene library generates them: equal
// to the byte for grown embryos, through the scene's own camera and a turned one, and for every
// frame of a sequence one scene shows, which keeps its nodes from frame to frame (and a frame's
// normals and box for the next frame of the same points and triangles). The same for a document
// root whose shape the frame capture refreshes in place after every step.
#include "growth/GrownEmbryo.h"
#include "render/OffscreenRenderer.h"
#include "render/scene/DocumentScene.h"
#include "render/scene/FrameSnapshot.h"
#include "render/scene/GrowthFrameScene.h"
#include "render/scene/HeadlessView.h"
#include "render/scene/ShapeReplacement.h"

#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoDB.h>
#include <Inventor/SoPath.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/SoDB.h>
#include <Inventor/SoPath.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <Inventor/nodes/SoSeparator.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace {
constexpr int width = 640;
constexpr int height = 480;

std::vector<unsigned char> renderedBy(OffscreenRenderer& renderer, SoNode* graph)
{
    renderer.setViewportSize(width, height);
    renderer.setBackgroundColor(0.0f, 0.0f, 0.0f);
    EXPECT_TRUE(renderer.render(graph)) << renderer.lastError();
    return renderer.getBuffer();
}

std::vector<unsigned char> rendered(SoNode* graph)
{
    OffscreenRenderer renderer;
    return renderedBy(renderer, graph);
}

// The frame as the serial capture renders it: the growth base scene with the coloured shape,
// its camera's planes fitted to the box the bounding box action finds.
std::vector<unsigned char> capturedFrame(embryos& e, const FrameCamera& camera, float planes[2])
{
    SoSeparator* root = newDocumentRoot();
    SceneNodes nodes;
    setUpGrowthBaseScene(*root, nodes);
    camera.applyTo(*nodes.camera);
    showColouredShape(*root, e);
    HeadlessView view(root);
    std::vector<unsigned char> pixels = rendered(view.prepare(SbViewportRegion(width, height)));
    planes[0] = nodes.camera->nearDistance.getValue();
    planes[1] = nodes.camera->farDistance.getValue();
    root->unref();
    return pixels;
}

void expectSameFrame(const std::vector<unsigned char>& expected, const std::vector<unsigned char>& actual,
                     const std::string& name)
{
    ASSERT_EQ(expected.size(), actual.size()) << name;
    std::size_t differing = 0;
    std::size_t lit = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        differing += expected[i] != actual[i];
        lit += expected[i] != 0;
    }
    EXPECT_EQ(0u, differing) << name << ": bytes of " << expected.size();
    EXPECT_GT(lit, expected.size() / 20) << name << ": the embryo fills part of the frame";
}

FrameCamera turnedCamera()
{
    auto* camera = new SoPerspectiveCamera;
    camera->ref();
    camera->position.setValue(3.0f, -2.0f, 4.5f);
    camera->pointAt(SbVec3f(0.0f, 0.0f, 0.0f));
    camera->focalDistance = 5.8f;
    camera->heightAngle = 0.6f;
    const FrameCamera fields = FrameCamera::of(*camera);
    camera->unref();
    return fields;
}

// New colours for every cell, the points and triangles as they were: a frame after a diffusion step.
void recolour(embryos& e)
{
    for (SbColor& colour : e.diffuseColors)
        colour.setValue(colour[1], colour[2], 1.0f - colour[0]);
}

// Embryos whose frames follow each other: growing and shrinking arrays, and two triangles joined
// into one face of six corners (the scene library makes that frame's normals, between frames
// whose normals the growth frame scene hands over) coming and going. Some frames keep the last
// frame's points and triangles with new colours; others change only the points (stretched
// along one axis, which turns the normals and widens the box) or only the triangle list (each
// triangle's corners turned by one, which keeps every face but not the corners' order).
struct FrameSequence {
    FrameSequence()
    {
        for (embryos* e : {small.get(), middle.get(), large.get(), joined.get(), largeRecoloured.get(),
                           largeStretched.get(), largeTurned.get(), joinedRecoloured.get()})
            e->refreshDisplayArrays();
        for (embryos* e : {joined.get(), joinedRecoloured.get()}) {
            EXPECT_EQ(-1, e->coordIndex[3]);
            e->coordIndex.erase(e->coordIndex.begin() + 3);
        }
        recolour(*largeRecoloured);
        recolour(*joinedRecoloured);
        recolour(*largeStretched);
        recolour(*largeTurned);
        for (SbVec3f& point : largeStretched->points)
            point[0] *= 1.3f;
        std::vector<int32_t>& turned = largeTurned->coordIndex;
        EXPECT_EQ(0u, turned.size() % 4);
        for (std::size_t i = 0; i + 3 < turned.size(); i += 4)
            std::rotate(&turned[i], &turned[i + 1], &turned[i + 3]);
    }
    std::unique_ptr<embryos> small = grownEmbryo(2, 3, 42);
    std::unique_ptr<embryos> middle = grownEmbryo(3, 4, 7);
    std::unique_ptr<embryos> large = grownEmbryo(4, 2, 3);
    std::unique_ptr<embryos> joined = grownEmbryo(3, 4, 7);
    std::unique_ptr<embryos> largeRecoloured = grownEmbryo(4, 2, 3);
    std::unique_ptr<embryos> largeStretched = grownEmbryo(4, 2, 3);
    std::unique_ptr<embryos> largeTurned = grownEmbryo(4, 2, 3);
    std::unique_ptr<embryos> joinedRecoloured = grownEmbryo(3, 4, 7);
    // Declared after the embryos, so that it is made after them.
    embryos* const frames[13] = {middle.get(),          large.get(),       largeRecoloured.get(), small.get(),
                                 joined.get(),          joinedRecoloured.get(), large.get(),     largeStretched.get(),
                                 largeRecoloured.get(), largeTurned.get(), largeRecoloured.get(), joined.get(),
                                 middle.get()};
};
} // namespace

TEST(GrowthFramePixels, GrownEmbryosRenderAsTheSerialCaptureRendersThem)
{
    const struct {
        int divisions, growthCycles, seed;
    } embryosGrown[] = {{2, 3, 42}, {3, 4, 7}, {4, 2, 3}};
    SoDB::init();
    const FrameCamera cameras[] = {FrameCamera{}, turnedCamera()};
    for (const auto& g : embryosGrown) {
        auto e = grownEmbryo(g.divisions, g.growthCycles, g.seed);
        e->refreshDisplayArrays();
        for (std::size_t c = 0; c < 2; ++c) {
            const std::string name = std::to_string(e->cellCount) + " cells, camera " + std::to_string(c);
            // A scene keeps the camera it was last given: a movie's frames all carry one or none.
            GrowthFrameScene scene;
            FrameSnapshot snapshot;
            snapshot.take(*e);
            snapshot.camera = cameras[c];
            float planes[2] = {};
            const std::vector<unsigned char> expected = capturedFrame(*e, cameras[c], planes);
            SoNode* graph = scene.show(snapshot, SbViewportRegion(width, height));
            const std::vector<unsigned char> actual = rendered(graph);
            SoSearchAction search;
            search.setType(SoPerspectiveCamera::getClassTypeId());
            search.apply(graph);
            ASSERT_NE(nullptr, search.getPath()) << name;
            const auto* camera = static_cast<const SoPerspectiveCamera*>(search.getPath()->getTail());
            EXPECT_EQ(planes[0], camera->nearDistance.getValue()) << name << ": the near plane";
            EXPECT_EQ(planes[1], camera->farDistance.getValue()) << name << ": the far plane";
            expectSameFrame(expected, actual, name);
        }
    }
}


TEST(GrowthFramePixels, OneSceneRendersEveryFrameOfASequenceAsTheSerialCaptureRendersIt)
{
    SoDB::init();
    const FrameSequence frames;
    const auto& sequence = frames.frames;
    const FrameCamera cameras[] = {FrameCamera{}, turnedCamera()};
    for (std::size_t c = 0; c < 2; ++c) {
        // One renderer for every frame, as a rendering process has: whatever one frame leaves
        // in the GL, the next frame's pixels must not depend on it.
        OffscreenRenderer renderer;
        GrowthFrameScene scene;
        FrameSnapshot snapshot;
        for (std::size_t f = 0; f < std::size(sequence); ++f) {
            const std::string name = "camera " + std::to_string(c) + ", frame " + std::to_string(f);
            snapshot.take(*sequence[f]);
            snapshot.camera = cameras[c];
            float planes[2] = {};
            const std::vector<unsigned char> expected = capturedFrame(*sequence[f], cameras[c], planes);
            expectSameFrame(expected, renderedBy(renderer, scene.show(snapshot, SbViewportRegion(width, height))),
                            name);
        }
    }
}

TEST(GrowthFramePixels, AShapeRefreshedInPlaceRendersEveryFrameOfASequenceAsAFreshShape)
{
    SoDB::init();
    const FrameSequence frames;
    // One embryo that goes through the sequence's arrays, as a growing embryo goes through its
    // steps, shown by a root that starts with the growth commands' shape of no material.
    embryos grown;
    auto copyArrays = [&grown](const embryos& from) {
        grown.cellCount = from.cellCount;
        grown.points = from.points;
        grown.diffuseColors = from.diffuseColors;
        grown.specularColors = from.specularColors;
        grown.ambientColors = from.ambientColors;
        grown.coordIndex = from.coordIndex;
    };
    copyArrays(*frames.frames[0]);
    SoSeparator* root = newDocumentRoot();
    SceneNodes nodes;
    setUpGrowthBaseScene(*root, nodes);
    appendShape(*root, grown, 0);
    const FrameCamera camera = turnedCamera();
    camera.applyTo(*nodes.camera);
    HeadlessView view(root);
    SoNode* firstColoured = nullptr;
    for (std::size_t f = 0; f < std::size(frames.frames); ++f) {
        const std::string name = "frame " + std::to_string(f);
        embryos& expectedEmbryo = *frames.frames[f];
        copyArrays(expectedEmbryo);
        refreshColouredShape(*root, grown);
        if (f == 0) {
            // Held, so that a new node cannot take its place in memory.
            firstColoured = grown.shapeRoot;
            firstColoured->ref();
        }
        EXPECT_EQ(firstColoured, grown.shapeRoot) << name << ": the nodes of the first coloured shape";
        float planes[2] = {};
        const std::vector<unsigned char> expected = capturedFrame(expectedEmbryo, camera, planes);
        expectSameFrame(expected, rendered(view.prepare(SbViewportRegion(width, height))), name);
        EXPECT_EQ(planes[0], nodes.camera->nearDistance.getValue()) << name << ": the near plane";
        EXPECT_EQ(planes[1], nodes.camera->farDistance.getValue()) << name << ": the far plane";
    }
    firstColoured->unref();
    root->unref();
}
