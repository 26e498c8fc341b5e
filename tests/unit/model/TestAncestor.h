// Shared set-up for tests that start from the built-in icosahedron.
#pragma once

#include "model/embryos.h"

#include <memory>
#include <string>

inline std::string shippedAncestorPath()
{
    return std::string(KELMORA_SHIPPED_DATA) + "/indexed_icosa";
}

inline std::string testDataPath(const std::string& name)
{
    return std::string(KELMORA_TEST_DATA) + "/" + name;
}

// The seed shows up in the header of a file written from this embryo. prepareGrowth comes before
// the reader because the cell array is null until it has run.
inline std::unique_ptr<embryos> loadIcosahedron(int seed = 1)
{
    auto e = std::make_unique<embryos>();
    e->seed = seed;
    e->prepareGrowth();
    e->readDefaultAncestor(shippedAncestorPath());
    return e;
}
