// Output folders below the program folder, and the user's data folder when that is read-only.
#include "runs/OutputFolders.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Sets (or with nullptr removes) an environment variable for one test and restores it after.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : name_(name)
    {
        // getenv returns a pointer into the environment that a later setenv or unsetenv may
        // invalidate, so the old value is copied into a string before either is called.
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnvironment()
    {
        // An empty optional means the variable did not exist before, so it is removed again rather
        // than left with the test's value.
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    // A copy would restore the variable a second time, possibly after a later object had set it.
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    // Only the pointer is kept, for use in the destructor, so the name has to outlive the object;
    // the tests pass string literals.
    const char* name_;
    std::optional<std::string> old_;
};

// A fresh folder for one test, writable by everyone (see prepareWithoutRootRights).
fs::path freshFolder(const char* name)
{
    const fs::path folder = fs::path(::testing::TempDir()) / name;
    // An earlier run may have left files here, and the tests check what exists afterwards, so the
    // folder has to start empty.
    fs::remove_all(folder);
    fs::create_directories(folder);
    // Set explicitly because the process's umask normally takes write permission from a newly
    // created folder, and user 65534 must be able to write here.
    fs::permissions(folder, fs::perms::all);
    return folder;
}

// prepareOutputFolders(base) as a user without root's right to write into read-only folders:
// for root, in a child process that has become the unprivileged user "nobody" (65534), so that
// the folder's permissions hold for it as for anyone. Empty when root cannot give up its rights.
std::optional<OutputFolders> prepareWithoutRootRights(const fs::path& base)
{
    // File permissions already bind an ordinary user, so no child process is needed and the result
    // is never empty on this path.
    if (geteuid() != 0)
        return prepareOutputFolders(base.string());
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return std::nullopt;
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        // The group has to change first: once setuid has given up root, the process may no longer
        // change its group. The exit status 77, like any other than 0, makes the parent return an
        // empty result.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(77);
        const OutputFolders folders = prepareOutputFolders(base.string());
        // The child's memory is separate from the parent's, so the result travels as three lines
        // of text, for example "/a/embryos\n/a/movies\n1\n" for a redirected pair.
        const std::string reply =
            folders.embryos + '\n' + folders.movies + '\n' + (folders.redirected ? "1" : "0") + '\n';
        const bool sent = write(pipeEnds[1], reply.data(), reply.size()) == static_cast<ssize_t>(reply.size());
        // _exit ends the child without running exit handlers or flushing stdio buffers copied from
        // the test process, and keeps it from going on with the remaining tests.
        _exit(sent ? 0 : 1);
    }
    // The parent has to close its own write end, or the pipe would still have a writer after the
    // child ends and the read loop would never see the end of the data.
    close(pipeEnds[1]);
    std::string reply;
    char buffer[4096];
    // Read to the end before waiting for the child, so that a child blocked on a full pipe could
    // still finish. If fork failed, no writer is left and the loop ends at once.
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        reply.append(buffer, static_cast<std::size_t>(n));
    close(pipeEnds[0]);
    int status = 0;
    // The failed fork is tested first because waitpid with -1 would wait for any child of the
    // process.
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    OutputFolders folders;
    const std::size_t first = reply.find('\n');
    // With "/a/embryos\n/a/movies\n1\n" the line ends are at 10 and 20: the first path is
    // characters 0 to 9, the second the 20 - 10 - 1 = 9 characters from 11, and the flag starts at
    // 21.
    const std::size_t second = reply.find('\n', first + 1);
    folders.embryos = reply.substr(0, first);
    folders.movies = reply.substr(first + 1, second - first - 1);
    folders.redirected = reply.substr(second + 1) == "1\n";
    return folders;
}

} // namespace

