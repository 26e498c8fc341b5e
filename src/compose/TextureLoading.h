// An ordinary picture as a texture image, in place of a synthesised one.
#pragma once

#include <string>

class SoTexture2;

// Sets the texture's image to the picture in the file: its width and height, 3 components, buffer
// row y holding picture row y counted from the top. Raises TextError "Not a valid image type"
// when the file cannot be decoded, or a message naming the limit when the picture is too large
// for a texture; the texture is then untouched. A second picture replaces the first whole.
void loadTexture(SoTexture2& texture, const std::string& path);
