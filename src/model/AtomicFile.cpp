/*
 * Writes a file in two stages, first whole under a temporary name beside its target and then
 * renamed over it, and clears away temporaries whose process has ended. The name made by
 * temporaryNameFor is also the record of ownership: temporaryOwner parses it for
 * removeStaleTemporaries, so the two must change together. The host tag belongs to it because a
 * process id has meaning only on the host that issued it.
 */
#include "model/AtomicFile.h"

#include "model/TextError.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {
// This host's name, reduced to characters safe in a file name.
const std::string& hostTag()
{
    static const std::string tag = [] {
        char name[256] = {};
        // Passing one byte less than the buffer keeps its last byte zero, so a name that fills it
        // still ends.
        if (::gethostname(name, sizeof name - 1) != 0)
            return std::string("localhost");
        std::string safe;
        for (const char* c = name; *c; ++c)
            safe += (std::isalnum(static_cast<unsigned char>(*c)) || *c == '-') ? *c : '_';
        return safe.empty() ? std::string("localhost") : safe;
    }();
    return tag;
}

// The process id in a name made by temporaryNameFor on this host, or 0.
pid_t temporaryOwner(const std::string& name)
{
    // The last marker counts, so a target that contains one itself still parses:
    // a.tmp.b.tmp.42.0.host gives 42.
    const std::size_t tmp = name.rfind(".tmp.");
    if (tmp == std::string::npos)
        return 0;
    const char* p = name.c_str() + tmp + 5;
    char* end = nullptr;
    const long pid = std::strtol(p, &end, 10);
    if (end == p || *end != '.' || pid <= 0)
        return 0;
    const char* counter = end + 1;
    std::strtoul(counter, &end, 10);
    if (end == counter || *end != '.' || std::string(end + 1) != hostTag())
        return 0;
    return static_cast<pid_t>(pid);
}

[[noreturn]] void failWrite(const std::string& path, int error)
{
    throw TextError("cannot write " + path + ": " + std::strerror(error));
}
} // namespace

std::string temporaryNameFor(const std::string& path)
{
    static std::atomic<unsigned> counter{0};
    return path + ".tmp." + std::to_string(getpid()) + "." + std::to_string(counter++) + "." + hostTag();
}

int removeStaleTemporaries(const std::string& folder)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        const pid_t owner = temporaryOwner(name);
        // Zero must not reach kill, which would take it as the caller's process group. Files of
        // this process may still be in the middle of a write.
        if (owner == 0 || owner == getpid())
            continue;
        // ESRCH: no such process. EPERM means it lives under another user: its files stay.
        std::string path = folder;
        path += '/';
        path += name;
        if (::kill(owner, 0) != 0 && errno == ESRCH && ::unlink(path.c_str()) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}

void writeFileAtomically(const std::string& path, const char* data, std::size_t size)
{
    const std::string temporary = temporaryNameFor(path);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        failWrite(path, errno);

    std::size_t written = 0;
    while (written < size) {
        // write may accept fewer bytes than asked, so the loop continues from the count reached.
        const ssize_t n = ::write(fd, data + written, size - written);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // Kept before the cleanup, because close and unlink can overwrite errno.
            const int error = errno;
            ::close(fd);
            ::unlink(temporary.c_str());
            failWrite(path, error);
        }
        written += static_cast<std::size_t>(n);
    }
    // The data is flushed before the rename, so the final name does not come to stand for content
    // still unwritten. The first error is the one reported.
    int error = (::fsync(fd) != 0) ? errno : 0;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        failWrite(path, error);
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        failWrite(path, error);
    }
}
