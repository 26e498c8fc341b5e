// Writing embryo files and reading them back as ancestors and for display.
#include "TestAncestor.h"

#include "model/AncestorQuestion.h"
#include "model/EmbryoFileError.h"
#include "model/EmbryoFileHeader.h"
#include "model/TokenReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
// Stands in for the user: gives the same fixed answer each time and keeps the texts, so a test can
// check whether the reader asked and in what words.
class RecordingQuestion : public AncestorQuestion {
public:
    explicit RecordingQuestion(bool answer) : answer_(answer) {}
    bool confirmLargeAncestor(const std::string& text) override
    {
        asked.push_back(text);
        return answer_;
    }
    // Stays empty as long as the reader has not asked.
    std::vector<std::string> asked;

private:
    // True lets the reader go on; false makes it stop with "operation cancelled".
    bool answer_;
};

// Binary mode keeps the carriage returns that lines() looks for. A file that cannot be opened
// gives an empty string.
std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Named for this process: other builds on the machine may run the same tests at once.
std::string tempPath(const std::string& name)
{
    return ::testing::TempDir() + std::to_string(getpid()) + "." + name;
}

// The stream is a temporary, closed at the end of its statement, so the content is complete on
// disk when the path is returned. An older file of the same name is replaced.
std::string writeTemp(const std::string& name, const std::string& text)
{
    const std::string path = tempPath(name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// Splits at CRLF only. A last line without one gets a marker so that comparisons fail: "a\r\nb"
// gives "a" and "b<no CRLF>". Text that ends in CRLF adds no empty line at the end.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            out.push_back(text.substr(start) + "<no CRLF>");
            break;
        }
        out.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return out;
}

// A tetrahedron file whose header announces `faces` triangles; its four faces repeat to fill them.
std::string tetrahedronWithFaces(int faces)
{
    // Neighbours count cells from 0 while faces count them from 1: cell 0 lists neighbours 1, 2
    // and 3, and the face "f 1 2 3" joins cells 0, 1 and 2.
    static const char* const cellLines[] = {
        "v 1 1 1\r\n#neighbors: 3 1 2 3\r\n", "v 1 -1 -1\r\n#neighbors: 3 0 3 2\r\n",
        "v -1 1 -1\r\n#neighbors: 3 0 1 3\r\n", "v -1 -1 1\r\n#neighbors: 3 0 2 1\r\n"};
    static const char* const faceLines[] = {"f 1 2 3\r\n", "f 1 4 2\r\n", "f 1 3 4\r\n", "f 2 4 3\r\n"};
    std::ostringstream s;
    // The header must come to ten lines: the seed, six cycle counts, the ancestor name and the two
    // totals.
    s << "# seed number: 5\r\n";
    for (int i = 0; i < 6; ++i)
        s << "# No. of Cycles: 0\r\n";
    s << "# Ancestor Name: test\r\n";
    s << "# vertex no: 4\r\n# triangles no: " << faces << "\r\n";
    for (const char* line : cellLines)
        s << line;
    // One normal for each cell, between the cells and the faces as in a written file. The
    // direction is a filler, not the true normal of the cell.
    for (int i = 0; i < 4; ++i)
        s << "vn 0 0 1\r\n";
    for (int i = 0; i < faces; ++i)
        s << faceLines[i % 4];
    return s.str();
}
} // namespace

