// The embryo file: a Wavefront OBJ file whose comment lines carry the growth record and every
// cell's neighbour list. One writer, and readers for growth (ancestor) and for display.
#include "model/AncestorQuestion.h"
#include "model/AtomicFile.h"
#include "model/EmbryoFileError.h"
#include "model/EmbryoFileHeader.h"
#include "model/TokenReader.h"
#include "model/embryos.h"

#include <charconv>
#include <vector>

namespace {
// Spelled out so that the line ends do not depend on the platform.
const char* const crlf = "\r\n";

// General notation with 6 significant digits, independent of the process locale.
void appendNumber(std::string& out, double value)
{
    // The longest result at this precision, such as -1.23457e+308, has 13 characters, so the
    // buffer suffices and the error code needs no test.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    out.append(buffer, result.ptr);
}

// "<keyword> x y z" and the line end.
void appendVectorLine(std::string& out, const char* keyword, double x, double y, double z)
{
    out += keyword;
    for (double value : {x, y, z}) {
        out += ' ';
        appendNumber(out, value);
    }
    out += crlf;
}

void appendHeaderLine(std::string& out, const char* label, long value)
{
    out += label;
    out += std::to_string(value);
    out += crlf;
}

constexpr std::size_t embryoLineLimit = 8000;

// The largest cell count an ancestor may bring: divisions must stay inside the cell array.
constexpr long maxAncestorCells = embryos::cellCapacity - 1;

// The check comes before callers narrow the value, so an index that is too large is reported and
// does not wrap onto another cell. Face corners arrive already reduced by one: a corner 0 in the
// file is reported as -1.
long cellIndex(TokenReader& in, long value, long cellCount, const char* what)
{
    if (value < 0 || value >= cellCount)
        in.fail(std::string(what) + " " + std::to_string(value) + " is outside 0 .. " + std::to_string(cellCount - 1));
    return value;
}
} // namespace

// Builds the complete text in memory and hands it to writeFileAtomically in one piece. After the
// header both readers take the lines by position and ignore the keywords, so the order is part of
// the format: position and neighbour line cell by cell, then the normals, then the faces.
int embryos::write(const std::string& path) const
{
    std::string out;
    // An estimate that only saves reallocations; longer text still fits. For 12 cells and 20
    // triangles it is 1440 + 480 + 512 = 2432 bytes.
    out.reserve(static_cast<std::size_t>(cellCount) * 120 + triangles.size() * 24 + 512);
    appendHeaderLine(out, "# seed number: ", seed);
    appendHeaderLine(out, "# No. of Cycles in Threhold Growth: ", cycles.thresholdCycles);
    appendHeaderLine(out, "# No. of Cycles in Interaction Growth: ", cycles.interactionCycles);
    appendHeaderLine(out, "# No. of Cycles in Hydro PCD: ", cycles.hydroPcdCycles);
    appendHeaderLine(out, "# No. of Cycles in Hydro Interaction PCD: ", cycles.hydroInteractionPcdCycles);
    appendHeaderLine(out, "# No. of Cycles in Shrinkage PCD: ", cycles.shrinkagePcdCycles);
    appendHeaderLine(out, "# No. of Cycles in Shrinkage Interaction PCD: ", cycles.shrinkageInteractionPcdCycles);
    out += "# Ancestor Name: " + ancestorName + crlf;
    appendHeaderLine(out, "# vertex no: ", cellCount);
    // Counted from the list itself, so the header agrees with the face lines written below.
    appendHeaderLine(out, "# triangles no: ", static_cast<long>(triangles.size()));

    for (int i = 0; i < cellCount; ++i) {
        const CVertexStruct& c = cell(i);
        appendVectorLine(out, "v", c.x, c.y, c.z);
        // The count comes first because readAncestor uses it to know how many indices follow.
        out += "#neighbors: " + std::to_string(c.neighbors.size());
        for (short n : c.neighbors)
            out += " " + std::to_string(n);
        out += crlf;
    }
    for (int i = 0; i < cellCount; ++i) {
        const CVector& n = cell(i).normal;
        appendVectorLine(out, "vn", n.x, n.y, n.z);
    }
    for (const triangle& t : triangles) {
        // OBJ numbers vertices from 1 and the cells count from 0, so the triangle 0, 1, 2 is
        // written as f 1 2 3. The readers subtract the one again.
        out += "f " + std::to_string(t.vertex1 + 1) + " " + std::to_string(t.vertex2 + 1) + " " +
               std::to_string(t.vertex3 + 1) + crlf;
    }

    writeFileAtomically(path, out);
    return 1;
}

