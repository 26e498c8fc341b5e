// A texture made by photographing a crowd of embryos: nineteen embryo files picked at random
// from a list are laid out in a fixed pattern under one grey material, lit, rendered off screen,
// and the picture becomes a texture node's image.
#pragma once

#include <Inventor/SbVec3f.h>

#include <array>
#include <string>
#include <vector>

class EmbryoShapes;
class OffscreenRenderer;
class SoTexture2;

constexpr int photographedEmbryos = 19;

// Where the picked embryos stand, in pick order: the centre, an inner ring, an outer ring and
// two rows behind.
extern const std::array<SbVec3f, photographedEmbryos> textureLayout;

// Picks the first 19 entries of a fresh selection order of paths (which advances the shared
// generator by 8 x paths.size() draws), renders them at width x height on grey and sets the
// picture, rows from the bottom as the renderer delivers them, 3 components, as the texture's
// image. False when the rendering failed; the texture is then untouched. A file that cannot be
// read raises the reader's error, the texture again untouched. Raises TextError when paths holds
// fewer than 19 files.
bool synthesize(const std::vector<std::string>& paths, SoTexture2& texture, int width, int height,
                EmbryoShapes& shapes);
// The same through the given renderer, which keeps its GL context from one synthesis to the next:
// a composition photographs 22 textures. Its viewport and background colour are set here.
bool synthesize(const std::vector<std::string>& paths, SoTexture2& texture, int width, int height, EmbryoShapes& shapes,
                OffscreenRenderer& renderer);
