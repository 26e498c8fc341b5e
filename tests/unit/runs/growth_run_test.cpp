// The growth run driver: phase order, progress texts and ranges, a capture after every step,
// the written file, and how errors and stop requests end a run.
#include "model/TestAncestor.h"
#include "runs/RecordingHost.h"
#include "runs/growthRun.h"

#include "model/AncestorQuestion.h"
#include "model/TextError.h"
#include "model/embryos.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// Drives growthRun through whole runs and checks what it reports to its host, what it leaves in
// the output folder and who holds the embryo afterwards. The settings carry the cycle counts and a
// temporary folder; the RecordingHost collects the events and can change the embryo or request a
// stop at a capture. A written run leaves a file named after the seed and empties the caller's
// pointer, while a failed or stopped run leaves no file and the embryo in place. Expected capture
// counts follow from the steps in each phase, plus a final capture when the run completes.
class GrowthRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X characters in place, so the string must be writable and
        // holds the real folder name only after the call.
        std::string pattern = (fs::temp_directory_path() / "kelmora-run-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        settings.embryosFolder = folder.string();
    }
    void TearDown() override { fs::remove_all(folder); }

    // The arguments come in the same order as the cycles arrays of the test cases: threshold,
    // interaction, hydro, hydro interaction, shrinkage, shrinkage interaction.
    void setCycles(int t, int i, int h, int hi, int s, int si)
    {
        settings.cycles.thresholdCycles = t;
        settings.cycles.interactionCycles = i;
        settings.cycles.hydroPcdCycles = h;
        settings.cycles.hydroInteractionPcdCycles = hi;
        settings.cycles.shrinkagePcdCycles = s;
        settings.cycles.shrinkageInteractionPcdCycles = si;
    }

    // Lists every entry, so a leftover temporary file would show as well. The order is
    // unspecified, which is enough for comparing with no file or a single one.
    std::vector<std::string> filesWritten() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        return names;
    }

    fs::path folder;
    GrowthSettings settings;
};

// Reads in binary mode so that comparisons are byte for byte. A file that cannot be opened gives
// an empty string, not an error.
std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Two octahedra touching at one point: cells 0 and 7 both stand at (1, 0, 0).
std::unique_ptr<embryos> loadTouchingOctahedra(int seed)
{
    struct NeverLarge : AncestorQuestion {
        bool confirmLargeAncestor(const std::string&) override { return false; }
    } question;
    auto e = std::make_unique<embryos>();
    e->seed = seed;
    e->prepareGrowth();
    e->readAncestor(testDataPath("two_octahedra_touching.obj"), question);
    return e;
}

// The standard library has no + for vectors. The left side is taken by value and extended, so head
// and tail stay unchanged for the next case.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
} // namespace

TEST_F(GrowthRun, CellDeathPhasesWithoutGrowth)
{
    // The icosahedron has 20 triangles: 4 diffusion steps per cycle.
    struct Case {
        const char* name;
        int cycles[6];
        std::vector<std::string> events;
        int captures;
    };
    const std::vector<std::string> head = {"create:growing embryo ..."};
    const std::vector<std::string> tail = {"clear", "destroy"};
    // Each hydro phase takes 4 diffusion and 40 hydro steps, so two of them and the final capture
    // make 2 * 44 + 1 = 89. The shrinkage cases expect half as many PCD cycles as contracting
    // ones, rounded down: 3 gives 1 + 3 = 4 progress steps, 5 gives 2 + 5 = 7. The space before
    // "contracting" in the plain shrinkage texts belongs to the expected text.
    const Case cases[] = {
        {"all zero", {0, 0, 0, 0, 0, 0}, head + std::vector<std::string>{"range:0"} + tail, 1},
        {"hydro",
         {0, 0, 1, 1, 0, 0},
         head +
             std::vector<std::string>{"range:2", "text:hydro PCD cycle 1...", "step",
                                      "text:hydro interaction PCD cycle 1...", "step"} +
             tail,
         2 * (4 + 40) + 1},
        {"shrinkage 3",
         {0, 0, 0, 0, 3, 0},
         head +
             std::vector<std::string>{
                 "range:4", "text:shrinkage PCD cycle 1...", "step", "text: contracting forces cycle 1...", "step",
                 "text: contracting forces cycle 2...", "step", "text: contracting forces cycle 3...", "step"} +
             tail,
         4 + 3 * 40 + 1},
        {"shrinkage interaction 5",
         {0, 0, 0, 0, 0, 5},
         head +
             std::vector<std::string>{
                 "range:7", "text:shrinkage interaction PCD cycle 1...", "step",
                 "text:shrinkage interaction PCD cycle 2...", "step", "text:contracting forces cycle 1...", "step",
                 "text:contracting forces cycle 2...", "step", "text:contracting forces cycle 3...", "step",
                 "text:contracting forces cycle 4...", "step", "text:contracting forces cycle 5...", "step"} +
             tail,
         2 * 4 + 5 * 40 + 1},
    };
    for (const Case& c : cases) {
        setCycles(c.cycles[0], c.cycles[1], c.cycles[2], c.cycles[3], c.cycles[4], c.cycles[5]);
        // Every case needs a new embryo because a written run destroys the one it was given. Seed
        // 3 gives the file its name.
        auto embryo = loadIcosahedron(3);
        RecordingHost host;
        EXPECT_EQ(growthRun(settings, embryo, host), RunOutcome::written) << c.name;
        EXPECT_EQ(host.progressEvents(), c.events) << c.name;
        EXPECT_EQ(host.captures, c.captures) << c.name;
        EXPECT_EQ(embryo, nullptr) << c.name << ": the embryo is destroyed after the run";
        EXPECT_TRUE(fs::exists(folder / "embryo.3.obj")) << c.name;
        // Otherwise the next case's check for the file could pass on this one.
        fs::remove(folder / "embryo.3.obj");
    }
}

