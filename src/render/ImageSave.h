// Saving a rendering of a scene as a square image file whose format follows the file's
// extension, and the file-type choices offered for it.
#pragma once

#include <string>
#include <vector>

class QImage;
class SoNode;

constexpr int minimumImageSize = 128;
constexpr int maximumImageSize = 2500;
constexpr int defaultImageSize = 512;

// One file type the image save can write.
struct ImageFormat {
    std::string description;             // "JPEG"
    std::vector<std::string> extensions; // {"jpg", "jpeg"}, the first one is the usual one
};

// Every format that really saves, BMP, JPEG, GIF and PNG first, then the image library's other
// writable formats in its order; icon formats are left out.
std::vector<ImageFormat> imageSaveFormats();
// The same list as a file dialog filter: "BMP (*.bmp);;JPEG (*.jpg *.jpeg);;...".
std::string imageSaveFilter();
// The path as typed in the save dialog, with the extension of the chosen filter entry
// (1 "bmp", 2 "jpg", 3 "gif", 4 "png", counted from 1) appended when the name has none.
std::string withFilterExtension(const std::string& path, int filterPosition);

// Saves image to path in the format its extension names (GIF through our own encoder). The
// picture is encoded in memory and then written under a temporary name that takes path's name
// only once every byte is on disk, so a full disk or any other failure leaves an older file at
// path as it was. Raises TextError naming the path and the reason ("No space left on device").
void saveImage(const std::string& path, const QImage& image);

// Saves a size x size rendering (rows bottom-up, 3 bytes a pixel red, green, blue) upright to
// path, as saveImage does.
void saveRendering(const std::string& path, const std::vector<unsigned char>& bottomUpRgb, int size);
// The same for a width x height rendering.
void saveRendering(const std::string& path, const std::vector<unsigned char>& bottomUpRgb, int width, int height);

// Renders scene (with its own camera and lights) into a size x size picture on black and saves
// it as saveRendering does. Raises TextError when the size is outside 128 .. 2500 or the scene
// cannot be rendered or saved.
void saveSceneImage(SoNode* scene, int size, const std::string& path);
