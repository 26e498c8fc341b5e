/*
 * Reads a picture file and puts it into a texture node, checking the size before the node is
 * touched.
 */
#include "compose/TextureLoading.h"

#include "model/TextError.h"
#include "render/ImageLoad.h"

#include <Inventor/SbVec2s.h>
#include <Inventor/nodes/SoTexture2.h>

#include <limits>

void loadTexture(SoTexture2& texture, const std::string& path)
{
    const RgbPicture picture = readPicture(path);
    // The texture's size is stored in 16-bit fields.
    constexpr int largest = std::numeric_limits<short>::max();
    // A side of 32767 still fits; 32768 would not survive the cast to short below.
    if (picture.width > largest || picture.height > largest)
        throw TextError("The picture is " + std::to_string(picture.width) + " x " + std::to_string(picture.height) +
                        " pixels; a texture can be at most " + std::to_string(largest) + " pixels wide and high.");
    // The field copies the pixels, so picture may go when the function returns.
    texture.image.setValue(SbVec2s(static_cast<short>(picture.width), static_cast<short>(picture.height)), 3,
                           picture.topDownRgb.data());
}
