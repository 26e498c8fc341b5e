#include "render/MovieRenderProcess.h"

#include "render/OffscreenRenderer.h"
#include "render/RenderLauncher.h"
#include "render/scene/CoinLock.h"
#include "render/scene/FrameSnapshot.h"

#include <Inventor/SbViewportRegion.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// The converter's vector code may read a little past the end of the picture.
constexpr std::size_t alignment = 64;

std::size_t aligned(std::size_t bytes)
{
    return (bytes + alignment - 1) / alignment * alignment;
}

// What the request for one frame says: the sizes of the snapshot's arrays in the shared memory
// and how large that memory is now.
struct FrameRequest {
    uint64_t sharedBytes;
    int32_t cellCount;
    uint32_t points;
    uint32_t diffuseColors;
    uint32_t specularColors;
    uint32_t ambientColors;
    uint32_t coordIndex;
    FrameCamera camera;
};

struct FrameReply {
    int32_t rendered;
    char error[500];
};

// Where the snapshot's arrays lie in the shared memory, after the picture.
struct SnapshotLayout {
    std::size_t points;
    std::size_t diffuseColors;
    std::size_t specularColors;
    std::size_t ambientColors;
    std::size_t coordIndex;
    std::size_t end;

    SnapshotLayout(std::size_t frameBytes, const FrameRequest& r)
    {
        points = aligned(frameBytes + alignment);
        diffuseColors = aligned(points + r.points * sizeof(SbVec3f));
        specularColors = aligned(diffuseColors + r.diffuseColors * sizeof(SbColor));
        ambientColors = aligned(specularColors + r.specularColors * sizeof(SbColor));
        coordIndex = aligned(ambientColors + r.ambientColors * sizeof(SbColor));
        end = coordIndex + r.coordIndex * sizeof(int32_t);
    }
};

template <typename T>
const T* arrayAt(const unsigned char* base, std::size_t offset)
{
    return reinterpret_cast<const T*>(base + offset);
}

template <typename T>
void copyIn(unsigned char* base, std::size_t offset, const std::vector<T>& values)
{
    if (!values.empty())
        std::memcpy(base + offset, values.data(), values.size() * sizeof(T));
}

bool sendAll(int socket, const void* message, std::size_t bytes)
{
    ssize_t sent = 0;
    do
        sent = ::send(socket, message, bytes, MSG_NOSIGNAL);
    while (sent < 0 && errno == EINTR);
    return sent == static_cast<ssize_t>(bytes);
}

bool receiveAll(int socket, void* message, std::size_t bytes)
{
    ssize_t received = 0;
    do
        received = ::recv(socket, message, bytes, 0);
    while (received < 0 && errno == EINTR);
    return received == static_cast<ssize_t>(bytes);
}
} // namespace

// The memory both processes map: one anonymous file, grown by the parent when a snapshot needs
// more room, remapped by the child when a request says it grew.
class MovieRenderProcess::Shared {
public:
    explicit Shared(std::size_t bytes) : fd_(::memfd_create("kelmora-movie-frame", MFD_CLOEXEC))
    {
        if (fd_ >= 0)
            resize(bytes);
    }
    ~Shared()
    {
        unmap();
        if (fd_ >= 0)
            ::close(fd_);
    }
    Shared(const Shared&) = delete;
    Shared& operator=(const Shared&) = delete;

    bool valid() const { return base_ != nullptr; }
    int fd() const { return fd_; }
    std::size_t size() const { return size_; }
    unsigned char* base() const { return base_; }

    // Makes the file at least bytes long (the parent's side) and maps all of it.
    bool resize(std::size_t bytes)
    {
        if (bytes > size_ && ::ftruncate(fd_, static_cast<off_t>(bytes)) != 0)
            return false;
        return map(std::max(bytes, size_));
    }
    // Maps bytes of the file as the parent has sized it (the child's side).
    bool map(std::size_t bytes)
    {
        unmap();
        void* at = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
        if (at == MAP_FAILED)
            return false;
        base_ = static_cast<unsigned char*>(at);
        size_ = bytes;
        return true;
    }

private:
    void unmap()
    {
        if (base_)
            ::munmap(base_, size_);
        base_ = nullptr;
    }

