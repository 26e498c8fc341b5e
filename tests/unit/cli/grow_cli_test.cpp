// kelmora-cli grow as a user runs it when things go wrong: a stop by signal, a run killed
// outright, a disk that fills up under the movie. Exit status 1 or a stop must leave no new file
// and keep the older ones.
#include "CliProcess.h"
#include "support/SmallDisk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
std::string readFile(const fs::path& path)
{
    return CliProcess::read(path);
}

void writeFile(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::vector<std::string> namesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The first name in folder that holds ".tmp.", or "".
std::string temporaryIn(const fs::path& folder)
{
    for (const std::string& name : namesIn(folder))
        if (name.find(".tmp.") != std::string::npos)
            return name;
    return std::string();
}

fs::path freshFolder(const std::string& name)
{
    // Named for this process: other builds on the machine may run the same test at once. The
    // whole folder goes when the tests end.
    static const struct RunsFolder {
        fs::path path = fs::path(::testing::TempDir()) / ("grow_cli." + std::to_string(getpid()));
        ~RunsFolder()
        {
            std::error_code ec;
            fs::remove_all(path, ec);
        }
    } runs;
    const fs::path folder = runs.path / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// Long enough that a signal always arrives mid-run.
const std::vector<std::string> longMovieRun = {"--seed", "5", "--cycles", "12,6,3,3,4,4", "--movie", "--quiet"};
} // namespace

// SIGINT and SIGTERM stop the run at its next step: one line, exit 130 or 143, the movie's
// temporary file gone, the older embryo and movie of the seed as they were.
TEST(GrowSignals, AStopRemovesTemporariesAndKeepsOlderFiles)
{
    const struct {
        int signal;
        int status;
        const char* line;
    } cases[] = {{SIGINT, 130, "kelmora-cli grow: stopped by SIGINT; no file written\n"},
                 {SIGTERM, 143, "kelmora-cli grow: stopped by SIGTERM; no file written\n"}};
    for (const auto& c : cases) {
        const fs::path out = freshFolder("signal_" + std::to_string(c.signal));
        writeFile(out / "embryo.5.obj", "older embryo");
        writeFile(out / "embryo.5.avi", "older movie");
        std::vector<std::string> args = longMovieRun;
        args.insert(args.end(), {"--out", out.string()});
        args.insert(args.begin(), "grow");
        CliProcess grow(args, out.parent_path() / ("logs_" + std::to_string(c.signal)));
        ASSERT_TRUE(grow.waitUntil([&] { return !temporaryIn(out).empty(); }));
        grow.signal(c.signal);
        const CliFinished run = grow.finish();
        EXPECT_EQ(c.status, run.status) << run.err;
        EXPECT_EQ(c.line, run.err);
        EXPECT_EQ("", run.out);
        EXPECT_EQ((std::vector<std::string>{"embryo.5.avi", "embryo.5.obj"}), namesIn(out));
        EXPECT_EQ("older embryo", readFile(out / "embryo.5.obj"));
        EXPECT_EQ("older movie", readFile(out / "embryo.5.avi"));
    }
}

// A run killed outright leaves its temporary file; the next run into the folder removes it, but
// not the files of a live process or of another host sharing the folder.
TEST(GrowTemporaries, TheNextRunRemovesThoseOfDeadProcessesOnly)
{
    const fs::path out = freshFolder("stale");
    std::vector<std::string> args = longMovieRun;
    args.insert(args.end(), {"--out", out.string()});
    args.insert(args.begin(), "grow");
    CliProcess killed(args, out.parent_path() / "logs_killed");
    ASSERT_TRUE(killed.waitUntil([&] { return !temporaryIn(out).empty(); }));
    killed.signal(SIGKILL);
    EXPECT_EQ(128 + SIGKILL, killed.finish().status);
    const std::string stale = temporaryIn(out);
    ASSERT_FALSE(stale.empty());

    // embryo.5.avi.tmp.<pid>.<n>.<host>: the same name for this live test process, and for
    // the dead process on another host.
    const std::size_t pidStart = stale.find(".tmp.") + 5;
    const std::size_t pidEnd = stale.find('.', pidStart);
    const std::string live = stale.substr(0, pidStart) + std::to_string(getpid()) + stale.substr(pidEnd);
    const std::string otherHost = stale.substr(0, stale.find('.', pidEnd + 1)) + ".otherhost";
    writeFile(out / live, "live");
    writeFile(out / otherHost, "other host");

    CliProcess next({"grow", "--seed", "6", "--cycles", "0,0,0,0,0,0", "--quiet", "--out", out.string()},
                    out.parent_path() / "logs_next");
    const CliFinished run = next.finish();
    EXPECT_EQ(0, run.status) << run.err;
    std::vector<std::string> expected{"embryo.6.obj", live, otherHost};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, namesIn(out));
}

