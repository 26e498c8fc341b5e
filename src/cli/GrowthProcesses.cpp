/*
 * Runs copies of this executable as child processes and collects what they print. start forks a
 * child whose stdout and stderr lead into two pipes and records it in children_. Repeated calls of
 * wait poll those pipes, append what arrives to the child's result and, once both pipes are
 * closed, reap the child and hand its result over. A child thus stays in children_ from its start
 * until it is reaped, and its output is gathered before its exit status is taken.
 */
#include "GrowthProcesses.h"

#include "model/TextError.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
[[noreturn]] void failStart(const std::string& what)
{
    // The message is made from errno, so a caller that cleans up first has to put the original
    // value back.
    throw TextError("cannot start a growth process (" + what + "): " + std::strerror(errno));
}

void closeFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    // The -1 marks the pipe as ended for wait and makes a second call harmless.
    fd = -1;
}
} // namespace

GrowthProcesses::~GrowthProcesses()
{
    // The read ends are closed before waiting: a child blocked on a full pipe would otherwise
    // never get to its end, and waitpid would hang.
    signalAll(SIGTERM);
    for (Child& child : children_) {
        closeFd(child.outFd);
        closeFd(child.errFd);
        int status = 0;
        while (::waitpid(child.result.pid, &status, 0) < 0 && errno == EINTR) {}
    }
}

void GrowthProcesses::start(int seed, const std::vector<std::string>& args)
{
    int out[2];
    int err[2];
    // Close-on-exec keeps these descriptors out of children started later; a sibling holding a
    // write end would delay the end of file that wait relies on. The copies dup2 makes in the
    // child do not inherit the flag.
    if (::pipe2(out, O_CLOEXEC) != 0)
        failStart("pipe");
    if (::pipe2(err, O_CLOEXEC) != 0) {
        const int error = errno;
        ::close(out[0]);
        ::close(out[1]);
        errno = error;
        failStart("pipe");
    }
    // Built before the fork because allocating memory is not async-signal-safe. The pointers lead
    // into the strings of argv, which must not change until exec.
    std::vector<std::string> argv{"kelmora-cli"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pointers;
    pointers.reserve(argv.size() + 1);
    for (std::string& a : argv)
        pointers.push_back(a.data());
    pointers.push_back(nullptr);

    // SIGINT and SIGTERM stay blocked over the fork, so that a stop request sent to the new
    // child before it runs grow still reaches grow instead of the batch's own handler.
    sigset_t stopSignals;
    sigset_t previousMask;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    ::sigprocmask(SIG_BLOCK, &stopSignals, &previousMask);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid != 0)
        ::sigprocmask(SIG_SETMASK, &previousMask, nullptr);
    if (pid < 0) {
        const int error = errno;
        for (int fd : {out[0], out[1], err[0], err[1]})
            ::close(fd);
        errno = error;
        failStart("fork");
    }
    if (pid == 0) {
        // Only async-signal-safe calls from here to exec. A process group of its own keeps a
        // terminal's Ctrl-C to the batch, which passes it on; the death signal ends a child
        // whose batch was killed outright.
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The death signal covers only a parent that dies after prctl; a changed parent id shows
        // that it was already gone.
        if (::getppid() != parent)
            ::_exit(127);
        // The default actions are set before the mask is restored, so a stop request pending since
        // the fork ends the child.
        struct sigaction byDefault {};
        byDefault.sa_handler = SIG_DFL;
        ::sigaction(SIGINT, &byDefault, nullptr);
        ::sigaction(SIGTERM, &byDefault, nullptr);
        ::sigprocmask(SIG_SETMASK, &previousMask, nullptr);
        const int devNull = ::open("/dev/null", O_RDONLY);
        if (devNull >= 0)
            ::dup2(devNull, STDIN_FILENO);
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(err[1], STDERR_FILENO);
        ::execv("/proc/self/exe", pointers.data());
        const char message[] = "kelmora-cli batch: cannot run /proc/self/exe\n";
        [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, message, sizeof message - 1);
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    // The parent's copies of the write ends are closed by now; while they were open, the read ends
    // could never report end of file.
    Child child;
    child.result.seed = seed;
    child.result.pid = pid;
    child.outFd = out[0];
    child.errFd = err[0];
    child.started = std::chrono::steady_clock::now();
    children_.push_back(std::move(child));
}

void GrowthProcesses::readFrom(int& fd, std::string& into)
{
    char buffer[4096];
    // Takes at most 4096 bytes per call; the rest makes the next poll return at once. End of file
    // or a real error closes the pipe, an interrupted read does not.
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0)
        into.append(buffer, static_cast<std::size_t>(n));
    else if (n == 0 || (errno != EINTR && errno != EAGAIN))
        closeFd(fd);
}

FinishedGrowth GrowthProcesses::reap(Child& child)
{
    int status = 0;
    while (::waitpid(child.result.pid, &status, 0) < 0 && errno == EINTR) {}
    FinishedGrowth result = std::move(child.result);
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - child.started).count();
    // An exit with status 3 gives exitStatus 3 and signal 0; an end by SIGTERM leaves exitStatus
    // at -1 and sets signal to 15.
    if (WIFEXITED(status)) {
        result.exitStatus = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    return result;
}

std::vector<FinishedGrowth> GrowthProcesses::wait(int timeoutMs)
{
    std::vector<pollfd> fds;
    for (const Child& child : children_)
        for (int fd : {child.outFd, child.errFd})
            if (fd >= 0)
                fds.push_back(pollfd{fd, POLLIN, 0});
    if (!fds.empty() && ::poll(fds.data(), fds.size(), timeoutMs) > 0) {
        for (const pollfd& p : fds) {
            // POLLHUP can come without POLLIN when a child ends with nothing left to read; the
            // read then returns 0 and closes the pipe.
            if (!(p.revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            for (Child& child : children_) {
                if (child.outFd == p.fd)
                    readFrom(child.outFd, child.result.output);
                else if (child.errFd == p.fd)
                    readFrom(child.errFd, child.result.errors);
            }
        }
    }
    // A child whose pipes are both closed has ended or is ending.
    std::vector<FinishedGrowth> finished;
    for (auto child = children_.begin(); child != children_.end();) {
        if (child->outFd < 0 && child->errFd < 0) {
            finished.push_back(reap(*child));
            child = children_.erase(child);
        } else {
            ++child;
        }
    }
    return finished;
}

void GrowthProcesses::signalAll(int signal)
{
    // A child listed here has not been reaped, so the system cannot have given its pid to another
    // process.
    for (const Child& child : children_)
        ::kill(child.result.pid, signal);
}