TEST(EmbryoFile, WriteGivesExactHeaderAndCrlfRecords)
{
    auto e = loadIcosahedron(42);
    // Two different values far apart in the list show that each count lands on its own header
    // line; the other four must stay 0.
    e->cycles.thresholdCycles = 3;
    e->cycles.shrinkageInteractionPcdCycles = 7;
    const std::string path = tempPath("embryo.42.obj");
    ASSERT_EQ(1, e->write(path));
    const std::vector<std::string> l = lines(readText(path));
    // Ten header lines, two lines for each of 12 cells, 12 normals and 20 faces: 66 in all. Cells
    // therefore start at index 10, normals at 34 and faces at 46.
    ASSERT_EQ(10u + 24 + 12 + 20, l.size());
    EXPECT_EQ("# seed number: 42", l[0]);
    EXPECT_EQ("# No. of Cycles in Threhold Growth: 3", l[1]);
    EXPECT_EQ("# No. of Cycles in Interaction Growth: 0", l[2]);
    EXPECT_EQ("# No. of Cycles in Hydro PCD: 0", l[3]);
    EXPECT_EQ("# No. of Cycles in Hydro Interaction PCD: 0", l[4]);
    EXPECT_EQ("# No. of Cycles in Shrinkage PCD: 0", l[5]);
    EXPECT_EQ("# No. of Cycles in Shrinkage Interaction PCD: 7", l[6]);
    EXPECT_EQ("# Ancestor Name: indexed_icosa (default)", l[7]);
    EXPECT_EQ("# vertex no: 12", l[8]);
    EXPECT_EQ("# triangles no: 20", l[9]);
    EXPECT_EQ("v 0 0.525731 0.850651", l[10]);
    // The first number is how many neighbours follow; the neighbours themselves count from 0.
    EXPECT_EQ("#neighbors: 5 2 8 4 6 10", l[11]);
    // Computed normals equal the unit positions up to rounding in the last bits.
    EXPECT_EQ(0u, l[34].find("vn ")) << l[34];
    // The x part is left out of the check, because rounding may turn its 0 into a tiny number that
    // prints differently.
    EXPECT_NE(std::string::npos, l[34].find(" 0.525731 0.850651")) << l[34];
    // The first face joins cells 0, 2 and 8, each written one higher.
    EXPECT_EQ("f 1 3 9", l[46]);
}

TEST(EmbryoFile, NumbersUseSixSignificantDigitsInGeneralNotation)
{
    auto e = loadIcosahedron();
    // Each value takes a different path through the notation: 12 prints without a decimal point,
    // 1.5e-05 is small enough for an exponent, and 123456789 has more than six digits and is
    // rounded to 1.23457e+08.
    const float values[] = {-1.5f, 12.0f, 1.5e-05f, 123456789.0f};
    e->cell(0).x = values[0];
    e->cell(0).y = values[1];
    e->cell(0).z = values[2];
    e->cell(1).x = values[3];
    const std::string path = tempPath("numbers.obj");
    e->write(path);
    const std::vector<std::string> l = lines(readText(path));
    EXPECT_EQ("v -1.5 12 1.5e-05", l[10]);
    // Each cell takes two lines, so cell 1 is at index 12, after the position and neighbours of
    // cell 0.
    EXPECT_EQ("v 1.23457e+08 0.525731 -0.850651", l[12]);
}

TEST(EmbryoFile, WriteThenReadAncestorKeepsMeshAndOrder)
{
    auto grown = loadIcosahedron(77);
    // Give the cells a non-trivial neighbour order and a cell without neighbours in the file.
    std::swap(grown->cell(3).neighbors[0], grown->cell(3).neighbors[4]);
    grown->cell(5).neighbors.clear();
    const std::string path = tempPath("roundtrip.obj");
    grown->write(path);

    // Twenty triangles are far below the limit for asking, so the answer given here must not be
    // used.
    RecordingQuestion never(true);
    embryos back;
    back.prepareGrowth();
    back.readAncestor(path, never);
    EXPECT_TRUE(never.asked.empty());
    // The name is made from the seed in the header, not from the path "roundtrip.obj" or from the
    // ancestor name stored in the file.
    EXPECT_EQ("seed.77.obj", back.ancestorName);
    ASSERT_EQ(grown->cellCount, back.cellCount);
    for (int i = 0; i < back.cellCount; ++i) {
        // The file keeps six digits, so 0.850650808 comes back as 0.850651. That is off by about
        // 1.9e-7, within the four units in the last place, about 2.4e-7, that EXPECT_FLOAT_EQ
        // allows. Larger coordinates with more digits could need another comparison.
        EXPECT_FLOAT_EQ(grown->cell(i).x, back.cell(i).x);
        EXPECT_FLOAT_EQ(grown->cell(i).z, back.cell(i).z);
        EXPECT_EQ(grown->cell(i).neighbors, back.cell(i).neighbors) << "cell " << i;
        // The file has no record for parents or peaks, so a cell read from it must have the
        // starting values.
        EXPECT_EQ(-1, back.cell(i).parent2);
        EXPECT_EQ(0.0f, back.cell(i).peak3);
    }
    EXPECT_EQ(grown->coordIndex, back.coordIndex);
}

