#include "render/RenderLauncher.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// The program's end of the launcher's socket; -1 when no launcher runs.
int launcherSocket = -1;
std::mutex launchMutex;

struct LaunchRequest {
    int32_t width;
    int32_t height;
};

struct LaunchReply {
    // 0 when the renderer started, otherwise the errno of the failed step.
    int32_t error;
};

constexpr int passedFds = 2;

// A request with room for the descriptors that travel with it.
struct RequestMessage {
    LaunchRequest request{};
    iovec data{&request, sizeof request};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * passedFds)] = {};
    msghdr header{};

    RequestMessage()
    {
        header.msg_iov = &data;
        header.msg_iovlen = 1;
        header.msg_control = control;
        header.msg_controllen = sizeof control;
    }
    RequestMessage(const RequestMessage&) = delete;
    RequestMessage& operator=(const RequestMessage&) = delete;
};

bool sendWithFds(int socket, const LaunchRequest& request, const int (&fds)[passedFds])
{
    RequestMessage message;
    message.request = request;
    cmsghdr* fdsMessage = CMSG_FIRSTHDR(&message.header);
    fdsMessage->cmsg_level = SOL_SOCKET;
    fdsMessage->cmsg_type = SCM_RIGHTS;
    fdsMessage->cmsg_len = CMSG_LEN(sizeof(int) * passedFds);
    std::memcpy(CMSG_DATA(fdsMessage), fds, sizeof(int) * passedFds);
    ssize_t sent = 0;
    do
        sent = ::sendmsg(socket, &message.header, MSG_NOSIGNAL);
    while (sent < 0 && errno == EINTR);
    return sent == static_cast<ssize_t>(sizeof request);
}

// Receives a request and its descriptors; false when the socket closed or the message is not one.
bool receiveWithFds(int socket, LaunchRequest& request, int (&fds)[passedFds])
{
    RequestMessage message;
    ssize_t received = 0;
    do
        received = ::recvmsg(socket, &message.header, MSG_CMSG_CLOEXEC);
    while (received < 0 && errno == EINTR);
    if (received != static_cast<ssize_t>(sizeof request))
        return false;
    const cmsghdr* fdsMessage = CMSG_FIRSTHDR(&message.header);
    if (!fdsMessage || fdsMessage->cmsg_type != SCM_RIGHTS || fdsMessage->cmsg_len != CMSG_LEN(sizeof(int) * passedFds))
        return false;
    std::memcpy(fds, CMSG_DATA(fdsMessage), sizeof(int) * passedFds);
    request = message.request;
    return true;
}

// The launcher's whole life: a renderer for every request until the program's end closes.
[[noreturn]] void serveLaunches(int socket, pid_t program, const MovieRenderProcess::SceneFactory& makeScene)
{
    ::prctl(PR_SET_NAME, "movie-launcher");
    // Killed with the program, should its socket stay open in some other process.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != program)
        ::_exit(0);
    // The program handles a stop from the terminal; the launcher ends with its socket.
    std::signal(SIGINT, SIG_IGN);
    std::signal(SIGTERM, SIG_IGN);
    // Renderers are collected as they end: their ends reach the program through their sockets.
    std::signal(SIGCHLD, SIG_IGN);
    LaunchRequest request{};
    int fds[passedFds] = {-1, -1};
    while (receiveWithFds(socket, request, fds)) {
        LaunchReply reply{};
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(socket);
            std::signal(SIGCHLD, SIG_DFL);
            MovieRenderProcess::serve(fds[0], fds[1], makeScene, request.width, request.height);
        }
        if (pid < 0)
            reply.error = errno;
        ::close(fds[0]);
        ::close(fds[1]);
        ssize_t sent = 0;
        do
            sent = ::send(socket, &reply, sizeof reply, MSG_NOSIGNAL);
        while (sent < 0 && errno == EINTR);
        if (sent != static_cast<ssize_t>(sizeof reply))
            break;
    }
    ::_exit(0);
}
} // namespace

void RenderLauncher::start(const MovieRenderProcess::SceneFactory& makeScene)
{
    int sockets[2];
    if (launcherSocket >= 0 || ::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, sockets) != 0)
        return;
    const pid_t program = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(sockets[0]);
        serveLaunches(sockets[1], program, makeScene);
    }
    ::close(sockets[1]);
    if (pid < 0) {
        ::close(sockets[0]);
        return;
    }
    launcherSocket = sockets[0];
}

bool RenderLauncher::running()
{
    return launcherSocket >= 0;
}

std::string RenderLauncher::launch(int socket, int sharedFd, int width, int height)
{
    std::lock_guard<std::mutex> lock(launchMutex);
    const int fds[passedFds] = {socket, sharedFd};
    LaunchReply reply{};
    ssize_t received = 0;
    if (sendWithFds(launcherSocket, LaunchRequest{width, height}, fds)) {
        do
            received = ::recv(launcherSocket, &reply, sizeof reply, 0);
        while (received < 0 && errno == EINTR);
    }
    if (received != static_cast<ssize_t>(sizeof reply))
        return "the movie launcher ended";
    if (reply.error != 0)
        return std::strerror(reply.error);
    return {};
}
