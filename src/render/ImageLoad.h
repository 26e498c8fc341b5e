// Reading picture files through the image library: the formats it decodes, as a file dialog
// filter, and a picture's pixels as red, green and blue bytes.
#pragma once

#include <string>
#include <vector>

// A decoded picture: rows from the top row down, each from the left edge to the right, 3 bytes
// a pixel in the order red, green, blue. Alpha and palettes are resolved to those three.
struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> topDownRgb;
};

// "Image files (*.bmp *.gif *.jpg ...);;BMP (*.bmp);;..." over every format the library reads.
std::string imageLoadFilter();

// Raises TextError "Not a valid image type" when the file cannot be decoded.
RgbPicture readPicture(const std::string& path);