TEST_F(GrowthRun, AllZeroRunWritesTheAncestorWithItsHeader)
{
    setCycles(0, 0, 0, 0, 0, 0);
    auto embryo = loadIcosahedron(42);
    RecordingHost host;
    ASSERT_EQ(growthRun(settings, embryo, host), RunOutcome::written);
    // Comparing the whole listing also shows that no temporary file stays beside the result.
    EXPECT_EQ(filesWritten(), std::vector<std::string>{"embryo.42.obj"});

    auto reread = std::make_unique<embryos>();
    reread->readForDisplay((folder / "embryo.42.obj").string());
    // The counts of the icosahedron itself: with no cycles nothing divides and no cell is removed.
    EXPECT_EQ(reread->cellCount, 12);
    EXPECT_EQ(reread->triangleCount, 20);
}

TEST_F(GrowthRun, InteractionCyclesFromTheIcosahedronDivideFirst)
{
    setCycles(0, 3, 0, 0, 0, 0);
    auto embryo = loadIcosahedron(11);
    RecordingHost host;
    ASSERT_EQ(growthRun(settings, embryo, host), RunOutcome::written);

    const std::vector<std::string> events = host.progressEvents();
    // The progress display is created once but given two ranges: 3 for the growth cycles, then 0
    // for the cell death phases, which have no cycles here.
    const std::vector<std::string> expectedHead = {"create:growing embryo ...",
                                                   "range:3",
                                                   "text:interaction growth cycle 1...",
                                                   "step",
                                                   "text:interaction growth cycle 2...",
                                                   "step",
                                                   "text:interaction growth cycle 3...",
                                                   "step",
                                                   "clear",
                                                   "range:0",
                                                   "clear",
                                                   "destroy"};
    EXPECT_EQ(events, expectedHead);

    // Cycle 1 divides all 20 triangles and relaxes 40 times; cycles 2 and 3 grow, relax 40
    // times and diffuse once per whole root of the triangle count taken at the cycle's start.
    ASSERT_GE(host.capturedTriangles.size(), 40u);
    // The 40th capture is the last relaxation of cycle 1. Division turns each triangle into four,
    // so 20 become 80.
    EXPECT_EQ(host.capturedTriangles[39], 80);
    std::size_t next = 40;
    for (int cycle = 2; cycle <= 3; ++cycle) {
        // The capture just before a cycle holds its starting triangle count, since the cycle
        // itself may add more. For cycle 2 that is 80, whose root of 8.94 is cut to 8, so next
        // goes from 40 to 40 + 40 + 8 = 88; cycle 3 then reads capture index 87.
        const int n = static_cast<int>(std::sqrt(static_cast<double>(host.capturedTriangles[next - 1])));
        next += 40 + static_cast<std::size_t>(n);
    }
    // Dependent removal and the morphogen reset, then the final capture.
    EXPECT_EQ(static_cast<std::size_t>(host.captures), next + 3);
}

