// A composed scene: one foreground embryo at the centre and 21 background embryos picked at
// random behind it in rings and layers, each wearing its own texture photographed from the
// background list.
#pragma once

#include <Inventor/SbVec3f.h>

#include <array>
#include <string>
#include <vector>

class EmbryoShapes;
class SoSeparator;

constexpr int sceneEmbryoCount = 22;
// Every texture of a composed scene has this width and height.
constexpr int sceneTextureSize = 512;

// Where the scene's embryos stand: row 0 the foreground embryo, then the background places.
extern const std::array<SbVec3f, sceneEmbryoCount> sceneLayout;

// What a composition reports while it runs: one step per embryo placed.
class CompositionProgress {
public:
    virtual ~CompositionProgress() = default;
    virtual void begin(const std::string& text, int steps) = 0;
    // An embryo has been placed; a desktop host lets the window repaint here.
    virtual void step() = 0;
    // Called however the composition ends, also when it ends with an error.
    virtual void end() = 0;
};

// Appends camera (0,0,8), shape hints, a directional light (x, -1, -1), the grey material and
// complexity to root. x = (r - 10) / 10 with r = nextRandom mod 21: one draw.
void appendSceneSettings(SoSeparator& root);

// Shuffles the background list (8 x its size draws), then appends one separator per embryo:
// its own texture synthesised at 512 x 512 from the background list, a translation to its
// sceneLayout place and its shape. Place 0 holds the foreground embryo, place P the background
// file at entry P of the order. A texture whose rendering fails stays without an image. Raises
// the reader's error for a file it cannot read, leaving the separators added so far in root.
void composeEmbryos(SoSeparator& root, const std::vector<std::string>& background, const std::string& foreground,
                    EmbryoShapes& shapes, CompositionProgress& progress);

// The whole scene into an empty root, as the desktop makes it when no dialog intervenes:
// appendSceneSettings, then composeEmbryos. checkBackgroundCount first.
void composeScene(SoSeparator& root, const std::vector<std::string>& background, const std::string& foreground,
                  EmbryoShapes& shapes, CompositionProgress& progress);
