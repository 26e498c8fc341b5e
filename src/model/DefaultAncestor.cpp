// Reads the built-in ancestor: the icosahedron data file, with each face oriented outward.
#include "model/EmbryoFileError.h"
#include "model/TokenReader.h"
#include "model/embryos.h"

#include <array>

namespace {
constexpr int icosaCells = 12;
constexpr int icosaTriangles = 20;
constexpr int icosaNeighbours = 5;
// Lines of the data file are skipped at most this many characters at a time.
constexpr std::size_t icosaLineLimit = 64;

short icosaIndex(TokenReader& in, long value)
{
    if (value < 0 || value >= icosaCells)
        in.fail("cell index " + std::to_string(value) + " is outside 0 .. 11");
    return static_cast<short>(value);
}
} // namespace

int embryos::readDefaultAncestor(const std::string& path)
{
    // Tested here as well as in the overload, so an unprepared embryo is reported before a reader
    // is made for the path.
    if (!cells)
        throw TextError("the embryo must be prepared before its ancestor is read");
    TokenReader in(path);
    return readDefaultAncestor(in);
}

int embryos::readDefaultAncestor(TokenReader& in)
{
    if (!cells)
        throw TextError("the embryo must be prepared before its ancestor is read");

    // The file is read into local records and faces, and the embryo is changed only after the last
    // read and the last normalize. A failure halfway therefore leaves it as it was.
    struct CellRecord {
        float x, y, z;
        std::array<short, icosaNeighbours> neighbors;
    };
    std::array<CellRecord, icosaCells> records{};
    for (int i = 0; i < 4; ++i)
        in.skipLine(icosaLineLimit);
    for (CellRecord& r : records) {
        r.x = in.singleFloat("a cell position");
        r.y = in.singleFloat("a cell position");
        r.z = in.singleFloat("a cell position");
        in.skipLine(icosaLineLimit);
        in.token("a neighbour record");
        for (short& n : r.neighbors)
            n = icosaIndex(in, in.integer("a neighbour index"));
    }
    for (int i = 0; i < 4; ++i)
        in.skipLine(icosaLineLimit);
    in.token("the face heading");
    // Both heading tokens are passed over unchecked.
    in.token("the face heading");

    // Orient each face so that its normal points away from the origin, keeping its first corner.
    TriangleList faces;
    for (int f = 0; f < icosaTriangles; ++f) {
        const short a = icosaIndex(in, in.leadingInteger("a face corner"));
        const short b = icosaIndex(in, in.leadingInteger("a face corner"));
        const short c = icosaIndex(in, in.leadingInteger("a face corner"));
        // The fourth field of a face record is read and dropped.
        in.token("a face record");
        const CellRecord& pa = records[static_cast<std::size_t>(a)];
        const CellRecord& pb = records[static_cast<std::size_t>(b)];
        const CellRecord& pc = records[static_cast<std::size_t>(c)];
        // The edges run from b to a and from c to b. The two reversals cancel in the cross
        // product, which is thus the normal of the order a, b, c.
        CVector u(double(pa.x) - pb.x, double(pa.y) - pb.y, double(pa.z) - pb.z);
        CVector w(double(pb.x) - pc.x, double(pb.y) - pc.y, double(pb.z) - pc.z);
        // Scaling does not change the sign tested below, but normalize throws if corner b
        // coincides with a or c, or if corner a lies at the origin.
        u.normalize();
        w.normalize();
        const CVector n = u.cross(w);
        CVector p(pa.x, pa.y, pa.z);
        p.normalize();
        // A negative product means the normal points towards the origin, and swapping b and c
        // reverses it. Corners (1,0,0), (0,1,0), (0,0,1) give a normal along (1,1,1) and a
        // positive product, so they stay; with the last two exchanged the product is negative and
        // they are swapped back.
        if (n.x * p.x + n.y * p.y + n.z * p.z < 0)
            faces.emplace_back(a, c, b);
        else
            faces.emplace_back(a, b, c);
    }

    ancestorName = "indexed_icosa (default)";
    triangleCount = icosaTriangles;
    cellCount = icosaCells;
    for (int i = 0; i < icosaCells; ++i) {
        const CellRecord& r = records[static_cast<std::size_t>(i)];
        cell(i).startAsAncestorCell(r.x, r.y, r.z, CellList(r.neighbors.begin(), r.neighbors.end()));
    }
    triangles = std::move(faces);
    noteTriangleEdit();

    // startAsAncestorCell leaves the cell's normal alone, so normals are computed anew once
    // positions and triangles are in place.
    recomputeNormals();
    refreshDisplayArrays();
    return 1;
}
