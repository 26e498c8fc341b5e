// The literal refresh, kept as the reference for the one that keeps an unchanged triangle index:
// every array rebuilt from the cells and the triangle list.
#include "model/embryos.h"

void referenceRefreshDisplayArrays(embryos& e)
{
    e.triangleCount = static_cast<int32_t>(e.triangles.size());
    const std::size_t n = static_cast<std::size_t>(e.cellCount);
    e.points.assign(n, SbVec3f(0.0f, 0.0f, 0.0f));
    e.diffuseColors.assign(n, SbColor(0.0f, 0.0f, 0.0f));
    e.specularColors.assign(n, SbColor(0.0f, 0.0f, 0.0f));
    e.ambientColors.assign(n, SbColor(0.0f, 0.0f, 0.0f));
    e.coordIndex.assign(4 * static_cast<std::size_t>(e.triangleCount), 0);

    for (std::size_t i = 0; i < n; ++i) {
        const CVertexStruct& c = e.cells[i];
        e.points[i].setValue(c.x, c.y, c.z);
        e.diffuseColors[i].setValue(static_cast<float>(c.channel1 / 255.0), static_cast<float>(c.channel2 / 255.0),
                                    static_cast<float>(c.channel3 / 255.0));
        e.specularColors[i].setValue(1.0f, 1.0f, 1.0f);
        e.ambientColors[i].setValue(0.5f, 0.5f, 0.5f);
    }

    std::size_t k = 0;
    for (const triangle& t : e.triangles) {
        e.coordIndex[k++] = t.vertex1;
        e.coordIndex[k++] = t.vertex2;
        e.coordIndex[k++] = t.vertex3;
        e.coordIndex[k++] = -1;
    }
}
