// Output folders below the program folder, and the user's data folder when that is read-only.
#include "runs/OutputFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

TEST(OutputFolders, CreatedBelowAWritableBaseFolder)
{
    const fs::path base = fs::path(::testing::TempDir()) / "writable_base";
    fs::remove_all(base);
    fs::create_directories(base);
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
    if (geteuid() == 0)
        GTEST_SKIP() << "root can write into read-only folders";
    const fs::path base = fs::path(::testing::TempDir()) / "readonly_base";
    const fs::path data = fs::path(::testing::TempDir()) / "xdg_data";
    fs::remove_all(base);
    fs::create_directories(base);
    chmod(base.c_str(), 0555);
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    const OutputFolders folders = prepareOutputFolders(base.string());
    chmod(base.c_str(), 0755);
    EXPECT_TRUE(folders.redirected);
    EXPECT_EQ((data / "Kelmora/embryos").string(), folders.embryos);
    EXPECT_TRUE(fs::is_directory(folders.movies));
}

TEST(OutputFolders, BaseFolderThatIsAFileSendsOutputsToTheUserDataFolder)
{
    const fs::path base = fs::path(::testing::TempDir()) / "base_is_a_file";
    const fs::path data = fs::path(::testing::TempDir()) / "xdg_data_file_case";
    fs::remove_all(base);
    std::FILE* f = std::fopen(base.c_str(), "w");
    std::fclose(f);
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    const OutputFolders folders = prepareOutputFolders(base.string());
    EXPECT_TRUE(folders.redirected);
    EXPECT_EQ((data / "Kelmora/movies").string(), folders.movies);
    EXPECT_TRUE(fs::is_directory(folders.embryos));
}

TEST(OutputFolders, UserDataFolderDefaultsBelowHome)
{
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ("/home/someone/.local/share/Kelmora", userDataFolder());
}
