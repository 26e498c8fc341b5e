// Texture synthesis and scene composition from 50 background embryo files, with every shape read
// from its file again and with each distinct file read once per command. The pictures of the two
// must be the same bytes; a run whose pictures differ fails.
#include "BenchScenarios.h"

#include "compose/EmbryoShapes.h"
#include "compose/HeldNode.h"
#include "compose/SceneComposition.h"
#include "compose/TextureSynthesis.h"
#include "model/embryos.h"
#include "model/random.h"

#include <Inventor/SoDB.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTexture2.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {
constexpr int backgroundCount = 50;

// 50 embryo files of about `cells` cells each, every one of another size, written once per size.
const std::vector<std::string>& backgroundFiles(int cells)
{
    // Filled once per process for each size; an empty list means that size has not been asked for
    // yet.
    static std::map<int, std::vector<std::string>> written;
    std::vector<std::string>& paths = written[cells];
    if (!paths.empty())
        return paths;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kelmora-compose-bench-" + std::to_string(cells));
    std::filesystem::create_directories(folder);
    for (int i = 0; i < backgroundCount; ++i) {
        const std::string path = (folder / ("embryo." + std::to_string(i) + ".obj")).string();
        // The folder outlives the process, so a file already there is taken as it is and building
        // its embryo is spared.
        if (!std::filesystem::exists(path))
            forceStepEmbryo(cells + 3 * i)->write(path);
        paths.push_back(path);
    }
    return paths;
}

// Discards the progress reports composeScene requires, so no display work enters the timing.
struct NoProgress : CompositionProgress {
    void begin(const std::string&, int) override {}
    void step() override {}
    void end() override {}
};

std::string imageBytes(SoTexture2& texture)
{
    SbVec2s size;
    int components = 0;
    const unsigned char* pixels = texture.image.getValue(size, components);
    // The explicit length keeps zero bytes inside the picture, and the copy does not depend on the
    // texture node living on. Casting the first factor makes the whole product std::size_t: 512 x
    // 512 with 3 components is 786432 bytes.
    return std::string(reinterpret_cast<const char*>(pixels), static_cast<std::size_t>(size[0]) * size[1] * components);
}

// The bytes of every texture a composition made, in order.
std::string sceneTextures(SoSeparator& root)
{
    std::string all;
    for (int p = 0; p < sceneEmbryoCount; ++p) {
        // Relies on the layout composeScene leaves: the embryos' separators from child 5 on, each
        // with its texture as first child. The casts are unchecked, so a change of that order has
        // to be followed here.
        auto* child = static_cast<SoSeparator*>(root.getChild(5 + p));
        all += imageBytes(*static_cast<SoTexture2*>(child->getChild(0)));
    }
    return all;
}

template <typename Shapes>
std::string synthesiseOnce(const std::vector<std::string>& paths)
{
    // Seeded anew on each call so that both kinds of Shapes start from the same random sequence;
    // otherwise the pictures could differ for reasons other than the file reading.
    seedRandom(7);
    // Made new for each call, so nothing cached is carried over and the cached timing includes the
    // first read of each file.
    Shapes shapes;
    HeldNode<SoTexture2> texture(new SoTexture2);
    synthesize(paths, *texture, 512, 512, shapes);
    return imageBytes(*texture);
}

template <typename Shapes>
std::string composeOnce(const std::vector<std::string>& paths)
{
    seedRandom(7);
    Shapes shapes;
    NoProgress progress;
    HeldNode<SoSeparator> root(new SoSeparator);
    composeScene(*root, paths, paths[0], shapes, progress);
    return sceneTextures(*root);
}

template <typename Shapes>
void BM_TextureSynthesis(benchmark::State& state)
{
    SoDB::init();
    const std::vector<std::string>& paths = backgroundFiles(static_cast<int>(state.range(0)));
    // Made before the timed loop, with files read every time whatever Shapes is. For
    // FreshEmbryoShapes itself the comparison checks that the synthesis repeats exactly.
    const std::string reference = synthesiseOnce<FreshEmbryoShapes>(paths);
    for (auto _ : state) {
        if (synthesiseOnce<Shapes>(paths) != reference)
            state.SkipWithError("the texture differs from the one of files read each time");
    }
}

template <typename Shapes>
void BM_SceneComposition(benchmark::State& state)
{
    // Has to come before any scene node is created.
    SoDB::init();
    const std::vector<std::string>& paths = backgroundFiles(static_cast<int>(state.range(0)));
    const std::string reference = composeOnce<FreshEmbryoShapes>(paths);
    for (auto _ : state) {
        if (composeOnce<Shapes>(paths) != reference)
            state.SkipWithError("the scene's textures differ from those of files read each time");
    }
}
} // namespace

// The argument is the cell count given to backgroundFiles. Lines of a pair differ only in Shapes,
// so their times compare directly.
BENCHMARK(BM_TextureSynthesis<FreshEmbryoShapes>)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextureSynthesis<CachedEmbryoShapes>)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneComposition<FreshEmbryoShapes>)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneComposition<CachedEmbryoShapes>)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond);