TEST_F(GrowthRun, ErrorsAndStopsLeaveNoFileAndKeepTheEmbryo)
{
    struct Case {
        const char* name;
        std::function<void(RecordingHost&, GrowthSettings&)> arrange;
        RunOutcome outcome;
        // Start of the one error text shown; empty: no error shown.
        std::string error;
    };
    const Case cases[] = {
        {"zero normal mid-run",
         [](RecordingHost& host, GrowthSettings&) {
             // Two corners of a triangle meet: the next normal computation fails.
             host.onCapture = [](embryos& e, int n) {
                 // On the icosahedron captures 1 to 4 are diffusion steps, and 5 and 6 the first
                 // two hydro steps. Moving the corner here leaves 38 hydro steps to meet the flat
                 // triangle.
                 if (n == 6) {
                     const triangle& t = e.triangles.front();
                     CVertexStruct& b = e.cell(t.vertex2);
                     const CVertexStruct& a = e.cell(t.vertex1);
                     b.x = a.x;
                     b.y = a.y;
                     b.z = a.z;
                 }
             };
         },
         RunOutcome::failed, "zero normal"},
        {"stop requested", [](RecordingHost& host, GrowthSettings&) { host.stopAfter = 10; }, RunOutcome::stopped, ""},
        {"output folder missing", [](RecordingHost&, GrowthSettings& s) { s.embryosFolder += "/missing"; },
         RunOutcome::failed, "cannot write "},
    };
    for (const Case& c : cases) {
        // Each case changes its own copy; the folder name extended by the last case would
        // otherwise stay in the fixture's settings.
        GrowthSettings s = settings;
        // One hydro cycle is long enough for the planned interruptions: 4 + 40 steps, against a
        // change at capture 6 and a stop at capture 10.
        s.cycles.hydroPcdCycles = 1;
        RecordingHost host;
        c.arrange(host, s);
        auto embryo = loadIcosahedron(5);
        // Kept to compare addresses after the run: the same pointer means the caller still owns
        // the same embryo, not a replacement.
        const embryos* before = embryo.get();
        EXPECT_EQ(growthRun(s, embryo, host), c.outcome) << c.name;
        EXPECT_EQ(embryo.get(), before) << c.name << ": the embryo stays with the caller";
        EXPECT_TRUE(filesWritten().empty()) << c.name << ": no file, not even a temporary one";
        ASSERT_FALSE(host.events.empty());
        // The progress display must be closed on every way out, and after any error text has been
        // shown.
        EXPECT_EQ(host.events.back(), "destroy") << c.name;
        std::vector<std::string> errors;
        // A prefix test, with the six characters of "error:" cut off so that only the message
        // remains.
        for (const std::string& e : host.events)
            if (e.rfind("error:", 0) == 0)
                errors.push_back(e.substr(6));
        if (c.error.empty()) {
            EXPECT_TRUE(errors.empty()) << c.name;
        } else {
            ASSERT_EQ(errors.size(), 1u) << c.name;
            // Only the beginning is compared, as the rest of the message may depend on the run,
            // such as the output path.
            EXPECT_EQ(errors[0].rfind(c.error, 0), 0u) << c.name << ": " << errors[0];
        }
        if (c.outcome == RunOutcome::stopped) {
            EXPECT_EQ(host.captures, 10) << c.name << ": the run ends at the step boundary";
        }
    }
}