// A disk that fills up under the movie stops the run once the first frame cannot be written;
// the message names the movie, and no embryo file appears. A raw movie on a nearly full disk is
// warned about before the run. Compressed frames fail the same way, a little later.
TEST(GrowMovieFailures, AFullDiskStopsTheRunAtTheFirstFailedFrame)
{
    const struct {
        const char* codec;
        bool warned;
    } cases[] = {{"raw", true}, {"mjpeg", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codec);
        SmallDisk disk(64 * 1024);
        const fs::path out = disk.folder();
        writeFile(out / "embryo.5.obj", "older embryo");
        const fs::path logs = freshFolder(std::string("full_disk_") + c.codec);
        std::vector<std::string> args = longMovieRun;
        // Three renderers hold at most 72 frames.
        args.insert(args.end(), {"--out", out.string(), "--codec", c.codec, "--movie-threads", "3", "--trace",
                                 (logs / "trace.txt").string()});
        disk.fill();
        args.insert(args.begin(), "grow");
        CliProcess grow(args, logs);
        const CliFinished run = grow.finish();
        disk.release();
        EXPECT_EQ(1, run.status);
        // On a small disk the raw movie is first warned about, with its size per thousand frames.
        const std::string warning = c.warned && disk.isTmpfs()
                                        ? "kelmora-cli grow: warning: uncompressed 640x480 frames take about "
                                          "922 MB per thousand frames, and " +
                                              out.string() + " has 0 MB free\n"
                                        : std::string();
        EXPECT_EQ(warning + "kelmora-cli grow: cannot write " + (out / "embryo.5.avi").string() + ": " +
                      disk.reason() + "\n",
                  run.err);
        EXPECT_EQ("", run.out);
        std::istringstream trace(readFile(logs / "trace.txt"));
        int frames = 0;
        for (std::string line; std::getline(trace, line);)
            ++frames;
        // The movie threads may hold their 72 frames when the first write fails; the whole run
        // makes thousands.
        EXPECT_LT(frames, 200);
        EXPECT_EQ(std::vector<std::string>{"embryo.5.obj"}, namesIn(out));
        EXPECT_EQ("older embryo", readFile(out / "embryo.5.obj"));
    }
}

namespace {
// A process the grow started to render its movie's frames, or 0.
pid_t movieRenderer(pid_t grow)
{
    std::error_code ec;
    for (const fs::directory_entry& task : fs::directory_iterator("/proc/" + std::to_string(grow) + "/task", ec)) {
        std::istringstream children(readFile(task.path() / "children"));
        for (pid_t child = 0; children >> child;)
            if (readFile("/proc/" + std::to_string(child) + "/comm") == "movie-renderer\n")
                return child;
    }
    return 0;
}
} // namespace

// A rendering process that dies mid-run ends the run there with the reason, exit status 1, no
// movie and no embryo file, the older ones as they were: never a movie cut short with status 0.
TEST(GrowMovieFailures, ARendererThatDiesStopsTheRunWithItsReason)
{
    const fs::path out = freshFolder("renderer_dies");
    writeFile(out / "embryo.5.obj", "older embryo");
    writeFile(out / "embryo.5.avi", "older movie");
    std::vector<std::string> args = longMovieRun;
    args.insert(args.end(), {"--out", out.string(), "--codec", "mjpeg", "--movie-threads", "3"});
    args.insert(args.begin(), "grow");
    CliProcess grow(args, out.parent_path() / "logs_renderer_dies");
    pid_t renderer = 0;
    ASSERT_TRUE(grow.waitUntil([&] {
        renderer = movieRenderer(grow.pid());
        return renderer != 0 && !temporaryIn(out).empty();
    }));
    kill(renderer, SIGKILL);
    const CliFinished run = grow.finish();
    EXPECT_EQ(1, run.status) << run.err;
    EXPECT_EQ("kelmora-cli grow: the movie renderer ended by signal: Killed\n", run.err);
    EXPECT_EQ("", run.out);
    EXPECT_EQ((std::vector<std::string>{"embryo.5.avi", "embryo.5.obj"}), namesIn(out));
    EXPECT_EQ("older embryo", readFile(out / "embryo.5.obj"));
    EXPECT_EQ("older movie", readFile(out / "embryo.5.avi"));
}

// KELMORA_THREADS that holds no thread count is not ignored silently: one warning line names
// the value and the count used instead, and the growth goes on.
TEST(GrowEnvironment, AnInvalidThreadCountIsWarnedAbout)
{
    const fs::path out = freshFolder("threads");
    const char* saved = std::getenv("KELMORA_THREADS");
    const std::string savedValue = saved ? saved : "";
    for (const char* value : {"0", "abc", "-3", "100000", "4"}) {
        setenv("KELMORA_THREADS", value, 1);
        CliProcess grow({"grow", "--seed", "6", "--cycles", "0,0,0,0,0,0", "--quiet", "--out", out.string()},
                        out.parent_path() / "logs_threads");
        const CliFinished run = grow.finish();
        EXPECT_EQ(0, run.status) << value;
        if (std::string(value) == "4") {
            EXPECT_EQ("", run.err);
            continue;
        }
        const std::string warning = std::string("kelmora-cli grow: warning: KELMORA_THREADS=\"") + value +
                                    "\" is not a thread count from 1 to 1024; using ";
        EXPECT_EQ(warning, run.err.substr(0, warning.size())) << run.err;
        EXPECT_EQ(1, std::count(run.err.begin(), run.err.end(), '\n')) << run.err;
    }
    if (saved)
        setenv("KELMORA_THREADS", savedValue.c_str(), 1);
    else
        unsetenv("KELMORA_THREADS");
}
