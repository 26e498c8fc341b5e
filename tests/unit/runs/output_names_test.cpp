// The names of a growth's files, which other programs and later growths rely on.
#include "runs/OutputNames.h"

#include <gtest/gtest.h>

TEST(OutputNames, SeedInDecimal)
{
    const struct {
        int seed;
        const char* embryo;
        const char* movie;
    } cases[] = {
        {0, "embryo.0.obj", "embryo.0.avi"},
        {42, "embryo.42.obj", "embryo.42.avi"},
        {32767, "embryo.32767.obj", "embryo.32767.avi"},
        {2147483647, "embryo.2147483647.obj", "embryo.2147483647.avi"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(grownEmbryoName(c.seed), c.embryo);
        EXPECT_EQ(movieName(c.seed), c.movie);
        EXPECT_EQ(outputStem(c.seed) + ".avi", c.movie);
    }
}
