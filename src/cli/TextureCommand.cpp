// kelmora-cli texture: the texture Create Texture would make from the same background files,
// saved as an image.
#include "Arguments.h"
#include "ComposeArguments.h"
#include "ImageCommand.h"
#include "Subcommands.h"
#include "UsageError.h"

#include "compose/BackgroundSelection.h"
#include "compose/EmbryoShapes.h"
#include "compose/HeldNode.h"
#include "compose/TextureSynthesis.h"
#include "model/TextError.h"
#include "model/random.h"
#include "render/ImageSave.h"

#include <Inventor/SoDB.h>
#include <Inventor/nodes/SoTexture2.h>

namespace {
const char* const textureUsage =
    "Usage: kelmora-cli texture [--seed N] [--size WxH] -o IMAGE BACKGROUND.obj...\n"
    "Photographs 19 embryos picked at random from 50 to 1000 background embryo files and saves\n"
    "the texture, top row first, in the format of IMAGE's extension.\n"
    "  --seed N     seeds the random generator first (default: its state at program start,\n"
    "               as in the desktop application right after it starts)\n"
    "  --size WxH   the texture's width and height, each 16 to 1024 (default 512x512)\n";

// Width and height have defaults and may be left out, while an empty imagePath is refused by
// parseTextureOptions. seeded tells a given seed of 0 from none.
struct TextureOptions {
    std::vector<std::string> background;
    std::string imagePath;
    bool seeded = false;
    uint32_t seed = 0;
    int width = 512;
    int height = 512;
};

// False when --help was asked for; raises UsageError for anything it cannot take.
bool parseTextureOptions(const std::vector<std::string>& args, TextureOptions& options)
{
    Arguments in(args);
    while (!in.done()) {
        const std::string arg = in.next();
        if (arg == "--help" || arg == "-h")
            return false;
        if (arg == "--seed") {
            options.seed = parseSeed(in.value(arg), arg);
            options.seeded = true;
        } else if (arg == "--size") {
            // One value such as 640x480 sets both sides, so the width and the height are handed
            // over to be written.
            parseTextureSize(in.value(arg), arg, options.width, options.height);
        } else if (arg == "-o" || arg == "--output") {
            options.imagePath = in.pathValue(arg);
        } else if (!arg.empty() && arg[0] == '-') {
            throw UsageError("unknown option " + arg);
        } else {
            options.background.push_back(arg);
        }
    }
    // Only the output path is checked here; the number of background files is left to makeTexture,
    // where a wrong one raises TextError.
    if (options.imagePath.empty())
        throw UsageError("texture needs -o IMAGE");
    return true;
}

void makeTexture(const TextureOptions& options)
{
    // The list is checked before anything else, so a wrong number of files ends the run before the
    // generator is seeded or a shape is asked for.
    checkBackgroundCount(options.background.size());
    if (options.seeded)
        seedRandom(options.seed);
    SoDB::init();
    // The texture joins no graph here, so this reference is what keeps it alive. It is dropped
    // when the function ends, also when an error leaves it.
    HeldNode<SoTexture2> texture(new SoTexture2);
    CachedEmbryoShapes shapes;
    // A scene composition goes on without the image when the synthesis fails; here the image is
    // the whole result, so false becomes an error and nothing is saved.
    if (!synthesize(options.background, *texture, options.width, options.height, shapes))
        throw TextError("Cannot create texture");

    SbVec2s size;
    int components = 0;
    // The pointer leads into the texture's own buffer, so the pixels are copied while the texture
    // is still held.
    const unsigned char* pixels = texture->image.getValue(size, components);
    // Three bytes are taken for each pixel: 512 x 512 gives 786432.
    const std::vector<unsigned char> bottomUp(pixels, pixels + static_cast<std::size_t>(size[0]) * size[1] * 3);
    saveRendering(options.imagePath, bottomUp, size[0], size[1]);
}
} // namespace

int textureCommand(const std::vector<std::string>& args)
{
    TextureOptions options;
    return runImageCommand(
        "texture", textureUsage, [&] { return parseTextureOptions(args, options); }, [&] { makeTexture(options); },
        options.imagePath);
}
