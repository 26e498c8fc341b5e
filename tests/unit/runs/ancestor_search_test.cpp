// The depth-first search for the built-in ancestor file.
#include "model/StatusSink.h"
#include "runs/AncestorSearch.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace {
// Runs findAncestorFile over small folder trees built on disk, checking the path it leaves and the
// folders it announces through the status sink. Each test starts with an empty folder of its own,
// fills it and then searches. The search hands back its result by changing the string passed to
// it, so the value that string starts with matters when nothing is found.
class RecordingStatus : public StatusSink {
public:
    void showStatus(const std::string& text) override { texts.push_back(text); }
    std::vector<std::string> texts;
};

class AncestorSearch : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = fs::path(::testing::TempDir()) /
               ("search_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // The folder name depends only on the test name, so files from an earlier run would
        // otherwise be found by this one.
        fs::remove_all(root);
        fs::create_directories(root);
    }

    void touch(const fs::path& relative)
    {
        // An output stream creates a file but no folders, so the parents must exist first.
        fs::create_directories((root / relative).parent_path());
        std::ofstream(root / relative) << "x";
    }

    // Entry names of a folder in the order the file system lists them.
    std::vector<std::string> listing(const fs::path& folder)
    {
        std::vector<std::string> names;
        DIR* d = opendir(folder.c_str());
        while (const dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                names.push_back(e->d_name);
        closedir(d);
        return names;
    }

    // found is a copy: it goes in as the path known so far and comes back as the search left it.
    // Announcements pile up in status over repeated calls.
    std::string search(std::string found = std::string())
    {
        findAncestorFile("indexed_icosa", root.string(), found, &status);
        return found;
    }

    fs::path root;
    RecordingStatus status;
};
} // namespace

TEST_F(AncestorSearch, FindsTheExactNameOnly)
{
    // Neither a different case nor an added suffix counts as a match.
    touch("Indexed_Icosa");
    touch("indexed_icosa.txt");
    EXPECT_EQ("", search());
    touch("sub/indexed_icosa");
    EXPECT_EQ((root / "sub/indexed_icosa").string(), search());
    EXPECT_EQ("searching " + root.string() + " ...", status.texts.front());
}

TEST_F(AncestorSearch, LaterSiblingFolderWins)
{
    touch("a/indexed_icosa");
    touch("b/indexed_icosa");
    // Listing order varies between file systems, so the expected winner is read from the disk: if
    // b is listed before a, the file in a must be the result.
    const std::vector<std::string> order = listing(root);
    ASSERT_EQ(2u, order.size());
    EXPECT_EQ((root / order[1] / "indexed_icosa").string(), search());
}

TEST_F(AncestorSearch, FolderNamedLikeTheFileMatchesAfterItsContents)
{
    // Here the name belongs to a folder; no plain file has it.
    touch("indexed_icosa/inner/other");
    EXPECT_EQ((root / "indexed_icosa").string(), search());
    // Its contents were searched first: the inner folder was announced.
    bool innerSearched = false;
    for (const std::string& text : status.texts)
        innerSearched |= text.find("inner") != std::string::npos;
    EXPECT_TRUE(innerSearched);
}

TEST_F(AncestorSearch, NothingFoundKeepsTheEarlierPath)
{
    touch("sub/other");
    EXPECT_EQ("/earlier/indexed_icosa", search("/earlier/indexed_icosa"));
}

TEST_F(AncestorSearch, LinkBackIntoTheTreeEnds)
{
    touch("sub/deeper/file");
    // One link leads back to the root and one to sub, so a search that followed them without limit
    // would go round. The expected path is the direct one, through neither link.
    fs::create_directory_symlink(root, root / "sub/deeper/loop");
    fs::create_directory_symlink(root / "sub", root / "sub/again");
    touch("sub/deeper/indexed_icosa");
    EXPECT_EQ((root / "sub/deeper/indexed_icosa").string(), search());
    EXPECT_LT(status.texts.size(), 10u);
}

TEST_F(AncestorSearch, MissingFolderIsAnnouncedAndSkipped)
{
    std::string found;
    findAncestorFile("indexed_icosa", (root / "absent").string(), found, &status);
    EXPECT_EQ("", found);
    // The folder is announced before it turns out that it cannot be listed.
    EXPECT_EQ(1u, status.texts.size());
}