TEST(EmbryoFile, FaceIndicesInTheFileAreOneHigher)
{
    auto e = loadIcosahedron();
    // Cells 0 and 1 are not neighbours in the icosahedron, so no other face can produce the line
    // searched for below.
    e->triangles.front() = triangle(0, 1, 2);
    const std::string path = tempPath("faces.obj");
    e->write(path);
    // The line breaks on both sides tie the match to one whole record.
    EXPECT_NE(std::string::npos, readText(path).find("\r\nf 1 2 3\r\n"));
}

TEST(EmbryoFile, WriteFailureRaisesAndLeavesNoFile)
{
    auto e = loadIcosahedron();
    // The folder does not exist, so the file cannot be created. The error must name the full path,
    // and the writer must not have made the folder and file after all.
    const std::string path = tempPath("no_such_folder/embryo.1.obj");
    try {
        e->write(path);
        FAIL() << "no error";
    } catch (const TextError& error) {
        EXPECT_NE(std::string::npos, std::string(error.what()).find(path)) << error.what();
    }
    struct stat st;
    EXPECT_NE(0, stat(path.c_str(), &st));
}

TEST(EmbryoFile, WriteReplacesAnOlderFileWhole)
{
    // The old content is much longer than an icosahedron file, so writing over it without cutting
    // it first would leave a tail of x behind.
    const std::string path = writeTemp("replace.obj", std::string(100000, 'x'));
    loadIcosahedron()->write(path);
    const std::string text = readText(path);
    EXPECT_EQ(0u, text.find("# seed number: 1\r\n"));
    EXPECT_EQ(std::string::npos, text.find("xxx"));
}

TEST(EmbryoFile, LargeAncestorAsksFirst)
{
    struct Case {
        int faces;
        bool asked;
    };
    // The two sides of the limit: 500 triangles are read without a question, 501 ask first. The
    // header count and the number of face lines agree in both files.
    for (const Case c : {Case{500, false}, Case{501, true}}) {
        const std::string path = writeTemp("large.obj", tetrahedronWithFaces(c.faces));
        RecordingQuestion yes(true);
        embryos e;
        e.prepareGrowth();
        e.readAncestor(path, yes);
        ASSERT_EQ(c.asked ? 1u : 0u, yes.asked.size()) << c.faces;
        // After the question is answered with yes, the whole mesh is read, not a shortened one.
        EXPECT_EQ(c.faces, e.triangleCount);
        if (c.asked) {
            EXPECT_EQ("There are 501 triangles and 4 vertices\n in the ancestor file, computation will be "
                      "extremly slow.\n Click Ok to continue or Cancel to abort. ",
                      yes.asked[0]);
        }
    }
}

TEST(EmbryoFile, CancelledLargeAncestorReadsNothing)
{
    const std::string path = writeTemp("cancel.obj", tetrahedronWithFaces(501));
    RecordingQuestion no(false);
    embryos e;
    e.prepareGrowth();
    try {
        e.readAncestor(path, no);
        FAIL();
    } catch (const TextError& error) {
        EXPECT_STREQ("operation cancelled", error.what());
    }
    // The question must come before anything is stored, so a refusal leaves the embryo as
    // prepareGrowth made it.
    EXPECT_EQ(0, e.cellCount);
    EXPECT_TRUE(e.triangles.empty());
}

TEST(EmbryoFile, ReadForDisplayFillsDisplayArraysOnly)
{
    auto grown = loadIcosahedron(9);
    const std::string path = tempPath("display.obj");
    grown->write(path);
    // prepareGrowth is left out on purpose: the display reader has to work without the cell array,
    // which is still null at the end.
    embryos shown;
    shown.readForDisplay(path);
    EXPECT_EQ(9, shown.seed);
    EXPECT_EQ(12, shown.cellCount);
    EXPECT_EQ(20, shown.triangleCount);
    EXPECT_EQ(grown->coordIndex, shown.coordIndex);
    ASSERT_EQ(12u, shown.normals.size());
    // Six digits move a value below 1 by at most 5e-7, which fits the tolerance.
    EXPECT_NEAR(grown->cell(3).normal.y, shown.normals[3][1], 1e-6);
    EXPECT_EQ(nullptr, shown.cells.get());
    EXPECT_TRUE(shown.triangles.empty());
    EXPECT_TRUE(shown.diffuseColors.empty());
}

