// Every GUI test process keeps its settings (the recent-file list, the file dialogs' history) in
// a fresh folder of its own, made before main and removed at exit, so that a test started by
// hand neither reads nor changes the user's ~/.config, and runs of a test at once do not meet.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {
class PrivateConfigFolder {
public:
    PrivateConfigFolder()
    {
        const char* temporary = std::getenv("TMPDIR");
        std::string pattern = std::string(temporary && *temporary ? temporary : "/tmp") + "/kelmora-gui-config.XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::fprintf(stderr, "cannot make a settings folder %s: %s\n", pattern.c_str(), std::strerror(errno));
            std::exit(1);
        }
        path_ = pattern;
        ::setenv("XDG_CONFIG_HOME", path_.c_str(), 1);
    }
    ~PrivateConfigFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    PrivateConfigFolder(const PrivateConfigFolder&) = delete;
    PrivateConfigFolder& operator=(const PrivateConfigFolder&) = delete;

private:
    std::string path_;
};

const PrivateConfigFolder privateConfigFolder;
} // namespace
