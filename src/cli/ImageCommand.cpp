#include "ImageCommand.h"

#include "UsageError.h"

#include "model/TextError.h"
#include "render/ImageSave.h"
#include "render/scene/HeadlessView.h"

#include <Inventor/SbViewportRegion.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>

namespace {
// What follows the last dot of the file name, in lower case, as the image save reads it.
std::string extensionOf(const std::string& path)
{
    const std::string name = std::filesystem::path(path).filename().string();
    const std::size_t dot = name.rfind('.');
    std::string extension = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

// Checked before the work, which may take long, and said in the command line's terms: the
// encoder would call a folder, or a name without an image extension, an unsupported format.
void checkImageTarget(const std::string& imagePath)
{
    std::error_code ec;
    if (std::filesystem::is_directory(imagePath, ec))
        throw TextError("cannot write " + imagePath + ": it is a folder; give the image's file name, for example " +
                        (std::filesystem::path(imagePath) / "image.png").string());
    const std::string extension = extensionOf(imagePath);
    std::string known;
    for (const ImageFormat& format : imageSaveFormats()) {
        for (const std::string& name : format.extensions) {
            if (name == extension)
                return;
            known += " ." + name;
        }
    }
    throw TextError("cannot write " + imagePath + ": " +
                    (extension.empty() ? std::string("the name has no extension") : "." + extension + " names no image format") +
                    " (the extension chooses the format:" + known + ")");
}
} // namespace

int runImageCommand(const char* name, const std::string& usage, const std::function<bool()>& parse,
                    const std::function<void()>& work, const std::string& imagePath)
{
    try {
        if (!parse()) {
            std::cout << usage;
            return 0;
        }
    } catch (const UsageError& error) {
        std::cerr << "kelmora-cli " << name << ": " << error.what() << "\n" << usage;
        return 2;
    }
    try {
        checkImageTarget(imagePath);
        work();
    } catch (const TextError& error) {
        std::cerr << "kelmora-cli " << name << ": " << error.what() << "\n";
        return 1;
    }
    std::cout << imagePath << "\n";
    return 0;
}

void saveViewImage(HeadlessView& view, int size, const std::string& path)
{
    const SbViewportRegion viewport(static_cast<short>(size), static_cast<short>(size));
    saveSceneImage(view.prepare(viewport), size, path);
}