TEST(EmbryoFile, ReadersAcceptBareLineFeeds)
{
    std::string text = tetrahedronWithFaces(4);
    std::string unix;
    for (char c : text)
        if (c != '\r')
            unix += c;
    // All carriage returns were dropped above, so records here end in a line feed alone.
    const std::string path = writeTemp("lf.obj", unix);
    RecordingQuestion yes(true);
    embryos e;
    e.prepareGrowth();
    e.readAncestor(path, yes);
    EXPECT_EQ(4, e.cellCount);
    EXPECT_EQ(4, e.triangleCount);
}

// Malformed files: each must raise an error that names the file, and leave the embryo unchanged.
struct MalformedFile {
    const char* name;
    const char* fixture;
    // The two readers have separate flags because they check different things: bad neighbours or a
    // count of zero cells stop the ancestor reader, while the display reader takes such files.
    bool ancestorRejects;
    bool displayRejects;
};

class MalformedFiles : public ::testing::TestWithParam<MalformedFile> {};

// Each reader gets its own embryo, so what one does cannot hide a change made by the other.
// ADD_FAILURE is used because FAIL would return before the display reader has its turn.
TEST_P(MalformedFiles, ReadersRaiseNamedErrors)
{
    const std::string path = testDataPath(std::string("malformed/") + GetParam().fixture);
    RecordingQuestion yes(true);
    embryos ancestor;
    ancestor.prepareGrowth();
    if (GetParam().ancestorRejects) {
        try {
            ancestor.readAncestor(path, yes);
            ADD_FAILURE() << "ancestor reader accepted " << path;
        } catch (const TextError& error) {
            EXPECT_NE(std::string::npos, std::string(error.what()).find(path)) << error.what();
            EXPECT_EQ(0, ancestor.cellCount);
            EXPECT_TRUE(ancestor.triangles.empty());
        }
    }
    embryos shown;
    if (GetParam().displayRejects) {
        try {
            shown.readForDisplay(path);
            ADD_FAILURE() << "display reader accepted " << path;
        } catch (const EmbryoFileError& error) {
            EXPECT_EQ(EmbryoFileError::Kind::InvalidFile, error.kind());
            EXPECT_NE(std::string::npos, std::string(error.what()).find(path)) << error.what();
            // What the message echoes of the file is escaped and cut: no control byte reaches
            // the terminal, and no message runs on for kilobytes.
            for (char c : std::string(error.what()))
                EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7f) << error.what();
            EXPECT_LT(std::string(error.what()).size(), path.size() + 200) << error.what();
            // Points come before faces in the file, so a fault in the faces must not leave points
            // behind.
            EXPECT_TRUE(shown.points.empty());
            EXPECT_TRUE(shown.coordIndex.empty());
        }
    } else {
        // A file the display reader is not meant to refuse must load without an exception of any
        // type.
        EXPECT_NO_THROW(shown.readForDisplay(path));
    }
}