    int fd_;
    unsigned char* base_ = nullptr;
    std::size_t size_ = 0;
};

namespace {
FrameReply failure(const std::string& reason)
{
    FrameReply reply{};
    reply.rendered = 0;
    std::strncpy(reply.error, reason.c_str(), sizeof reply.error - 1);
    return reply;
}
} // namespace

void MovieRenderProcess::serve(int socket, int sharedFd, const SceneFactory& makeScene, int width, int height)
{
    const std::size_t frameBytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    // A stop request from the terminal is the parent's to handle; the process ends with its socket.
    std::signal(SIGINT, SIG_IGN);
    std::signal(SIGTERM, SIG_IGN);
    ::prctl(PR_SET_NAME, "movie-renderer");
    // Each process rasterises its own frames on its own thread: the frames are small, and the
    // parallel work is the processes'; the GL's own worker threads would only compete with them.
    ::setenv("LP_NUM_THREADS", "0", 1);
    // Every frame allocates and frees the same large blocks in the GL and the scene library.
    // Handed back to the system at each free, they came back as new pages that the kernel clears
    // again: some 0.5 ms a frame at 640 x 480. The process keeps what it frees for the next
    // frame instead; it holds no more than its largest frame needs.
    ::mallopt(M_MMAP_THRESHOLD, 64 << 20);
    ::mallopt(M_TRIM_THRESHOLD, 256 << 20);
    std::unique_ptr<FrameScene> scene;
    {
        std::lock_guard<std::recursive_mutex> coin(coinLock());
        scene = makeScene();
    }
    OffscreenRenderer renderer;
    renderer.setViewportSize(width, height);
    renderer.setBackgroundColor(0.0f, 0.0f, 0.0f);
    const SbViewportRegion viewport(static_cast<short>(width), static_cast<short>(height));
    unsigned char* base = nullptr;
    std::size_t mapped = 0;

    FrameRequest request{};
    while (receiveAll(socket, &request, sizeof request)) {
        FrameReply reply{};
        if (request.sharedBytes != mapped) {
            if (base)
                ::munmap(base, mapped);
            void* at = ::mmap(nullptr, request.sharedBytes, PROT_READ | PROT_WRITE, MAP_SHARED, sharedFd, 0);
            base = at == MAP_FAILED ? nullptr : static_cast<unsigned char*>(at);
            mapped = base ? request.sharedBytes : 0;
        }
        if (!base) {
            reply = failure(std::string("Offscreen rendering failed: ") + std::strerror(errno) + ".");
        } else {
            // The scene takes the arrays from where they lie; the picture goes before them.
            const SnapshotLayout layout(frameBytes, request);
            FrameView frame;
            frame.cellCount = request.cellCount;
            frame.points = arrayAt<SbVec3f>(base, layout.points);
            frame.diffuseColors = arrayAt<SbColor>(base, layout.diffuseColors);
            frame.specularColors = arrayAt<SbColor>(base, layout.specularColors);
            frame.ambientColors = arrayAt<SbColor>(base, layout.ambientColors);
            frame.coordIndex = arrayAt<int32_t>(base, layout.coordIndex);
            frame.indexCount = static_cast<int32_t>(request.coordIndex);
            frame.camera = request.camera;
            SoNode* graph = nullptr;
            {
                std::lock_guard<std::recursive_mutex> coin(coinLock());
                graph = scene->show(frame, viewport);
            }
            if (renderer.draw(graph) && renderer.readBackRgbx(base)) {
                reply.rendered = 1;
            } else {
                reply = failure(renderer.lastError());
            }
        }
        if (!sendAll(socket, &reply, sizeof reply))
            break;
    }
    ::_exit(0);
}

