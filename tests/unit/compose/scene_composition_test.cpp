// Scene composition: the setting nodes, the 22 embryo separators in their places, which files
// they show, their own textures, the progress reported, and what a failure leaves.
#include "ComposeFixtures.h"

#include "compose/BackgroundSelection.h"
#include "compose/SceneComposition.h"
#include "compose/TextureMethods.h"
#include "compose/TextureSynthesis.h"
#include "model/EmbryoFileError.h"
#include "model/random.h"

#include <Inventor/nodes/SoComplexity.h>
#include <Inventor/nodes/SoDirectionalLight.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <Inventor/nodes/SoScale.h>
#include <Inventor/nodes/SoShapeHints.h>
#include <Inventor/nodes/SoTextureCoordinatePlane.h>
#include <Inventor/nodes/SoTranslation.h>

#include <gtest/gtest.h>

namespace {
// Composes scenes and inspects the resulting node graph by child index: five settings come first,
// then one separator for each embryo with its texture at the front. Expected values are found by
// seeding the generator, repeating the draws that composeScene makes, and seeding it again before
// the real call. The shape source passed in decides whether files are read at all, so structure is
// checked with recorded cubes and pictures with real embryos. The progress object counts its
// calls, which shows how far a composition came before it ended or threw.
struct RecordingProgress : CompositionProgress {
    void begin(const std::string& t, int s) override
    {
        text = t;
        steps = s;
        ++begun;
    }
    void step() override { ++stepped; }
    void end() override { ++ended; }

    std::string text;
    // The number announced at the start; the calls to step() are counted apart, so the two can be
    // compared.
    int steps = 0;
    int begun = 0;
    int stepped = 0;
    int ended = 0;
};

// Gives null when the child is of another type, so a caller can assert on the result. The index
// has to exist, which is why the number of children is checked first.
template <typename Node>
Node* childAs(SoSeparator* parent, int index)
{
    return dynamic_cast<Node*>(parent->getChild(index));
}

// Embryo p is child 5 + p and its texture is child 0 of that. The casts are not checked, so the
// root must already hold a complete scene.
std::vector<TextureImage> texturesOf(SoSeparator* root)
{
    std::vector<TextureImage> images;
    for (int p = 0; p < sceneEmbryoCount; ++p)
        images.push_back(imageOf(*childAs<SoTexture2>(childAs<SoSeparator>(root, 5 + p), 0)));
    return images;
}
} // namespace

TEST(SceneComposition, FiveSettingsThenTwentyTwoTexturedEmbryosInTheirPlaces)
{
    const std::vector<std::string> paths = namedPaths(50);
    seedRandom(21);
    // The light takes the first draw and the shuffle those after it; in another order both
    // predictions would be wrong.
    const int r = nextRandom() % 21;
    const std::vector<int> order = selectionOrder(50);

    HeldNode<SoSeparator> root(new SoSeparator);
    RecordingShapes shapes;
    RecordingProgress progress;
    seedRandom(21);
    composeScene(*root, paths, "foreground", shapes, progress);

    // 5 settings and 22 embryos.
    ASSERT_EQ(27, root.get()->getNumChildren());
    auto* camera = childAs<SoPerspectiveCamera>(root.get(), 0);
    ASSERT_TRUE(camera);
    EXPECT_EQ(SbVec3f(0, 0, 8), camera->position.getValue());
    EXPECT_EQ(20.0f, camera->farDistance.getValue());
    auto* hints = childAs<SoShapeHints>(root.get(), 1);
    ASSERT_TRUE(hints);
    EXPECT_EQ(SoShapeHints::COUNTERCLOCKWISE, hints->vertexOrdering.getValue());
    EXPECT_EQ(0.75f, hints->creaseAngle.getValue());
    auto* light = childAs<SoDirectionalLight>(root.get(), 2);
    ASSERT_TRUE(light);
    // r runs from 0 to 20, so x runs from -1 to 1 in steps of a tenth: r = 15 gives 0.5. The
    // division is done in double and then narrowed, as an exact comparison of floats needs the
    // same rounding.
    EXPECT_EQ(SbVec3f(static_cast<float>((r - 10) / 10.0), -1, -1), light->direction.getValue());
    auto* material = childAs<SoMaterial>(root.get(), 3);
    ASSERT_TRUE(material);
    EXPECT_EQ(SbColor(0.5f, 0.5f, 0.5f), material->ambientColor[0]);
    EXPECT_EQ(SbColor(0.8f, 0.8f, 0.8f), material->diffuseColor[0]);
    auto* complexity = childAs<SoComplexity>(root.get(), 4);
    ASSERT_TRUE(complexity);
    EXPECT_EQ(1.0f, complexity->textureQuality.getValue());

    // Each embryo asks for its own shape, then for the 19 of its texture.
    ASSERT_EQ(static_cast<std::size_t>(sceneEmbryoCount * 20), shapes.asked.size());
    EXPECT_EQ("foreground", shapes.asked[0]);
    for (int p = 0; p < sceneEmbryoCount; ++p) {
        auto* child = childAs<SoSeparator>(root.get(), 5 + p);
        ASSERT_TRUE(child);
        ASSERT_EQ(3, child->getNumChildren()) << "texture, translation, shape and no scale";
        EXPECT_TRUE(childAs<SoTexture2>(child, 0));
        auto* translation = childAs<SoTranslation>(child, 1);
        ASSERT_TRUE(translation);
        EXPECT_EQ(sceneLayout[static_cast<std::size_t>(p)], translation->translation.getValue());
        // Requests come in blocks of 20, the embryo's own shape first: place 2 owns requests 40 to
        // 59, and shape 40 is the very node that hangs in the graph.
        EXPECT_EQ(shapes.made[static_cast<std::size_t>(20 * p)], child->getChild(2));
        // Place 0 shows the foreground, so entry 0 of the order names no shape here; place 1
        // starts with entry 1.
        if (p > 0) {
            EXPECT_EQ(paths[static_cast<std::size_t>(order[static_cast<std::size_t>(p)])],
                      shapes.asked[static_cast<std::size_t>(20 * p)])
                << "place " << p << " shows entry " << p << " of the order";
        }
        EXPECT_EQ(512, imageOf(*childAs<SoTexture2>(child, 0)).width);
    }

    EXPECT_EQ("creating scence ...", progress.text);
    EXPECT_EQ(22, progress.steps);
    EXPECT_EQ(22, progress.stepped);
    EXPECT_EQ(1, progress.ended);

    // 1 says that the root has no texture coordinate node yet, so the call adds one and the count
    // goes from 27 to 28.
    int noTextureCoordinateNode = 1;
    applyTextureMethod(*root, TextureMethod::plane, noTextureCoordinateNode);
    EXPECT_EQ(28, root.get()->getNumChildren());
    EXPECT_TRUE(childAs<SoTextureCoordinatePlane>(root.get(), 0)) << "one node in front of all 22 embryos";
}

