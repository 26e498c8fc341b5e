// How a texture is wrapped onto the embryos of a document: a texture-coordinate node at the very
// front of the document's root governs every shape drawn after it. Choosing another method
// replaces that node; the root never holds more than one.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

class SoSeparator;

enum class TextureMethod { defaultCoordinates, spherical, plane, cubical, cylindrical, environment };

// The command line names: default, spherical, plane, cubical, cylindrical, environment.
const std::vector<std::pair<TextureMethod, std::string>>& textureMethodNames();
std::optional<TextureMethod> textureMethodNamed(const std::string& name);

// Removes the previous method's node from index 0 of root unless noTextureCoordinateNode is 1,
// inserts the method's node at index 0 and sets noTextureCoordinateNode to 0. The plane method
// maps x to s and y to t.
void applyTextureMethod(SoSeparator& root, TextureMethod method, int& noTextureCoordinateNode);
