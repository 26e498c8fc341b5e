// The embryos of a batch grow in child processes of kelmora-cli itself, one `grow` each: the
// generator is process-wide, so only separate processes can grow embryos side by side and
// still give every one exactly the bytes `grow` gives.
#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

struct FinishedGrowth {
    int seed = 0;
    pid_t pid = 0;
    // Exit status, or -1 when a signal ended the process.
    int exitStatus = -1;
    int signal = 0;
    std::string output;
    std::string errors;
    double seconds = 0;
};

class GrowthProcesses {
public:
    GrowthProcesses() = default;
    GrowthProcesses(const GrowthProcesses&) = delete;
    GrowthProcesses& operator=(const GrowthProcesses&) = delete;
    // Ends any child still running, by SIGTERM, and waits for it.
    ~GrowthProcesses();

    // Starts `kelmora-cli ARGS` (this very executable) for seed, its stdin from /dev/null, its
    // stdout and stderr collected. The child ends when this process dies. Raises TextError
    // when no process can be started.
    void start(int seed, const std::vector<std::string>& args);

    std::size_t running() const { return children_.size(); }

    // Waits until a child ends or timeoutMs pass (or a signal arrives) and returns the children
    // that ended meanwhile.
    std::vector<FinishedGrowth> wait(int timeoutMs);

    // Sends signal to every running child.
    void signalAll(int signal);

private:
    struct Child {
        FinishedGrowth result;
        int outFd = -1;
        int errFd = -1;
        std::chrono::steady_clock::time_point started;
    };
    static void readFrom(int& fd, std::string& into);
    FinishedGrowth reap(Child& child);

    std::vector<Child> children_;
};