// File faces count from 1, so a corner of 0 would become -1, the mark that ends a face in the
// index list. In the rows, the first flag is for the ancestor reader and the second for the
// display reader.
INSTANTIATE_TEST_SUITE_P(
    Table, MalformedFiles,
    ::testing::Values(MalformedFile{"empty", "empty.obj", true, true},
                      MalformedFile{"header_only", "header_only.obj", true, true},
                      MalformedFile{"negative_cells", "negative_cells.obj", true, true},
                      MalformedFile{"negative_triangles", "negative_triangles.obj", true, true},
                      MalformedFile{"zero_cells", "zero_cells.obj", true, false},
                      MalformedFile{"too_many_cells", "too_many_cells.obj", true, true},
                      MalformedFile{"word_for_count", "word_for_count.obj", true, true},
                      MalformedFile{"word_for_position", "word_for_position.obj", true, true},
                      MalformedFile{"neighbour_out_of_range", "neighbour_out_of_range.obj", true, false},
                      MalformedFile{"negative_neighbour_count", "negative_neighbour_count.obj", true, false},
                      MalformedFile{"face_out_of_range", "face_out_of_range.obj", true, true},
                      MalformedFile{"face_index_zero", "face_index_zero.obj", true, true},
                      MalformedFile{"ends_in_faces", "ends_in_faces.obj", true, true},
                      MalformedFile{"ends_in_cells", "ends_in_cells.obj", true, true},
                      MalformedFile{"nan_position", "nan_position.obj", true, true},
                      MalformedFile{"beyond_display_limit", "beyond_display_limit.obj", true, true},
                      MalformedFile{"nine_line_header", "nine_line_header.obj", true, true},
                      MalformedFile{"escape_sequence", "escape_sequence.obj", true, true},
                      MalformedFile{"overlong_word", "overlong_word.obj", true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EmbryoFile, MissingFileIsNotFound)
{
    embryos e;
    try {
        e.readForDisplay(testDataPath("malformed/no_such.obj"));
        FAIL();
    } catch (const EmbryoFileError& error) {
        EXPECT_EQ(EmbryoFileError::Kind::NotFound, error.kind());
    }
}

namespace {
// What each of the three readers makes of a file: the error text, or "" when it reads it.
struct ReaderVerdicts {
    std::string display, ancestor, builtIn;
};

// Runs the readers one after another on fresh embryos, so a failed read cannot affect the next.
// Only EmbryoFileError becomes a verdict; another exception escapes and fails the calling test.
ReaderVerdicts readWithEach(const std::string& path)
{
    ReaderVerdicts verdicts;
    // The verdict stays empty when the read returns normally, which is how callers recognise
    // acceptance.
    const auto attempt = [](std::string& verdict, auto read) {
        try {
            read();
        } catch (const EmbryoFileError& error) {
            verdict = error.what();
        }
    };
    // Answers yes, so that a large file is judged on its content and not turned down as cancelled.
    RecordingQuestion yes(true);
    embryos shown;
    attempt(verdicts.display, [&] { shown.readForDisplay(path); });
    embryos ancestor;
    ancestor.prepareGrowth();
    attempt(verdicts.ancestor, [&] { ancestor.readAncestor(path, yes); });
    embryos builtIn;
    builtIn.prepareGrowth();
    attempt(verdicts.builtIn, [&] { builtIn.readDefaultAncestor(path); });
    return verdicts;
}
} // namespace

// A pipe, a device or a folder is refused before any reader waits on it or reads it into memory.
TEST(EmbryoFileReaders, RefuseWhatIsNotARegularFile)
{
    // A pipe left by an interrupted run would make mkfifo fail.
    const std::string fifo = tempPath("reader.fifo");
    ::unlink(fifo.c_str());
    // Nothing ever writes to this pipe, so a reader that opened it in the usual blocking way would
    // hang the test.
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    const struct {
        std::string path;
        const char* kind;
    } cases[] = {{fifo, "a pipe"}, {"/dev/zero", "a device"}, {::testing::TempDir(), "a folder"}};
    for (const auto& c : cases) {
        const ReaderVerdicts verdicts = readWithEach(c.path);
        for (const std::string& verdict : {verdicts.display, verdicts.ancestor, verdicts.builtIn})
            EXPECT_EQ("cannot read " + c.path + ": it is " + c.kind + ", not an embryo file", verdict);
    }
    ::unlink(fifo.c_str());
}

// A 20 GiB sparse file behind a valid header: the readers stop at the first overlong word, and
// memory stays bounded by the reader's block, not by the file.
TEST(EmbryoFileReaders, HugeFileIsStreamedNotLoaded)
{
    const std::string path = tempPath("sparse.obj");
    std::string header = readText(testDataPath("malformed/valid_tetra.obj"));
    // Keeps the text before the first cell record, so the header still announces cells that never
    // come.
    header.resize(header.find("v 1"));
    {
        // The inner block closes the stream, so the header is on disk before the file is
        // stretched.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << header;
    }
    // 20LL << 30 is 21,474,836,480 bytes; the LL suffix is needed because the result does not fit
    // a 32-bit int. The added range reads as zero bytes, which are not white space and so form one
    // endless word.
    ASSERT_EQ(0, ::truncate(path.c_str(), 20LL << 30));
    rusage before{};
    ::getrusage(RUSAGE_SELF, &before);
    const ReaderVerdicts verdicts = readWithEach(path);
    rusage after{};
    ::getrusage(RUSAGE_SELF, &after);
    EXPECT_NE(std::string::npos, verdicts.display.find("a word of more than 8000 characters")) << verdicts.display;
    EXPECT_NE(std::string::npos, verdicts.ancestor.find("a word of more than 8000 characters")) << verdicts.ancestor;
    // The built-in reader expects another layout and may stop earlier, so only the fact that it
    // fails is checked.
    EXPECT_FALSE(verdicts.builtIn.empty());
    // Linux gives ru_maxrss in kilobytes, so the limit is 64 MiB. It is the peak of the whole
    // process and does not fall, so the difference shows only growth beyond earlier peaks.
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024) << "kilobytes";
    ::unlink(path.c_str());
}

// One set of header rules: the header parser, the display reader and the ancestor reader accept
// and refuse the same headers, and a byte-order mark changes nothing.
TEST(EmbryoFileHeader, EveryReaderTakesTheSameHeaders)
{
    const std::string valid = readText(testDataPath("malformed/valid_tetra.obj"));
    const auto withoutLine = [&](int line) {
        std::size_t start = 0;
        for (int i = 1; i < line; ++i)
            start = valid.find('\n', start) + 1;
        return valid.substr(0, start) + valid.substr(valid.find('\n', start) + 1);
    };
    // The searched text must be in the valid file; otherwise find gives npos and replace throws.
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = valid;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const struct {
        const char* name;
        std::string text;
        bool accepted;
    } cases[] = {
        {"plain", valid, true},
        {"byte_order_mark", "\xEF\xBB\xBF" + valid, true},
        {"colons_in_ancestor_name", replaced("# Ancestor Name: test", "# Ancestor Name: C:/a:b"), true},
        {"nine_lines_no_ancestor_name", withoutLine(8), false},
        {"nine_lines_no_cycle_line", withoutLine(4), false},
        {"cycle_line_not_a_comment", replaced("# No. of Cycles in Hydro PCD: 0", "No. of Cycles in Hydro PCD: 0"),
         false},
        {"seed_with_words_after_it", replaced("# seed number: 5", "# seed number: 5 and more"), false},
        {"seed_beyond_int", replaced("# seed number: 5", "# seed number: 99999999999"), false},
        {"count_without_colon", replaced("# vertex no: 4", "# vertex no 4"), false},
    };
    for (const auto& c : cases) {
        const std::string path = writeTemp(std::string("header_") + c.name + ".obj", c.text);
        // The header parser runs alone first, so a disagreement shows whether the shared rules or
        // one of the full readers differ.
        TokenReader in(path);
        bool headerRead = true;
        try {
            readEmbryoFileHeader(in);
        } catch (const EmbryoFileError&) {
            headerRead = false;
        }
        const ReaderVerdicts verdicts = readWithEach(path);
        EXPECT_EQ(c.accepted, headerRead) << c.name;
        EXPECT_EQ(c.accepted, verdicts.display.empty()) << c.name << ": " << verdicts.display;
        EXPECT_EQ(c.accepted, verdicts.ancestor.empty()) << c.name << ": " << verdicts.ancestor;
        // Acceptance alone could hide shifted lines, so the values are checked as well. Four faces
        // with three corners and an end mark each give 16 indices.
        if (c.accepted) {
            embryos shown;
            EmbryoFileHeader header;
            shown.readForDisplay(path, &header);
            EXPECT_EQ(5, header.seed) << c.name;
            EXPECT_EQ(4, shown.cellCount) << c.name;
            EXPECT_EQ(16u, shown.coordIndex.size()) << c.name;
        }
    }
}
