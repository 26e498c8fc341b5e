// kelmora-cli grow as a user runs it when things go wrong: a stop by signal, a run killed
// outright, a disk that fills up under the movie. Exit status 1 or a stop must leave no new file
// and keep the older ones.
#include "support/SmallDisk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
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
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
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

struct Finished {
    int status = -1;
    std::string out;
    std::string err;
};

// kelmora-cli started by fork and exec (not by a shell, which would have it ignore SIGINT),
// with stdout and stderr kept in files of logs.
class Grow {
public:
    Grow(const std::vector<std::string>& args, const fs::path& logs) : out_(logs / "out.txt"), err_(logs / "err.txt")
    {
        fs::create_directories(logs);
        pid_ = fork();
        if (pid_ == 0) {
            dup2(open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
            dup2(open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
            std::vector<std::string> argv{KELMORA_CLI, "grow"};
            argv.insert(argv.end(), args.begin(), args.end());
            std::vector<char*> p;
            for (std::string& a : argv)
                p.push_back(a.data());
            p.push_back(nullptr);
            execv(KELMORA_CLI, p.data());
            _exit(127);
        }
    }
    // Waits until the run has a temporary file in folder (it is under way), at most a minute.
    bool waitForTemporary(const fs::path& folder) const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (temporaryIn(folder).empty()) {
            if (std::chrono::steady_clock::now() > deadline || waitpid(pid_, nullptr, WNOHANG) != 0)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }
    void signal(int number) const { kill(pid_, number); }
    Finished finish()
    {
        int status = 0;
        waitpid(pid_, &status, 0);
        Finished run;
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        run.out = readFile(out_);
        run.err = readFile(err_);
        return run;
    }

private:
    fs::path out_;
    fs::path err_;
    pid_t pid_ = -1;
};

fs::path freshFolder(const std::string& name)
{
    const fs::path folder = fs::path(::testing::TempDir()) / ("grow_cli_" + name);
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
        Grow grow(args, out.parent_path() / ("logs_" + std::to_string(c.signal)));
        ASSERT_TRUE(grow.waitForTemporary(out));
        grow.signal(c.signal);
        const Finished run = grow.finish();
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
    Grow killed(args, out.parent_path() / "logs_killed");
    ASSERT_TRUE(killed.waitForTemporary(out));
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

    Grow next({"--seed", "6", "--cycles", "0,0,0,0,0,0", "--quiet", "--out", out.string()}, out.parent_path() / "logs_next");
    const Finished run = next.finish();
    EXPECT_EQ(0, run.status) << run.err;
    std::vector<std::string> expected{"embryo.6.obj", live, otherHost};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, namesIn(out));
}

// A disk that fills up under the movie stops the run once the first frame cannot be written;
// the message names the movie, and no embryo file appears.
TEST(GrowMovieFailures, AFullDiskStopsTheRunAtTheFirstFailedFrame)
{
    SmallDisk disk(64 * 1024);
    const fs::path out = disk.folder();
    writeFile(out / "embryo.5.obj", "older embryo");
    const fs::path logs = freshFolder("full_disk");
    std::vector<std::string> args = longMovieRun;
    args.insert(args.end(), {"--out", out.string(), "--codec", "raw", "--trace", (logs / "trace.txt").string()});
    disk.fill();
    Grow grow(args, logs);
    const Finished run = grow.finish();
    disk.release();
    EXPECT_EQ(1, run.status);
    EXPECT_EQ("kelmora-cli grow: cannot write " + (out / "embryo.5.avi").string() + ": " + disk.reason() + "\n",
              run.err);
    EXPECT_EQ("", run.out);
    std::istringstream trace(readFile(logs / "trace.txt"));
    int frames = 0;
    for (std::string line; std::getline(trace, line);)
        ++frames;
    // The movie threads may hold a few frames when the first write fails; the whole run makes
    // thousands.
    EXPECT_LT(frames, 100);
    EXPECT_EQ(std::vector<std::string>{"embryo.5.obj"}, namesIn(out));
    EXPECT_EQ("older embryo", readFile(out / "embryo.5.obj"));
}