TEST(OutputFolders, CreatedBelowAWritableBaseFolder)
{
    const fs::path base = freshFolder("writable_base");
    const OutputFolders folders = prepareOutputFolders(base.string());
    EXPECT_FALSE(folders.redirected);
    EXPECT_EQ((base / "embryos").string(), folders.embryos);
    EXPECT_EQ((base / "movies").string(), folders.movies);
    EXPECT_TRUE(fs::is_directory(folders.embryos));
    EXPECT_TRUE(fs::is_directory(folders.movies));
    // Existing folders are fine the second time.
    EXPECT_FALSE(prepareOutputFolders(base.string()).redirected);
}

TEST(OutputFolders, ReadOnlyBaseFolderSendsOutputsToTheUserDataFolder)
{
    // Read and execute for everyone, mode 0555: the folder can still be entered and listed, but
    // nothing can be created in it.
    const fs::perms readOnly = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                               fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
    // An installed program's folder, without and with (read-only) output folders in it.
    for (const bool outputFoldersExist : {false, true}) {
        SCOPED_TRACE(outputFoldersExist ? "output folders exist" : "no output folders");
        const fs::path base = freshFolder("readonly_base");
        const fs::path data = freshFolder("xdg_data");
        // Permissions are taken away only after the subfolders exist, since an ordinary user could
        // not create them in a read-only base.
        std::vector<fs::path> readOnlyFolders{base};
        if (outputFoldersExist) {
            for (const char* name : {"embryos", "movies"}) {
                fs::create_directory(base / name);
                readOnlyFolders.push_back(base / name);
            }
        }
        for (const fs::path& folder : readOnlyFolders)
            fs::permissions(folder, readOnly);
        // Set before the call below so that a forked child inherits it.
        const ScopedEnvironment dataHome("XDG_DATA_HOME", data.c_str());
        const std::optional<OutputFolders> folders = prepareWithoutRootRights(base);
        // Write permission comes back before any check can leave the test, so that freshFolder can
        // delete the contents in the next round or run.
        for (const fs::path& folder : readOnlyFolders)
            fs::permissions(folder, fs::perms::all);
        // An empty result is excused for root only; for other users the assertion below would
        // report it.
        if (!folders && geteuid() == 0)
            GTEST_SKIP() << "root could not run the check as an unprivileged user";
        ASSERT_TRUE(folders);
        EXPECT_TRUE(folders->redirected);
        EXPECT_EQ((data / "Kelmora/embryos").string(), folders->embryos);
        EXPECT_EQ((data / "Kelmora/movies").string(), folders->movies);
        EXPECT_TRUE(fs::is_directory(folders->embryos));
        EXPECT_TRUE(fs::is_directory(folders->movies));
        // A read-only base without output folders must not gain one, and existing ones must still
        // be there.
        EXPECT_EQ(outputFoldersExist, fs::exists(base / "embryos"));
    }
}

TEST(OutputFolders, BaseFolderThatIsAFileSendsOutputsToTheUserDataFolder)
{
    const fs::path base = fs::path(::testing::TempDir()) / "base_is_a_file";
    const fs::path data = freshFolder("xdg_data_file_case");
    // Clears a file or a folder of this name; opening a folder for writing would fail.
    fs::remove_all(base);
    std::FILE* f = std::fopen(base.c_str(), "w");
    ASSERT_TRUE(f);
    std::fclose(f);
    const ScopedEnvironment dataHome("XDG_DATA_HOME", data.c_str());
    const OutputFolders folders = prepareOutputFolders(base.string());
    EXPECT_TRUE(folders.redirected);
    EXPECT_EQ((data / "Kelmora/movies").string(), folders.movies);
    EXPECT_TRUE(fs::is_directory(folders.embryos));
}

TEST(OutputFolders, UserDataFolderDefaultsBelowHome)
{
    const ScopedEnvironment dataHome("XDG_DATA_HOME", nullptr);
    const ScopedEnvironment home("HOME", "/home/someone");
    EXPECT_EQ("/home/someone/.local/share/Kelmora", userDataFolder());
    // A second object on the same variable: destructors run in reverse order, so this one brings
    // back the unset state and the first one then the value from before the test.
    const ScopedEnvironment emptyDataHome("XDG_DATA_HOME", "");
    EXPECT_EQ("/home/someone/.local/share/Kelmora", userDataFolder());
}
