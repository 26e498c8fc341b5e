// Option values shared by the commands that make textures and scenes: the generator seed, a
// texture size, a texture-coordinate method, and progress lines for a composition.
#pragma once

#include "compose/SceneComposition.h"
#include "compose/TextureMethods.h"

#include <chrono>
#include <cstdint>
#include <string>

// A generator state for --seed: any 32-bit value, written signed or unsigned.
uint32_t parseSeed(const std::string& text, const std::string& option);
// WIDTHxHEIGHT, each from 16 to 1024, as the texture size box takes them.
void parseTextureSize(const std::string& text, const std::string& option, int& width, int& height);
// One of default, spherical, plane, cubical, cylindrical, environment.
TextureMethod parseTextureMethod(const std::string& text, const std::string& option);
// "default|spherical|plane|cubical|cylindrical|environment"
std::string textureMethodChoices();

// Progress of a composition on stderr, one line per embryo, when stderr is a terminal.
class CliCompositionProgress : public CompositionProgress {
public:
    explicit CliCompositionProgress(bool quiet);
    void begin(const std::string& text, int steps) override;
    void step() override;
    void end() override {}

private:
    bool show_;
    std::string text_;
    int steps_ = 0;
    int done_ = 0;
    std::chrono::steady_clock::time_point start_;
};
