// Triangle and cell normals from the current positions, and the flat display arrays that the
// shape node is built from.
#include "model/embryos.h"

void embryos::recomputeNormals()
{
    for (int i = 0; i < cellCount; ++i)
        cell(i).normal = CVector();

    for (triangle& t : triangles) {
        const CVector pa = cell(t.vertex1).position();
        const CVector pb = cell(t.vertex2).position();
        const CVector pc = cell(t.vertex3).position();
        CVector u = pa - pb;
        CVector w = pb - pc;
        u.normalize();
        w.normalize();
        t.normal = u.cross(w);
        t.normal.normalize();
        // Unweighted: every triangle adds its unit normal once to each corner.
        for (short corner : {t.vertex1, t.vertex2, t.vertex3}) {
            CVector& n = cell(corner).normal;
            n.x += t.normal.x;
            n.y += t.normal.y;
            n.z += t.normal.z;
        }
    }

    for (int i = 0; i < cellCount; ++i)
        cell(i).normal.normalize();
}

void embryos::refreshDisplayArrays()
{
    refreshTriangleDisplay();
    refreshCellDisplay(0, cellCount);
}

void embryos::refreshTriangleDisplay()
{
    triangleCount = static_cast<int32_t>(triangles.size());
    const std::size_t n = static_cast<std::size_t>(cellCount);
    // resize keeps the capacity, so a refresh after every growth step does not reallocate.
    points.resize(n);
    diffuseColors.resize(n);
    specularColors.resize(n);
    ambientColors.resize(n);

    // An index of another length cannot be the list's, whoever wrote it.
    const std::size_t indexLength = 4 * static_cast<std::size_t>(triangleCount);
    if (triangleIndexCurrent_ && coordIndex.size() == indexLength)
        return;
    coordIndex.resize(indexLength);
    std::size_t k = 0;
    for (const triangle& t : triangles) {
        coordIndex[k++] = t.vertex1;
        coordIndex[k++] = t.vertex2;
        coordIndex[k++] = t.vertex3;
        coordIndex[k++] = -1;
    }
    triangleIndexCurrent_ = true;
}

bool embryos::triangleDisplayCurrent() const
{
    const std::size_t n = static_cast<std::size_t>(cellCount);
    return triangleCount == static_cast<int32_t>(triangles.size()) && points.size() == n && diffuseColors.size() == n &&
           specularColors.size() == n && ambientColors.size() == n && triangleIndexCurrent_ &&
           coordIndex.size() == 4 * static_cast<std::size_t>(triangleCount);
}

void embryos::refreshCellDisplay(int first, int last)
{
    for (std::size_t i = static_cast<std::size_t>(first); i < static_cast<std::size_t>(last); ++i) {
        const CVertexStruct& c = cells[i];
        points[i].setValue(c.x, c.y, c.z);
        diffuseColors[i].setValue(static_cast<float>(c.channel1 / 255.0), static_cast<float>(c.channel2 / 255.0),
                                  static_cast<float>(c.channel3 / 255.0));
        specularColors[i].setValue(1.0f, 1.0f, 1.0f);
        ambientColors[i].setValue(0.5f, 0.5f, 0.5f);
    }
}
