#include "compose/EmbryoShapes.h"

#include "model/embryos.h"

#include <Inventor/nodes/SoSeparator.h>

SoSeparator* FreshEmbryoShapes::shapeOf(const std::string& path)
{
    SoSeparator* shape = nullptr;
    {
        embryos shown;
        shown.readForDisplay(path);
        shown.buildShapeNode(0);
        shape = shown.shapeRoot;
        shape->ref();
    }
    // The embryo has let go of its shape; the caller's graph takes it over.
    shape->unrefNoDelete();
    return shape;
}

CachedEmbryoShapes::CachedEmbryoShapes() = default;
CachedEmbryoShapes::~CachedEmbryoShapes() = default;

SoSeparator* CachedEmbryoShapes::shapeOf(const std::string& path)
{
    auto found = read_.find(path);
    if (found == read_.end()) {
        auto shown = std::make_unique<embryos>();
        shown->readForDisplay(path);
        found = read_.emplace(path, std::move(shown)).first;
    }
    // Each call builds new nodes; the embryo keeps a reference only on the newest ones.
    found->second->buildShapeNode(0);
    return found->second->shapeRoot;
}
