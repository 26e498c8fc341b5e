// The files of a growth are named after its seed, written in decimal: embryo.<seed>.obj in the
// embryos folder and embryo.<seed>.avi in the movies folder. A later growth with the same seed
// replaces both.
#pragma once

#include <string>

// "embryo.<seed>", the name both files share before their extension.
std::string outputStem(int seed);
// "embryo.<seed>.obj".
std::string grownEmbryoName(int seed);
// "embryo.<seed>.avi"; the movie writer makes it by appending ".avi" to the stem.
std::string movieName(int seed);
