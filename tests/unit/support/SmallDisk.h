// A folder whose writes fail once a file would grow beyond a few kilobytes: a small tmpfs
// mounted for the test when the process may mount (root), otherwise the process's file-size
// limit. Either way the writer sees the system refuse a write, with the system's reason.
#pragma once

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

class SmallDisk {
public:
    // room: bytes the folder takes before writes fail (rounded up to whole pages on a tmpfs).
    explicit SmallDisk(std::size_t room) : room_(room)
    {
        char pattern[] = "/tmp/kelmora-small-disk-XXXXXX";
        if (!::mkdtemp(pattern))
            std::abort();
        folder_ = pattern;
        const std::string options = "size=" + std::to_string(room);
        mounted_ = ::mount("tmpfs", folder_.c_str(), "tmpfs", 0, options.c_str()) == 0;
        reason_ = std::strerror(mounted_ ? ENOSPC : EFBIG);
    }
    ~SmallDisk()
    {
        release();
        if (mounted_)
            ::umount(folder_.c_str());
        std::string command = "rm -rf '" + folder_ + "'";
        if (std::system(command.c_str()) != 0)
            std::fprintf(stderr, "could not remove %s\n", folder_.c_str());
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    const std::string& folder() const { return folder_; }
    // The system's text for the refusal: "No space left on device" or "File too large".
    const std::string& reason() const { return reason_; }
    bool isTmpfs() const { return mounted_; }

    // From here on writes beyond the room fail. Files written before stay as they are.
    void fill()
    {
        if (mounted_) {
            // Whatever is left of the tmpfs goes to a filler file.
            const std::string filler = folder_ + "/filler";
            std::FILE* f = std::fopen(filler.c_str(), "wb");
            static const char block[512] = {};
            while (f && std::fwrite(block, 1, sizeof block, f) == sizeof block)
                ;
            if (f)
                std::fclose(f);
            return;
        }
        std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit limit = saved_;
        limit.rlim_cur = room_;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        limited_ = true;
    }
    // Writes succeed again (the filler file goes; the file-size limit is lifted).
    void release()
    {
        if (limited_) {
            ::setrlimit(RLIMIT_FSIZE, &saved_);
            std::signal(SIGXFSZ, SIG_DFL);
            limited_ = false;
        }
        if (mounted_)
            ::unlink((folder_ + "/filler").c_str());
    }

private:
    std::size_t room_;
    std::string folder_;
    std::string reason_;
    bool mounted_ = false;
    bool limited_ = false;
    rlimit saved_{};
};
