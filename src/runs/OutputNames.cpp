/*
 * Builds both file names from one stem: seed 42 gives embryo.42.obj and embryo.42.avi.
 */
#include "runs/OutputNames.h"

std::string outputStem(int seed)
{
    return "embryo." + std::to_string(seed);
}

std::string grownEmbryoName(int seed)
{
    return outputStem(seed) + ".obj";
}

std::string movieName(int seed)
{
    return outputStem(seed) + ".avi";
}