int embryos::readAncestor(const std::string& path, AncestorQuestion& question)
{
    if (!cells)
        throw TextError("the embryo must be prepared before its ancestor is read");
    TokenReader in(path);
    return readAncestor(in, question);
}

// Starts the embryo from the positions, neighbours and faces of an earlier one. The file's normals
// are skipped, morphogens and parents are reset by startAsAncestorCell, and the embryo's own seed
// and cycle counts stay as they are.
int embryos::readAncestor(TokenReader& in, AncestorQuestion& question)
{
    if (!cells)
        throw TextError("the embryo must be prepared before its ancestor is read");
    const EmbryoFileHeader header = readEmbryoFileHeader(in);
    const long ancestorSeed = header.seed;
    const long fileCells = header.cellCount;
    const long fileTriangles = header.triangleCount;
    // At least one cell is needed, as the source draws take a random number modulo cellCount.
    if (fileCells <= 0)
        in.fail("the vertex count " + std::to_string(fileCells) + " must be at least 1");
    if (fileCells > maxAncestorCells)
        in.fail("the vertex count " + std::to_string(fileCells) + " is more than the " +
                std::to_string(maxAncestorCells) + " cells an embryo can hold");
    if (fileTriangles < 0)
        in.fail("the triangle count " + std::to_string(fileTriangles) + " is negative");

    // A large triangle count is only a matter for the question, not an error. It is asked before
    // any cell is read, so cancelling costs no reading and leaves the embryo unchanged.
    if (fileTriangles > largeAncestorTriangles) {
        const std::string text = "There are " + std::to_string(fileTriangles) + " triangles and " +
                                 std::to_string(fileCells) + " vertices\n" +
                                 " in the ancestor file, computation will be extremly slow.\n" +
                                 " Click Ok to continue or Cancel to abort. ";
        if (!question.confirmLargeAncestor(text))
            throw TextError("operation cancelled");
    }

    // Everything is read and checked before the embryo changes, so a bad file changes nothing.
    struct CellRecord {
        float x, y, z;
        CellList neighbors;
    };
    // Filled as the file is read, so that a header claiming more cells than the file holds costs
    // nothing.
    std::vector<CellRecord> records;
    for (long i = 0; i < fileCells; ++i) {
        CellRecord& r = records.emplace_back();
        in.token("a vertex line");
        r.x = in.singleFloat("a vertex position");
        r.y = in.singleFloat("a vertex position");
        r.z = in.singleFloat("a vertex position");
        in.token("a neighbour line");
        const long count = in.integer("a neighbour count");
        if (count < 0)
            in.fail("the neighbour count " + std::to_string(count) + " is negative");
        // The file's order is kept, because neighbour lists are accessed by position.
        for (long k = 0; k < count; ++k)
            r.neighbors.push_back(
                static_cast<short>(cellIndex(in, in.integer("a neighbour index"), fileCells, "the neighbour index")));
    }
    // One skip more than there are cells: the first finishes the last neighbour line, whose
    // numbers were read but not its end, and the others pass the normals. With 12 cells that makes
    // 13.
    for (long i = 0; i < fileCells + 1; ++i)
        in.skipLine(embryoLineLimit);
    TriangleList faces;
    for (long t = 0; t < fileTriangles; ++t) {
        in.token("a face line");
        const short a =
            static_cast<short>(cellIndex(in, in.integer("a face corner") - 1, fileCells, "the face corner"));
        const short b =
            static_cast<short>(cellIndex(in, in.integer("a face corner") - 1, fileCells, "the face corner"));
        const short c =
            static_cast<short>(cellIndex(in, in.integer("a face corner") - 1, fileCells, "the face corner"));
        // The corner order is taken from the file as it stands; unlike the default ancestor, faces
        // are not turned outward here.
        faces.emplace_back(a, b, c);
    }

    // The name comes from the seed in the header, not from the path: seed 42 gives seed.42.obj
    // whatever the file was called.
    ancestorName = "seed." + std::to_string(ancestorSeed) + ".obj";
    cellCount = static_cast<int32_t>(fileCells);
    triangleCount = static_cast<int32_t>(fileTriangles);
    for (int i = 0; i < cellCount; ++i) {
        CellRecord& r = records[static_cast<std::size_t>(i)];
        // The neighbour list is moved out of the record, which must not be used for it afterwards.
        cell(i).startAsAncestorCell(r.x, r.y, r.z, std::move(r.neighbors));
    }
    triangles = std::move(faces);
    noteTriangleEdit();

    recomputeNormals();
    refreshDisplayArrays();
    return 1;
}