TEST(SceneComposition, TexturesDifferAndFilesReadOnceComposeTheSameScene)
{
    const std::vector<std::string> paths = backgroundFiles();
    // The textures of 22 syntheses, each with files read afresh and a renderer of its own, made
    // from the generator as the composition leaves it after the light and the shuffle.
    std::vector<TextureImage> separate;
    seedRandom(4);
    // Stands for the draw of the light; the value itself is not needed.
    nextRandom();
    // Called only for the draws it takes, 8 for each path; the order it returns is dropped.
    selectionOrder(static_cast<int>(paths.size()));
    for (int p = 0; p < sceneEmbryoCount; ++p) {
        HeldNode<SoTexture2> texture(new SoTexture2);
        FreshEmbryoShapes files;
        ASSERT_TRUE(synthesize(paths, *texture, sceneTextureSize, sceneTextureSize, files));
        separate.push_back(imageOf(*texture));
    }

    std::vector<TextureImage> textures[2];
    CachedEmbryoShapes cached;
    FreshEmbryoShapes fresh;
    // Index 0 reads files afresh and index 1 keeps them, and the two sets of textures are stored
    // under the same indices.
    EmbryoShapes* sources[2] = {&fresh, &cached};
    for (int s = 0; s < 2; ++s) {
        HeldNode<SoSeparator> root(new SoSeparator);
        RecordingProgress progress;
        // Seeded again for each source, otherwise the second scene would go on from where the
        // first left the generator.
        seedRandom(4);
        composeScene(*root, paths, paths[3], *sources[s], progress);
        textures[s] = texturesOf(root.get());
    }
    EXPECT_TRUE(textures[0] == separate) << "one renderer for all textures draws what separate ones draw";
    EXPECT_TRUE(textures[0] == textures[1]);
    // Each pair is compared once, 22 * 21 / 2 = 231 in all.
    for (int a = 0; a < sceneEmbryoCount; ++a)
        for (int b = a + 1; b < sceneEmbryoCount; ++b)
            EXPECT_FALSE(textures[0][static_cast<std::size_t>(a)] == textures[0][static_cast<std::size_t>(b)])
                << "textures " << a << " and " << b;
    // The scene makes 22 * 20 = 440 requests, but the foreground is itself one of the paths, so
    // there are no more distinct files than paths.
    EXPECT_LE(cached.filesRead(), paths.size());
}

TEST(SceneComposition, RefusedListsReadNothingAndReaderErrorsEndTheProgress)
{
    HeldNode<SoSeparator> root(new SoSeparator);
    RecordingShapes shapes;
    RecordingProgress progress;
    seedRandom(8);
    const int firstDraw = nextRandom();
    seedRandom(8);
    EXPECT_THROW(composeScene(*root, namedPaths(49), "foreground", shapes, progress), TextError);
    EXPECT_TRUE(shapes.asked.empty());
    EXPECT_EQ(0, root.get()->getNumChildren());
    // The generator still gives its first number for seed 8, so the refused call drew nothing.
    EXPECT_EQ(firstDraw, nextRandom());

    FreshEmbryoShapes files;
    // The same root and progress are used again; begun being 1 afterwards shows that the refused
    // list above did not start the progress.
    EXPECT_THROW(composeScene(*root, backgroundFiles(50), "missing.obj", files, progress), EmbryoFileError);
    EXPECT_EQ(1, progress.begun);
    // The foreground is the first shape asked for, so the error comes before any embryo is
    // finished.
    EXPECT_EQ(0, progress.stepped);
    EXPECT_EQ(1, progress.ended);
    EXPECT_EQ(5, root.get()->getNumChildren()) << "the settings stay; no embryo was placed";
}
