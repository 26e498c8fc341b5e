// Preparing a growth from its settings: the built-in ancestor found below the program folder or
// the chosen file read, the generator seeded, and the error when the built-in one is missing.
#include "model/AncestorQuestion.h"
#include "model/TextError.h"
#include "model/embryos.h"
#include "model/random.h"
#include "runs/GrowthPreparation.h"
#include "runs/GrowthSettings.h"

#include "model/TestAncestor.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {
class CountingQuestion : public AncestorQuestion {
public:
    bool confirmLargeAncestor(const std::string&) override
    {
        ++asked;
        return true;
    }
    int asked = 0;
};

class GrowthPreparation : public ::testing::Test {
protected:
    void SetUp() override
    {
        base = fs::path(::testing::TempDir()) /
               ("preparation_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(base);
        fs::create_directories(base);
        settings.baseFolder = base.string();
    }

    void shipAncestorIn(const fs::path& relative)
    {
        fs::create_directories(base / relative);
        fs::copy_file(shippedAncestorPath(), base / relative / "indexed_icosa");
    }

    // The first draw the generator gives after being seeded with seed.
    static int firstDrawAfterSeeding(int seed)
    {
        seedRandom(static_cast<uint32_t>(seed));
        return nextRandom();
    }

    fs::path base;
    GrowthSettings settings;
    CountingQuestion question;
};
} // namespace

TEST_F(GrowthPreparation, BuiltInAncestorIsFoundBelowTheProgramFolderAndRead)
{
    shipAncestorIn("data/deep");
    settings.ancestorChoice = 1;
    findDefaultAncestor(settings, nullptr);
    EXPECT_EQ(settings.defaultAncestorPath, (base / "data/deep/indexed_icosa").string());

    embryos embryo;
    embryo.seed = 7;
    const int expectedDraw = firstDrawAfterSeeding(7);
    nextRandom(); // the generator is elsewhere until the preparation seeds it
    ASSERT_EQ(prepareEmbryo(embryo, settings, question), 1);
    EXPECT_EQ(embryo.cellCount, 12);
    EXPECT_EQ(embryo.triangleCount, 20);
    EXPECT_EQ(nextRandom(), expectedDraw);
    EXPECT_EQ(question.asked, 0);
}

TEST_F(GrowthPreparation, MissingBuiltInAncestorIsTheSystemsError)
{
    settings.ancestorChoice = 1;
    try {
        findDefaultAncestor(settings, nullptr);
        FAIL() << "no error without the ancestor file";
    } catch (const TextError& error) {
        EXPECT_STREQ(error.what(), "default ancestor file not find");
    }
    EXPECT_TRUE(settings.defaultAncestorPath.empty());
}

TEST_F(GrowthPreparation, ChosenAncestorFileIsReadWithoutAnySearch)
{
    // No built-in ancestor anywhere: choosing a file neither searches nor fails.
    settings.ancestorChoice = 0;
    settings.ancestorPath = testDataPath("../golden/embryo.1.3_2_1_1_2_2.obj");
    findDefaultAncestor(settings, nullptr);
    EXPECT_TRUE(settings.defaultAncestorPath.empty());

    embryos embryo;
    embryo.seed = 3;
    const int expectedDraw = firstDrawAfterSeeding(3);
    ASSERT_EQ(prepareEmbryo(embryo, settings, question), 1);
    EXPECT_EQ(embryo.cellCount, 469);
    EXPECT_EQ(embryo.triangleCount, 934);
    EXPECT_EQ(question.asked, 1); // 934 triangles make a large ancestor
    EXPECT_EQ(nextRandom(), expectedDraw);
}
