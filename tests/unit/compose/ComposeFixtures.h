// The background embryo files grown by the test set-up, and a shape source that records which
// files were asked for and hands out small cubes in their place.
#pragma once

#include "compose/EmbryoShapes.h"
#include "compose/HeldNode.h"

#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTexture2.h>

#include <set>
#include <string>
#include <vector>

// embryo.1.obj .. embryo.count.obj of the grown background embryos, in that order.
inline std::vector<std::string> backgroundFiles(int count = KELMORA_BACKGROUND_COUNT)
{
    std::vector<std::string> paths;
    for (int seed = 1; seed <= count; ++seed)
        paths.push_back(std::string(KELMORA_BACKGROUND_EMBRYOS) + "/embryo." + std::to_string(seed) + ".obj");
    return paths;
}

// Names that are never read by a source that records: "embryo-0" .. "embryo-<count-1>".
inline std::vector<std::string> namedPaths(int count)
{
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i)
        paths.push_back("embryo-" + std::to_string(i));
    return paths;
}

// Reads no file: every shape is a small cube, red for the paths marked red. Keeps a reference on
// every shape it made, so a test can see whether the graphs it went into let go of it.
class RecordingShapes : public EmbryoShapes {
public:
    ~RecordingShapes() override
    {
        for (SoSeparator* shape : made)
            shape->unref();
    }

    SoSeparator* shapeOf(const std::string& path) override
    {
        asked.push_back(path);
        auto* shape = new SoSeparator;
        shape->setName("shapenode");
        if (red.count(path)) {
            auto* material = new SoMaterial;
            material->diffuseColor.setValue(1.0f, 0.0f, 0.0f);
            shape->addChild(material);
        }
        auto* cube = new SoCube;
        cube->width = cube->height = cube->depth = 0.5f;
        shape->addChild(cube);
        shape->ref();
        made.push_back(shape);
        return shape;
    }

    std::vector<std::string> asked;
    std::vector<SoSeparator*> made;
    std::set<std::string> red;
};

// The texture's image as bytes, with its size and components.
struct TextureImage {
    int width = 0;
    int height = 0;
    int components = 0;
    std::vector<unsigned char> bytes;

    bool operator==(const TextureImage& other) const
    {
        return width == other.width && height == other.height && components == other.components && bytes == other.bytes;
    }
};

inline TextureImage imageOf(const SoTexture2& texture)
{
    SbVec2s size;
    int components = 0;
    const unsigned char* pixels = texture.image.getValue(size, components);
    TextureImage image{size[0], size[1], components, {}};
    if (pixels)
        image.bytes.assign(pixels, pixels + static_cast<std::size_t>(size[0]) * size[1] * components);
    return image;
}
