// How many background files a user may choose, and the shuffle that picks among them.
#include "compose/BackgroundSelection.h"
#include "model/TextError.h"
#include "model/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

// Checks which file counts are accepted, then ties the shuffle to the exact sequence of the random
// generator. The generator is state shared by the whole program, so each shuffle test seeds it
// first. The draw that follows a shuffle shows how many numbers the shuffle took, which matters
// because whatever draws next depends on it.
TEST(BackgroundCount, FiftyToAThousandFilesAreAccepted)
{
    const struct {
        std::size_t count;
        const char* message; // null: accepted
    } cases[] = {
        {0, "Please select at least 50 background texture embryos"},
        {49, "Please select at least 50 background texture embryos"},
        {50, nullptr},
        {1000, nullptr},
        {1001, "Please select at most 1000 background texture embryos (1001 were selected)"},
    };
    for (const auto& c : cases) {
        if (!c.message) {
            EXPECT_NO_THROW(checkBackgroundCount(c.count)) << c.count;
            continue;
        }
        // Only a TextError is caught; an exception of another type leaves the loop and fails the
        // test.
        try {
            checkBackgroundCount(c.count);
            ADD_FAILURE() << c.count << " files were accepted";
        } catch (const TextError& error) {
            EXPECT_STREQ(c.message, error.what());
        }
    }
}

TEST(SelectionOrder, TwelveSwapsOfThreeEntriesFromSeedOne)
{
    // Seeded with 1 the generator gives 41, 18467, 6334, 26500, 19169, 15724, 11478, 29358,
    // 26962, 24464, 5705, 28145, 23281, 16827, 9961, 491, 2995, 11942, 4827, 5436, 32391, 14604,
    // 3902, 153, then 292; taken mod 3 in pairs they swap [0 1 2] into [2 0 1].
    seedRandom(1);
    // A pair with equal indices moves nothing: 41 and 18467 both give 2. The first real swap comes
    // from 19169 and 15724, which give 2 and 1 and make [0 2 1].
    EXPECT_EQ((std::vector<int>{2, 0, 1}), selectionOrder(3));
    EXPECT_EQ(292, nextRandom());
}

TEST(SelectionOrder, IsAPermutationAndDrawsEightTimesTheCount)
{
    for (int count : {19, 50, 1000}) {
        seedRandom(77);
        std::vector<int> order = selectionOrder(count);
        // Taken before reseeding. For 50 entries this is draw 401, after the 400 of the shuffle.
        const int next = nextRandom();

        seedRandom(77);
        for (int i = 0; i < 8 * count; ++i)
            nextRandom();
        EXPECT_EQ(nextRandom(), next) << count;

        std::sort(order.begin(), order.end());
        std::vector<int> all(static_cast<std::size_t>(count));
        std::iota(all.begin(), all.end(), 0);
        // Once sorted, a lost or repeated entry would show as a gap or a double against 0 to count
        // - 1.
        EXPECT_EQ(all, order) << count;
    }
}