MovieRenderProcess::MovieRenderProcess(const SceneFactory& makeScene, int width, int height,
                                       const std::vector<std::unique_ptr<MovieRenderProcess>>& inherited)
    : frameBytes_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4),
      shared_(std::make_unique<Shared>(aligned(frameBytes_ + alignment)))
{
    int sockets[2];
    if (!shared_->valid() || ::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, sockets) != 0) {
        startError_ = std::string("cannot start a movie renderer: ") + std::strerror(errno);
        return;
    }
    if (RenderLauncher::running()) {
        // A process whose GL has started cannot be copied; the launcher, a copy of this process
        // from before anything started, starts the renderer with its own scene instead.
        const std::string launchError = RenderLauncher::launch(sockets[1], shared_->fd(), width, height);
        ::close(sockets[1]);
        if (!launchError.empty()) {
            startError_ = "cannot start a movie renderer: " + launchError;
            ::close(sockets[0]);
            return;
        }
        socket_ = sockets[0];
        return;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        startError_ = std::string("cannot start a movie renderer: ") + std::strerror(errno);
        ::close(sockets[0]);
        ::close(sockets[1]);
        return;
    }
    if (pid == 0) {
        ::close(sockets[0]);
        for (const auto& earlier : inherited)
            if (earlier->socket_ >= 0)
                ::close(earlier->socket_);
        serve(sockets[1], shared_->fd(), makeScene, width, height);
    }
    ::close(sockets[1]);
    socket_ = sockets[0];
    pid_ = pid;
}

MovieRenderProcess::~MovieRenderProcess()
{
    if (socket_ >= 0)
        ::close(socket_);
    if (pid_ > 0) {
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {}
    }
}

const unsigned char* MovieRenderProcess::frame() const
{
    return shared_->base();
}

std::size_t MovieRenderProcess::frameBytes() const
{
    return frameBytes_ + alignment;
}

std::string MovieRenderProcess::endedReason()
{
    ::close(socket_);
    socket_ = -1;
    if (pid_ <= 0)
        return "the movie renderer ended"; // a child of the launcher, which collects its status
    int status = 0;
    pid_t ended = 0;
    do
        ended = ::waitpid(pid_, &status, 0);
    while (ended < 0 && errno == EINTR);
    pid_ = -1;
    if (ended > 0 && WIFSIGNALED(status))
        return std::string("the movie renderer ended by signal: ") + ::strsignal(WTERMSIG(status));
    return "the movie renderer ended";
}

bool MovieRenderProcess::render(const FrameSnapshot& snapshot)
{
    if (!startError_.empty()) {
        lastError_ = startError_;
        return false;
    }
    if (socket_ < 0)
        return false; // lastError_ says how the process ended
    FrameRequest request{};
    request.cellCount = snapshot.cellCount;
    request.points = static_cast<uint32_t>(snapshot.points.size());
    request.diffuseColors = static_cast<uint32_t>(snapshot.diffuseColors.size());
    request.specularColors = static_cast<uint32_t>(snapshot.specularColors.size());
    request.ambientColors = static_cast<uint32_t>(snapshot.ambientColors.size());
    request.coordIndex = static_cast<uint32_t>(snapshot.coordIndex.size());
    request.camera = snapshot.camera;
    const SnapshotLayout layout(frameBytes_, request);
    // Room for growth, so that the memory is not remapped at every frame of a growing embryo.
    if (layout.end > shared_->size() && !shared_->resize(layout.end + layout.end / 2)) {
        lastError_ = std::string("Offscreen rendering failed: ") + std::strerror(errno) + ".";
        return false;
    }
    request.sharedBytes = shared_->size();
    unsigned char* base = shared_->base();
    copyIn(base, layout.points, snapshot.points);
    copyIn(base, layout.diffuseColors, snapshot.diffuseColors);
    copyIn(base, layout.specularColors, snapshot.specularColors);
    copyIn(base, layout.ambientColors, snapshot.ambientColors);
    copyIn(base, layout.coordIndex, snapshot.coordIndex);

    FrameReply reply{};
    if (!sendAll(socket_, &request, sizeof request) || !receiveAll(socket_, &reply, sizeof reply)) {
        lastError_ = endedReason();
        return false;
    }
    if (!reply.rendered) {
        lastError_ = reply.error;
        return false;
    }
    lastError_.clear();
    return true;
}
