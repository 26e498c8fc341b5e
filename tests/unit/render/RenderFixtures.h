// Small scenes and pixel helpers shared by the render tests.
#pragma once

#include <Inventor/SoDB.h>
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTranslation.h>

#include <cstddef>
#include <vector>

struct Rgb {
    int r, g, b;
};

// Pixel (x, y) of a bottom-up RGB buffer, y counted from the bottom row.
inline Rgb pixelAt(const std::vector<unsigned char>& buffer, int width, int x, int y)
{
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    return {buffer[i], buffer[i + 1], buffer[i + 2]};
}

inline bool isRed(Rgb p)
{
    return p.r >= 200 && p.g <= 10 && p.b <= 10;
}
inline bool isGreen(Rgb p)
{
    return p.g >= 200 && p.r <= 10 && p.b <= 10;
}
inline bool isBlack(Rgb p)
{
    return p.r == 0 && p.g == 0 && p.b == 0;
}

// A root like a document's: camera at (0, 0, 8) looking at the origin, a red cube above the
// centre and a green one below it. No light: the headless view adds the headlight.
inline SoSeparator* redAboveGreenRoot()
{
    SoDB::init();
    auto* root = new SoSeparator;
    auto* camera = new SoPerspectiveCamera;
    camera->position.setValue(0, 0, 8);
    root->addChild(camera);
    const struct {
        float y;
        float r, g, b;
    } cubes[] = {{1.5f, 1, 0, 0}, {-1.5f, 0, 1, 0}};
    for (const auto& c : cubes) {
        auto* part = new SoSeparator;
        auto* place = new SoTranslation;
        place->translation.setValue(0, c.y, 0);
        auto* material = new SoMaterial;
        material->diffuseColor.setValue(c.r, c.g, c.b);
        part->addChild(place);
        part->addChild(material);
        part->addChild(new SoCube);
        root->addChild(part);
    }
    return root;
}