TEST_F(GrowthRun, NonFinitePositionsEndTheRunNamingStepCycleAndCells)
{
    struct Case {
        const char* name;
        int cycles[6];
        // The embryo to grow and its settings; may set up the host.
        std::function<std::unique_ptr<embryos>(RecordingHost&, GrowthSettings&)> arrange;
        std::string message;
        // Steps captured before the failing one.
        int captures;
    };
    // Choice 0 stands for a chosen ancestor file instead of the built-in one, matching the
    // octahedra, which are read from a file.
    const auto octahedra = [](RecordingHost&, GrowthSettings& s) {
        s.ancestorChoice = 0;
        return loadTouchingOctahedra(5);
    };
    // Every cell active in both hydro modes, so the touching cells are pushed too.
    const auto activeOctahedra = [](RecordingHost&, GrowthSettings& s) {
        s.ancestorChoice = 0;
        auto e = loadTouchingOctahedra(5);
        for (int i = 0; i < e->cellCount; ++i)
            e->cell(i).peak1 = e->cell(i).peak2 = e->cell(i).peak3 = 255.0f;
        return e;
    };
    // Cell 5 of the icosahedron is moved onto cell 3 at the given capture.
    const auto meetAt = [](int capture) {
        // The capture number is copied into both lambdas because they run after meetAt has
        // returned; a reference to it would dangle.
        return [capture](RecordingHost& host, GrowthSettings&) {
            host.onCapture = [capture](embryos& e, int n) {
                if (n == capture) {
                    e.cell(5).x = e.cell(3).x;
                    e.cell(5).y = e.cell(3).y;
                    e.cell(5).z = e.cell(3).z;
                }
            };
            return loadIcosahedron(5);
        };
    };
    const std::string head = "The cell positions are no longer finite after ";
    // The message names the lower cell first, so moving cell 5 onto cell 3 reads "3 and 5". With a
    // single shrinkage cycle no diffusion comes before contracting, as half of 1 rounds down to 0,
    // hence no captures. With two there is one PCD cycle: 4 diffusion captures, 40 from the first
    // contracting cycle and 6 from the second make 50, and step 7 fails.
    const Case cases[] = {
        {"threshold growth",
         {1, 0, 0, 0, 0, 0},
         octahedra,
         head + "relaxation step 1 of threshold growth cycle 1: cells 0 and 7 coincide.",
         0},
        {"interaction growth",
         {0, 1, 0, 0, 0, 0},
         octahedra,
         head + "relaxation step 1 of interaction growth cycle 1: cells 0 and 7 coincide.",
         0},
        // Four diffusion steps (16 triangles) come first.
        {"hydro PCD",
         {0, 0, 1, 0, 0, 0},
         activeOctahedra,
         head + "hydro step 1 of hydro PCD cycle 1: cells 0 and 7 coincide.",
         4},
        {"hydro interaction PCD",
         {0, 0, 0, 1, 0, 0},
         activeOctahedra,
         head + "hydro step 1 of hydro interaction PCD cycle 1: cells 0 and 7 coincide.",
         4},
        {"contracting",
         {0, 0, 0, 0, 1, 0},
         octahedra,
         head + "contracting step 1 of contracting forces cycle 1: cells 0 and 7 coincide.",
         0},
        {"interaction contracting",
         {0, 0, 0, 0, 0, 1},
         octahedra,
         head + "contracting step 1 of interaction contracting forces cycle 1: cells 0 and 7 coincide.",
         0},
        // One shrinkage PCD cycle of 4 diffusion steps, 40 contracting steps, then 6 more.
        {"contracting, later step",
         {0, 0, 0, 0, 2, 0},
         meetAt(50),
         head + "contracting step 7 of contracting forces cycle 2: cells 3 and 5 coincide.",
         50},
        // The first cycle divides and relaxes 40 times; dependent removal relaxes next.
        {"dependent removal",
         {1, 0, 0, 0, 0, 0},
         meetAt(40),
         head + "a relaxation step of dependent removal: cells 3 and 5 coincide.",
         40},
    };
    for (const Case& c : cases) {
        setCycles(c.cycles[0], c.cycles[1], c.cycles[2], c.cycles[3], c.cycles[4], c.cycles[5]);
        // Copied after setCycles so that the copy has this case's cycles, and before arrange,
        // whose change of the ancestor choice must not reach later cases.
        GrowthSettings s = settings;
        RecordingHost host;
        auto embryo = c.arrange(host, s);
        EXPECT_EQ(growthRun(s, embryo, host), RunOutcome::failed) << c.name;
        std::vector<std::string> errors;
        for (const std::string& e : host.events)
            if (e.rfind("error:", 0) == 0)
                errors.push_back(e.substr(6));
        // Comparing whole lists demands exactly one error with exactly this text.
        EXPECT_EQ(errors, std::vector<std::string>{c.message}) << c.name;
        // The failing step itself is not captured, so the count stops at the last step that
        // succeeded.
        EXPECT_EQ(host.captures, c.captures) << c.name;
        EXPECT_TRUE(filesWritten().empty()) << c.name;
        // The embryo stays with the caller, every position finite: the failed step moved no cell.
        ASSERT_NE(embryo, nullptr) << c.name;
        // Two cells may still share a position here; that is finite, and only the step computed
        // from it would not be.
        for (int i = 0; i < embryo->cellCount; ++i) {
            const CVertexStruct& cell = embryo->cell(i);
            ASSERT_TRUE(std::isfinite(cell.x) && std::isfinite(cell.y) && std::isfinite(cell.z))
                << c.name << ", cell " << i;
        }
    }
}

TEST_F(GrowthRun, SameSeedAndSettingsGiveIdenticalFiles)
{
    // Every phase gets at least one cycle, so a difference arising in any of them would reach the
    // file.
    setCycles(1, 2, 1, 1, 2, 2);
    std::string files[2];
    for (std::string& file : files) {
        // Loading again with seed 7 gives both runs the same start; the first run has destroyed
        // its embryo.
        auto embryo = loadIcosahedron(7);
        RecordingHost host;
        ASSERT_EQ(growthRun(settings, embryo, host), RunOutcome::written);
        file = readAll(folder / "embryo.7.obj");
        // Removed so that the second pass cannot read the first pass's file.
        fs::remove(folder / "embryo.7.obj");
    }
    // Two files that could not be read would both be empty strings and compare equal, so this
    // rules that out.
    EXPECT_FALSE(files[0].empty());
    EXPECT_EQ(files[0], files[1]);
}
