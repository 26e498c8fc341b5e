// kelmora-cli scene: the scene Create Scene composes from the same files, saved as the view of
// the new document shows it.
#include "Arguments.h"
#include "ComposeArguments.h"
#include "ImageCommand.h"
#include "Subcommands.h"
#include "UsageError.h"

#include "compose/EmbryoShapes.h"
#include "compose/SceneComposition.h"
#include "compose/TextureMethods.h"
#include "model/random.h"
#include "render/ImageSave.h"
#include "render/scene/HeadlessView.h"

#include <Inventor/SoDB.h>
#include <Inventor/nodes/SoSeparator.h>

#include <optional>

namespace {
std::string sceneUsage()
{
    return "Usage: kelmora-cli scene [--seed N] --foreground F.obj [--size N] [--texture-method M]\n"
           "                         [--quiet] -o IMAGE BACKGROUND.obj...\n"
           "Composes a scene of the foreground embryo and 21 embryos picked at random from 50 to\n"
           "1000 background embryo files, each wearing its own texture photographed from the\n"
           "background files, and saves it as the new document's view shows it.\n"
           "  --seed N            seeds the random generator first (default: its state at program\n"
           "                      start, as in the desktop application right after it starts)\n"
           "  --foreground F.obj  the embryo at the centre\n"
           "  --size N            a square image of N pixels, 128 to 2500 (default 512)\n"
           "  --texture-method M  " +
           textureMethodChoices() +
           "\n"
           "                      wraps the textures as the Texture Methods menu does\n"
           "  --quiet             no progress on stderr\n";
}

// seed starts at 0, so its value alone could not tell a given 0 from no --seed; seeded records
// that. An unset method leaves the textures wrapped as the composition made them.
struct SceneOptions {
    std::vector<std::string> background;
    std::string foreground;
    std::string imagePath;
    bool seeded = false;
    uint32_t seed = 0;
    int size = defaultImageSize;
    std::optional<TextureMethod> method;
    bool quiet = false;
};

// False when --help was asked for; raises UsageError for anything it cannot take.
bool parseSceneOptions(const std::vector<std::string>& args, SceneOptions& options)
{
    Arguments in(args);
    while (!in.done()) {
        const std::string arg = in.next();
        if (arg == "--help" || arg == "-h")
            return false;
        if (arg == "--seed") {
            options.seed = parseSeed(in.value(arg), arg);
            options.seeded = true;
        } else if (arg == "--foreground") {
            options.foreground = in.pathValue(arg);
        } else if (arg == "--size") {
            options.size = static_cast<int>(parseInteger(in.value(arg), arg, minimumImageSize, maximumImageSize));
        } else if (arg == "--texture-method") {
            options.method = parseTextureMethod(in.value(arg), arg);
        } else if (arg == "--quiet") {
            // A value attached to the flag is refused, since nothing here would read it and quiet
            // would be switched on whatever it said.
            if (in.hasInlineValue())
                throw UsageError(arg + " takes no value");
            options.quiet = true;
        } else if (arg == "-o" || arg == "--output") {
            options.imagePath = in.pathValue(arg);
        } else if (!arg.empty() && arg[0] == '-') {
            throw UsageError("unknown option " + arg);
        } else {
            // Paths stay in the order given, duplicates included. The composition shuffles indices
            // into this list, so the same seed with the files in another order can pick other
            // embryos.
            options.background.push_back(arg);
        }
    }
    // The number of background files is not checked here but in composeScene, so a list of 49 ends
    // in a TextError from the work and not in a UsageError.
    if (options.foreground.empty())
        throw UsageError("scene needs --foreground F.obj");
    if (options.imagePath.empty())
        throw UsageError("scene needs -o IMAGE");
    return true;
}

void makeScene(const SceneOptions& options)
{
    // Seeding has to come before composeScene, which draws from the shared generator from its
    // start: one number for the light, then 8 per background file for the shuffle, which is 480
    // for 60 files. Without --seed the generator is left as it stands.
    if (options.seeded)
        seedRandom(options.seed);
    SoDB::init();
    auto* root = new SoSeparator;
    HeadlessView view(root); // holds the root until the picture is saved
    // The 22 textures are all synthesised from the same background list, so the cache spares
    // reading a file again for each shape taken from it.
    CachedEmbryoShapes shapes;
    CliCompositionProgress progress(options.quiet);
    composeScene(*root, options.background, options.foreground, shapes, progress);
    if (options.method) {
        // A value of 1 says that root holds no method node yet. With 0 the call would remove the
        // first node of the scene just composed.
        int noTextureCoordinateNode = 1;
        // The node goes in front of the whole scene, and separators inherit the state set before
        // them, so one node wraps the textures of all the embryos.
        applyTextureMethod(*root, *options.method, noTextureCoordinateNode);
    }
    saveViewImage(view, options.size, options.imagePath);
}
} // namespace

int sceneCommand(const std::vector<std::string>& args)
{
    SceneOptions options;
    return runImageCommand(
        "scene", sceneUsage(), [&] { return parseSceneOptions(args, options); }, [&] { makeScene(options); },
        options.imagePath);
}
