// The shipped icosahedron and the default-ancestor reader's handling of its data file.
#include "TestAncestor.h"

#include "model/EmbryoFileError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace {
std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The unnamed stream is destroyed at the end of its statement, so the file is flushed and closed
// before a reader gets the path.
std::string writeTemp(const std::string& name, const std::string& text)
{
    const std::string path = ::testing::TempDir() + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// A missing search text is reported but not fatal: the text comes back unchanged, and the check on
// npos keeps string::replace from throwing.
std::string replaceFirst(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    EXPECT_NE(std::string::npos, at) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}
} // namespace

TEST(DefaultAncestor, IcosahedronHasOutwardUnitNormals)
{
    auto e = loadIcosahedron();
    EXPECT_EQ("indexed_icosa (default)", e->ancestorName);
    ASSERT_EQ(12, e->cellCount);
    ASSERT_EQ(20, e->triangleCount);
    ASSERT_EQ(20u, e->triangles.size());
    for (int i = 0; i < 12; ++i) {
        const CVertexStruct& c = e->cell(i);
        EXPECT_EQ(5u, c.neighbors.size());
        EXPECT_EQ(-1, c.parent1);
        const double r = std::sqrt(double(c.x) * c.x + double(c.y) * c.y + double(c.z) * c.z);
        EXPECT_NEAR(1.0, r, 1e-6);
        // The solid is symmetric about the origin, so the normal at a cell points the same way as
        // its position.
        EXPECT_NEAR(c.x / r, c.normal.x, 1e-6);
        EXPECT_NEAR(c.y / r, c.normal.y, 1e-6);
        EXPECT_NEAR(c.z / r, c.normal.z, 1e-6);
    }
    for (const triangle& t : e->triangles) {
        const CVertexStruct& a = e->cell(t.vertex1);
        // A face of the unit icosahedron lies about 0.79 from the centre, so an outward normal
        // gives about 0.79 here and an inward one about -0.79. One corner is enough, since all
        // three have the same distance along the normal.
        EXPECT_GT(t.normal.x * a.x + t.normal.y * a.y + t.normal.z * a.z, 0.5);
    }
}

// The order (2, 8, 0) would turn the same way round but start at another corner, so all three
// corners are compared, not just the winding.
TEST(DefaultAncestor, ClockwiseFaceIsReorientedKeepingItsFirstCorner)
{
    // The shipped file lists "0, 2, 8" counter-clockwise; given as "0, 8, 2" it must be stored
    // as (0, 2, 8) again.
    const std::string text = replaceFirst(readText(shippedAncestorPath()), "\n0, 2, 8, -1,", "\n0, 8, 2, -1,");
    auto e = std::make_unique<embryos>();
    e->prepareGrowth();
    e->readDefaultAncestor(writeTemp("clockwise_icosa", text));
    const triangle& first = e->triangles.front();
    EXPECT_EQ(0, first.vertex1);
    EXPECT_EQ(2, first.vertex2);
    EXPECT_EQ(8, first.vertex3);
}

TEST(DefaultAncestor, FaceTokensWithoutCommasReadTheSame)
{
    std::string text = readText(shippedAncestorPath());
    const std::size_t faces = text.find("faces: 20");
    std::string tail = text.substr(faces);
    // Commas become spaces instead of being dropped, so neighbouring numbers stay apart. The cell
    // records before the face count keep theirs.
    for (char& c : tail)
        if (c == ',')
            c = ' ';
    auto plain = std::make_unique<embryos>();
    plain->prepareGrowth();
    plain->readDefaultAncestor(writeTemp("plain_icosa", text.substr(0, faces) + tail));
    auto shipped = loadIcosahedron();
    EXPECT_EQ(shipped->coordIndex, plain->coordIndex);
}

// Builds one damaged copy of the shipped text. The name also goes into the temporary file name and
// the test name, where GoogleTest takes only letters, digits and underscores.
struct BrokenAncestor {
    const char* name;
    std::string (*make)(const std::string& shipped);
};

class DefaultAncestorErrors : public ::testing::TestWithParam<BrokenAncestor> {};

TEST_P(DefaultAncestorErrors, RaiseAnErrorNamingTheFileAndChangeNothing)
{
    const std::string path =
        writeTemp(std::string("broken_") + GetParam().name, GetParam().make(readText(shippedAncestorPath())));
    embryos e;
    e.prepareGrowth();
    try {
        e.readDefaultAncestor(path);
        FAIL() << "no error";
    } catch (const EmbryoFileError& error) {
        EXPECT_NE(std::string::npos, std::string(error.what()).find(path)) << error.what();
    }
    // The text cut in the faces still holds all twelve cells, yet none of them may be left in the
    // embryo.
    EXPECT_EQ(0, e.cellCount);
    EXPECT_TRUE(e.triangles.empty());
}

// With 12 cells the indices run from 0 to 11, so neighbour 12 is the first one out of range. The
// value -1 closes a face, so it must not pass as a corner.
INSTANTIATE_TEST_SUITE_P(
    Table, DefaultAncestorErrors,
    ::testing::Values(
        BrokenAncestor{"empty", [](const std::string&) { return std::string(); }},
        BrokenAncestor{"cut_in_cells", [](const std::string& s) { return s.substr(0, s.find("neighbours: 1 4")); }},
        BrokenAncestor{"cut_in_faces", [](const std::string& s) { return s.substr(0, s.size() - 20); }},
        BrokenAncestor{"word_for_position",
                       [](const std::string& s) {
                           return replaceFirst(s, "0.000000000 0.525731112 -0.85", "zero 0.525731112 -0.85");
                       }},
        BrokenAncestor{
            "neighbour_out_of_range",
            [](const std::string& s) { return replaceFirst(s, "neighbours: 2 8 4 6 10", "neighbours: 2 8 4 6 12"); }},
        BrokenAncestor{"face_out_of_range",
                       [](const std::string& s) { return replaceFirst(s, "\n0, 2, 8, -1,", "\n0, 2, 80, -1,"); }},
        BrokenAncestor{"negative_face_corner",
                       [](const std::string& s) { return replaceFirst(s, "\n0, 2, 8, -1,", "\n-1, 2, 8, -1,"); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DefaultAncestor, MissingFileIsNotFound)
{
    embryos e;
    e.prepareGrowth();
    try {
        e.readDefaultAncestor(testDataPath("no_such_file"));
        FAIL();
    } catch (const EmbryoFileError& error) {
        EXPECT_EQ(EmbryoFileError::Kind::NotFound, error.kind());
    }
}

TEST(DefaultAncestor, CoincidentCornersRaiseZeroNormal)
{
    // Flipping the sign of y puts this cell on top of cell 0 at (0, 0.525731112, 0.850650808). A
    // face with both as corners has no area, and so no direction for a normal.
    const std::string text = replaceFirst(readText(shippedAncestorPath()), "0.000000000 -0.525731112 0.850650808,",
                                          "0.000000000 0.525731112 0.850650808,");
    embryos e;
    e.prepareGrowth();
    try {
        e.readDefaultAncestor(writeTemp("coincident_icosa", text));
        FAIL();
    } catch (const TextError& error) {
        EXPECT_STREQ("zero normal", error.what());
    }
}
