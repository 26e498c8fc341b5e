#include "ImageCommand.h"

#include "UsageError.h"

#include "model/TextError.h"
#include "render/ImageSave.h"
#include "render/scene/HeadlessView.h"

#include <Inventor/SbViewportRegion.h>

#include <filesystem>
#include <iostream>

namespace {
// Checked before the work, which may take long: the encoder would call a folder a file of no
// known image format.
void refuseFolder(const std::string& imagePath)
{
    std::error_code ec;
    if (std::filesystem::is_directory(imagePath, ec))
        throw TextError("cannot write " + imagePath + ": it is a folder; give the image's file name, for example " +
                        (std::filesystem::path(imagePath) / "image.png").string());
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
        refuseFolder(imagePath);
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
