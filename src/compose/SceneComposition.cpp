/*
 * Builds the composed scene in one graph: first the settings, then one separator per embryo, each
 * with a texture synthesised for it. The order of the nodes matters, because in Inventor a setting
 * reaches only the shapes that come after it. All random choices come from the shared generator,
 * so the light, the shuffle and the syntheses have to keep their order for a seed to give the same
 * scene. Shapes come from an EmbryoShapes source, and progress is reported once for each finished
 * embryo.
 */
#include "compose/SceneComposition.h"

#include "compose/BackgroundSelection.h"
#include "compose/EmbryoShapes.h"
#include "compose/HeldNode.h"
#include "compose/SceneSettings.h"
#include "compose/TextureSynthesis.h"
#include "model/random.h"
#include "render/OffscreenRenderer.h"

#include <Inventor/nodes/SoComplexity.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTexture2.h>
#include <Inventor/nodes/SoTranslation.h>

namespace {
// Ends the progress report however the composition ends.
class ProgressScope {
public:
    ProgressScope(CompositionProgress& progress, int steps) : progress_(progress)
    {
        progress_.begin("creating scence ...", steps);
    }
    ~ProgressScope() { progress_.end(); }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

private:
    CompositionProgress& progress_;
};
} // namespace

// The upper and right-hand places of the inner rings (1.329) sit a little further out than the
// lower and left-hand ones (1.299).
const std::array<SbVec3f, sceneEmbryoCount> sceneLayout = {{
    {0.0f, 0.0f, 0.0f},        {1.5f, 0.0f, -1.8f},      {0.75f, 1.329f, -1.8f},  {-0.75f, 1.329f, -1.8f},
    {-1.5f, 0.0f, -1.8f},      {-0.75f, -1.299f, -1.8f}, {0.75f, -1.299f, -1.8f}, {0.0f, 0.0f, -1.8f},
    {1.329f, 0.75f, -1.8f},    {0.0f, 1.5f, -1.8f},      {-1.299f, 0.75f, -1.8f}, {-1.299f, -0.75f, -1.8f},
    {0.0f, -1.5f, -1.8f},      {1.329f, -0.75f, -1.8f},  {1.329f, 0.75f, -5.4f},  {1.329f, 0.75f, -7.2f},
    {0.9f, -0.51948f, -3.6f},  {0.9f, 0.51948f, -9.0f},  {0.0f, 1.0386f, -3.6f},  {-0.9f, 0.51948f, -9.0f},
    {-0.9f, -0.51948f, -3.6f}, {0.0f, -1.0386f, -9.0f},
}};

void appendSceneSettings(SoSeparator& root)
{
    SoPerspectiveCamera* camera = appendFrontCamera(root);
    camera->farDistance = 20.0f;
    // The examiner orbits the point focalDistance ahead of the camera: the foreground embryo.
    camera->focalDistance = 8.0f;
    appendShapeHints(root);
    // r runs from 0 to 20, so the light's x goes from -1.0 to 1.0 in steps of 0.1; r = 3 gives
    // -0.7.
    const int r = nextRandom() % 21;
    appendLight(root, SbVec3f(static_cast<float>((r - 10) / 10.0), -1.0f, -1.0f));
    appendGreyMaterial(root, 0.5f);
    auto* complexity = new SoComplexity;
    complexity->textureQuality = 1.0f;
    root.addChild(complexity);
}

void composeEmbryos(SoSeparator& root, const std::vector<std::string>& background, const std::string& foreground,
                    EmbryoShapes& shapes, CompositionProgress& progress)
{
    const std::vector<int> order = selectionOrder(static_cast<int>(background.size()));
    // Begun before the first file is read, so an error in the loop still ends the report through
    // the destructor.
    ProgressScope scope(progress, sceneEmbryoCount);
    OffscreenRenderer renderer;
    for (int p = 0; p < sceneEmbryoCount; ++p) {
        // Held until root takes it over: if reading or synthesis raises an error, the unfinished
        // separator is freed and root keeps only complete embryos.
        HeldNode<SoSeparator> child(new SoSeparator);
        auto* texture = new SoTexture2;
        child->addChild(texture);
        // Places 1 to 21 read order[1] to order[21], so entry 0 goes unused and the list needs at
        // least 22 files. composeScene ensures that with its minimum of 50; a direct caller has to
        // see to it.
        const std::string& path =
            p == 0 ? foreground : background[static_cast<std::size_t>(order[static_cast<std::size_t>(p)])];
        // Held while the synthesis reads its own shapes, some of which may be of the same file.
        HeldNode<SoSeparator> shape(shapes.shapeOf(path));
        auto* translation = new SoTranslation;
        translation->translation = sceneLayout[static_cast<std::size_t>(p)];
        child->addChild(translation);
        synthesize(background, *texture, sceneTextureSize, sceneTextureSize, shapes, renderer);
        // The shape goes in last, behind the texture and translation that are to act on it.
        child->addChild(shape.get());
        root.addChild(child.get());
        progress.step();
    }
}

void composeScene(SoSeparator& root, const std::vector<std::string>& background, const std::string& foreground,
                  EmbryoShapes& shapes, CompositionProgress& progress)
{
    // Checked first, so a refused list leaves root empty and draws no random number.
    checkBackgroundCount(background.size());
    appendSceneSettings(root);
    composeEmbryos(root, background, foreground, shapes, progress);
}
