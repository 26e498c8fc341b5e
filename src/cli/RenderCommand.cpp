// kelmora-cli render: saves the picture an opened embryo file shows in its view as an image.
#include "Arguments.h"
#include "ComposeArguments.h"
#include "ImageCommand.h"
#include "Subcommands.h"
#include "UsageError.h"

#include "compose/TextureLoading.h"
#include "compose/TextureMethods.h"
#include "model/TextError.h"
#include "render/ImageSave.h"
#include "render/scene/DocumentScene.h"
#include "render/scene/EmbryoFileScene.h"
#include "render/scene/HeadlessView.h"

#include <Inventor/SoDB.h>
#include <Inventor/nodes/SoSeparator.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <sstream>

namespace {
const char* const renderUsage =
    "Usage: kelmora-cli render FILE.obj [--size N] [--texture IMAGE] [--texture-method M] -o IMAGE\n"
    "Renders the embryo as its view shows an opened file, grey on black, into a square image\n"
    "of N pixels (128 to 2500, default 512).\n"
    "  --texture IMAGE     puts the picture onto the embryo, as Load Texture does\n"
    "  --texture-method M  ";

// The method names and the extensions are asked for when the text is built, so the help lists what
// textureMethodChoices and imageSaveFormats return.
std::string usageText()
{
    std::ostringstream out;
    out << renderUsage << textureMethodChoices() << "\n"
        << "                      wraps the texture as the Texture Methods menu does\n"
        << "The extension of IMAGE chooses the format:\n ";
    // Each extension brings its own leading space; after the space that ends the text above, the
    // list starts two columns in.
    for (const ImageFormat& format : imageSaveFormats())
        for (const std::string& extension : format.extensions)
            out << " ." << extension;
    out << "\n";
    return out.str();
}

// An empty embryoPath or imagePath means not given, which parseRenderOptions refuses. An empty
// texturePath or an unset method is allowed and makes render skip that step.
struct RenderOptions {
    std::string embryoPath;
    std::string imagePath;
    int size = defaultImageSize;
    std::string texturePath;
    std::optional<TextureMethod> method;
};

// False when --help was asked for; raises UsageError for anything it cannot take.
bool parseRenderOptions(const std::vector<std::string>& args, RenderOptions& options)
{
    Arguments in(args);
    // Arguments are taken from left to right and the first decisive one ends the loop: --help
    // ahead of an unknown option still returns false, while behind it the error comes first.
    while (!in.done()) {
        const std::string arg = in.next();
        if (arg == "--help" || arg == "-h")
            return false;
        if (arg == "--size")
            options.size = static_cast<int>(parseInteger(in.value(arg), arg, minimumImageSize, maximumImageSize));
        else if (arg == "-o" || arg == "--output")
            options.imagePath = in.pathValue(arg);
        else if (arg == "--texture")
            options.texturePath = in.pathValue(arg);
        else if (arg == "--texture-method")
            options.method = parseTextureMethod(in.value(arg), arg);
        else if (!arg.empty() && arg[0] == '-')
            throw UsageError("unknown option " + arg);
        else if (!options.embryoPath.empty())
            throw UsageError("render takes one embryo file");
        else
            options.embryoPath = arg;
    }
    // These checks wait for the end of the loop because the options and the embryo file may come
    // in any order.
    if (options.embryoPath.empty())
        throw UsageError("render needs an embryo file");
    if (options.imagePath.empty())
        throw UsageError("render needs -o IMAGE");
    return true;
}

void render(const RenderOptions& options)
{
    // Inventor has to be initialised before the first node is created.
    SoDB::init();
    auto* root = new SoSeparator;
    HeadlessView view(root); // holds the root until the picture is saved
    SceneNodes nodes;
    openForDisplay(options.embryoPath, *root, nodes);
    if (!options.texturePath.empty()) {
        // The desktop's file dialog only offers files that exist; a path typed on the command
        // line may name none, which is said so rather than called an invalid image.
        std::FILE* picture = std::fopen(options.texturePath.c_str(), "rb");
        if (picture == nullptr)
            throw TextError("cannot open " + options.texturePath + ": " + std::strerror(errno));
        // The file was opened only as a test; loadTexture gets the path and reads the picture from
        // there.
        std::fclose(picture);
        loadTexture(*nodes.texture, options.texturePath);
    }
    if (options.method) {
        // With 0, applyTextureMethod would take child 0 of root for an earlier method node and
        // remove it, so the opened scene would lose its first node. With 1 it only inserts.
        int noTextureCoordinateNode = 1;
        applyTextureMethod(*root, *options.method, noTextureCoordinateNode);
    }
    saveViewImage(view, options.size, options.imagePath);
}
} // namespace

// Both lambdas hold options by reference: what parsing writes there is what render reads, so
// options has to live until the call returns.
int renderCommand(const std::vector<std::string>& args)
{
    RenderOptions options;
    return runImageCommand(
        "render", usageText(), [&] { return parseRenderOptions(args, options); }, [&] { render(options); },
        options.imagePath);
}