int embryos::readForDisplay(const std::string& path, EmbryoFileHeader* header)
{
    TokenReader in(path);
    return readForDisplay(in, header);
}

// Fills only the drawing arrays, the counts and the seed. Cells and the triangle list are neither
// needed nor touched, so this also works on an embryo that was not prepared, and cellCount then
// describes the points and not the cells.
int embryos::readForDisplay(TokenReader& in, EmbryoFileHeader* header)
{
    const EmbryoFileHeader fileHeader = readEmbryoFileHeader(in);
    const long fileSeed = fileHeader.seed;
    const long fileCells = fileHeader.cellCount;
    const long fileTriangles = fileHeader.triangleCount;
    // Zero is accepted here, unlike in readAncestor: an empty file simply yields empty arrays.
    if (fileCells < 0 || fileTriangles < 0)
        in.fail("the vertex or triangle count is negative");
    if (fileCells > maxDisplayCells || fileTriangles > maxDisplayTriangles)
        in.fail("the file claims " + std::to_string(fileCells) + " vertices and " + std::to_string(fileTriangles) +
                " triangles; a file to show holds at most " + std::to_string(maxDisplayCells) + " and " +
                std::to_string(maxDisplayTriangles));

    // Filled as the file is read, so a header that claims more than the file holds allocates
    // nothing it cannot fill.
    std::vector<SbVec3f> filePoints;
    std::vector<SbVec3f> fileNormals;
    std::vector<int32_t> fileIndex;
    for (long i = 0; i < fileCells; ++i) {
        in.token("a vertex line");
        const float x = in.singleFloat("a vertex position");
        const float y = in.singleFloat("a vertex position");
        const float z = in.singleFloat("a vertex position");
        // The first skip ends the vertex line and the second passes the whole neighbour line, so
        // no extra skip is needed before the normals.
        in.skipLine(embryoLineLimit);
        in.skipLine(embryoLineLimit);
        filePoints.emplace_back(x, y, z);
    }
    for (long i = 0; i < fileCells; ++i) {
        in.token("a normal line");
        const float x = in.singleFloat("a normal");
        const float y = in.singleFloat("a normal");
        const float z = in.singleFloat("a normal");
        fileNormals.emplace_back(x, y, z);
    }
    for (long t = 0; t < fileTriangles; ++t) {
        in.token("a face line");
        for (int k = 0; k < 3; ++k)
            fileIndex.push_back(
                static_cast<int32_t>(cellIndex(in, in.integer("a face corner") - 1, fileCells, "the face corner")));
        // In Open Inventor's index lists -1 ends a face, so each triangle takes four entries: f 1
        // 2 3 becomes 0, 1, 2, -1.
        fileIndex.push_back(-1);
    }

    // Nothing was assigned until here, so a file that fails to read leaves the shown embryo
    // intact. The seed is taken over as the embryo's own, whereas readAncestor only puts it in the
    // name.
    seed = static_cast<int32_t>(fileSeed);
    cellCount = static_cast<int32_t>(fileCells);
    triangleCount = static_cast<int32_t>(fileTriangles);
    points = std::move(filePoints);
    normals = std::move(fileNormals);
    coordIndex = std::move(fileIndex);
    noteTriangleEdit();
    // The caller may pass null when it does not want the header. It is filled last, so a failed
    // read leaves the caller's copy unchanged.
    if (header)
        *header = fileHeader;
    return 1;
}
