#include "compose/TextureSynthesis.h"

#include "compose/BackgroundSelection.h"
#include "compose/EmbryoShapes.h"
#include "compose/HeldNode.h"
#include "compose/SceneSettings.h"
#include "model/TextError.h"
#include "render/OffscreenRenderer.h"

#include <Inventor/SbVec2s.h>
#include <Inventor/nodes/SoScale.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTexture2.h>
#include <Inventor/nodes/SoTranslation.h>

namespace {
// Camera, shape hints, one light and the grey material every embryo of the crowd wears. The
// camera keeps its default clipping planes and angle.
void appendSettings(SoSeparator& root)
{
    appendFrontCamera(root);
    appendShapeHints(root);
    appendLight(root, SbVec3f(1.0f, -1.0f, -1.0f));
    appendGreyMaterial(root, 0.75f);
}

void appendEmbryo(SoSeparator& root, SoSeparator* shape, const SbVec3f& place)
{
    auto* child = new SoSeparator;
    auto* translation = new SoTranslation;
    translation->translation = place;
    child->addChild(translation);
    auto* scale = new SoScale;
    scale->scaleFactor.setValue(1.5f, 1.5f, 1.5f);
    child->addChild(scale);
    child->addChild(shape);
    root.addChild(child);
}
} // namespace

// The upper places of the inner ring (1.5948) sit a little further out than the lower ones
// (1.5588), and the right-hand places of the outer ring (2.0378) further than the left-hand
// ones (-1.9918): the crowd is deliberately not symmetric.
const std::array<SbVec3f, photographedEmbryos> textureLayout = {{
    {0.0f, 0.0f, 0.0f},       {1.8f, 0.0f, 0.0f},        {0.9f, 1.5948f, 0.0f},    {-0.9f, 1.5948f, 0.0f},
    {-1.8f, 0.0f, 0.0f},      {-0.9f, -1.5588f, 0.0f},   {0.9f, -1.5588f, 0.0f},   {2.0378f, 1.15f, 0.0f},
    {0.0f, 2.3f, 0.0f},       {-1.9918f, 1.15f, 0.0f},   {-1.9918f, -1.15f, 0.0f}, {0.0f, -2.3f, 0.0f},
    {2.0378f, -1.15f, 0.0f},  {0.9f, -0.51948f, -1.8f},  {0.9f, 0.51948f, -3.6f},  {0.0f, 1.0386f, -1.8f},
    {-0.9f, 0.51948f, -3.6f}, {-0.9f, -0.51948f, -1.8f}, {0.0f, -1.0386f, -3.6f},
}};

bool synthesize(const std::vector<std::string>& paths, SoTexture2& texture, int width, int height, EmbryoShapes& shapes)
{
    OffscreenRenderer renderer;
    return synthesize(paths, texture, width, height, shapes, renderer);
}

bool synthesize(const std::vector<std::string>& paths, SoTexture2& texture, int width, int height, EmbryoShapes& shapes,
                OffscreenRenderer& renderer)
{
    if (paths.size() < static_cast<std::size_t>(photographedEmbryos))
        throw TextError("A texture needs at least 19 embryo files.");
    const std::vector<int> order = selectionOrder(static_cast<int>(paths.size()));

    // The photograph's own graph, released however the synthesis ends.
    HeldNode<SoSeparator> scene(new SoSeparator);
    appendSettings(*scene);
    for (int k = 0; k < photographedEmbryos; ++k) {
        const std::string& path = paths[static_cast<std::size_t>(order[static_cast<std::size_t>(k)])];
        appendEmbryo(*scene, shapes.shapeOf(path), textureLayout[static_cast<std::size_t>(k)]);
    }

    renderer.setViewportSize(width, height);
    renderer.setBackgroundColor(0.5f, 0.5f, 0.5f);
    if (!renderer.render(scene.get()))
        return false;
    texture.image.setValue(SbVec2s(static_cast<short>(width), static_cast<short>(height)), 3,
                           renderer.getBuffer().data());
    return true;
}
